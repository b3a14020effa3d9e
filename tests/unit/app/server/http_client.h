// Test helpers: HTTP requests against the media server, through libcurl for
// well-formed requests and through raw sockets for malformed or slow ones.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::test {

struct HttpResponse {
  long status = 0;  // 0 when the request failed at the transport level
  std::map<std::string, std::string> headers;  // names lower-cased
  std::string body;
  long newConnections = 0;  // connections libcurl had to open for this request

  bool has(const std::string& name) const { return headers.count(name) != 0; }
  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

struct HttpRequest {
  HttpRequest(std::string u, std::string m = "GET", std::vector<std::string> h = {},
              std::string b = {})
      : url(std::move(u)), method(std::move(m)), headers(std::move(h)), body(std::move(b)) {}
  std::string url;
  std::string method = "GET";  // "HEAD" sends no body back
  std::vector<std::string> headers;  // "Name: value"
  std::string body;                  // sent for POST
};

// One libcurl handle; requests made through the same client reuse its
// kept-alive connection.
class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  HttpResponse send(const HttpRequest& request);
  HttpResponse get(const std::string& url) { return send(HttpRequest{url}); }

 private:
  void* curl_;
};

// A plain TCP connection to 127.0.0.1:port for hand-made requests.
class RawConnection {
 public:
  explicit RawConnection(int port);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return fd_ >= 0; }
  // Sends all of `data`; false when the peer closed or reset the connection.
  bool sendAll(const std::string& data);
  // Reads what arrives within `wait`, up to `limit` bytes; stops early at the
  // peer's close (then closedByPeer() is true).
  std::string receive(std::chrono::milliseconds wait, std::size_t limit = 1 << 20);
  // Reads until the peer closes or `wait` passes; returns the number of bytes.
  std::size_t drainUntilClosed(std::chrono::milliseconds wait);
  bool closedByPeer() const { return closed_; }

 private:
  int fd_ = -1;
  bool closed_ = false;
};

}  // namespace ostrel::test
