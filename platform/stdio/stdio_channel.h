#pragma once
// The shared half of the stdio platform: reads JSON lines from an input
// stream on a thread of its own and writes JSON lines to an output stream.
//
// Input lines, one JSON object each:
//   {"id":N,"name":"getLibrary","args":[...]}  a bound call ("args" may be left out)
//   {"dialog":"/some/path"}                     queues the answer of the next dialog ("" = cancel)
//   {"quit":true}                               ends the loop after the lines before it
// End of input ends the loop the same way. A line that is not such an
// object is answered with {"error":"..."} and otherwise ignored.

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <simdjson.h>

#include "backend/json/json_writer.h"

namespace ostrel {

struct StdioCall {
  std::string idJson;    // the id as it came, re-encoded (number or string)
  std::string name;
  std::string argsJson;  // always a JSON array text
};

class StdioChannel {
 public:
  // Handlers run on the reader thread; they must only queue work.
  struct Handlers {
    std::function<void(StdioCall)> call;
    std::function<void()> end;  // quit line or end of input; called once
  };

  StdioChannel(std::FILE* in, std::FILE* out);
  ~StdioChannel();

  // Starts the reader thread.
  void start(Handlers handlers);

  // Writes one line (the text must be one JSON object without newlines).
  // Any thread; lines never interleave.
  void writeLine(std::string_view json);

  // The next queued dialog answer; waits for one while input is open.
  // std::nullopt once input has ended with nothing queued.
  std::optional<std::string> takeDialogAnswer();

 private:
  void readLoop();
  bool handleLine(std::string_view line);  // false: stop reading
  void endInput();

  std::FILE* in_;
  std::FILE* out_;
  std::mutex outMu_;
  Handlers handlers_;
  std::thread reader_;
  simdjson::dom::parser parser_;  // reader thread only

  std::mutex dialogMu_;
  std::condition_variable dialogCv_;
  std::deque<std::string> dialogAnswers_;
  bool inputEnded_ = false;
};

}  // namespace ostrel
