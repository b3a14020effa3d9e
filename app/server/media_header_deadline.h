// Closes connections that take too long to send a request's header.
//
// The daemon's idle time-out counts any byte as progress, so a client that
// trickles its header a byte every few seconds would hold a connection (and
// a slot of the connection limit) for ever. Each connection gets a deadline
// for its next header: a short one from its opening, the idle time-out after
// each answer (a kept-alive connection may rest that long). The deadline is
// lifted as soon as the header is in. A thread looks once every half second
// and shuts down the socket of any connection past its deadline; the daemon
// then closes it as it does for a client that went away.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace ostrel {

class HeaderDeadline {
 public:
  using Clock = std::chrono::steady_clock;

  HeaderDeadline(std::chrono::seconds first, std::chrono::seconds between);
  ~HeaderDeadline();  // stops the watching thread
  HeaderDeadline(const HeaderDeadline&) = delete;
  HeaderDeadline& operator=(const HeaderDeadline&) = delete;

  // A connection opened on `socketFd`: its first header is due within `first`.
  void opened(const void* key, int socketFd);
  // Its header is in: no deadline while the request is answered.
  void headerIn(const void* key);
  // Its answer is done: the next header is due within `between`.
  void answered(const void* key);
  // Forgets it; before its socket is closed. Any thread, as all of these.
  void closed(const void* key);

 private:
  struct Entry {
    int socketFd;
    Clock::time_point due;
    bool cut;
  };
  void setDue(const void* key, Clock::time_point due);
  void run();

  const std::chrono::seconds first_;
  const std::chrono::seconds between_;
  std::mutex mutex_;  // guards entries_ and stopping_
  std::condition_variable wake_;
  std::unordered_map<const void*, Entry> entries_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace ostrel
