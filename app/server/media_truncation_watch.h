// Ends answers whose file was shortened while they were being sent.
//
// libmicrohttpd sends file bodies with sendfile(); when the file becomes
// shorter than the span it promised, sendfile() keeps returning 0 and the
// connection hangs until the idle time-out (with a thread per connection it
// even spins, since every turn counts as progress). This watch looks at the files of the
// answers in flight once a second and shuts down the socket of any answer
// whose file no longer reaches the end of its span; the daemon then closes
// that connection as it does for a client that went away.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace ostrel {

class TruncationWatch {
 public:
  TruncationWatch();
  ~TruncationWatch();  // stops the watching thread
  TruncationWatch(const TruncationWatch&) = delete;
  TruncationWatch& operator=(const TruncationWatch&) = delete;

  // Watches the answer identified by `key` (one answer per key at a time):
  // `socketFd` is its connection, `fileFd` the file it sends, `end` the file
  // offset just past its span. Both descriptors must stay open until
  // remove(), with one tolerated exception: when the daemon closes a
  // connection it frees the answer (closing the file) just before reporting
  // the request finished; should the number be reused in that instant, the
  // worst outcome is a shutdown() of that already-closing connection. (Not
  // duplicating the descriptor saves two system calls per request.)
  void add(const void* key, int socketFd, int fileFd, std::int64_t end);
  // Stops watching `key` (no-op when unknown). Must be called before the
  // connection's socket is closed. Any thread.
  void remove(const void* key);

 private:
  struct Entry {
    int socketFd;
    int fileFd;
    std::int64_t end;
    bool cut;
  };
  void run();
  void checkAll();

  std::mutex mutex_;  // guards entries_ and stopping_
  std::condition_variable wake_;
  std::unordered_map<const void*, Entry> entries_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace ostrel
