#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the update check's tests: each
// request target is answered from a table of routes, one connection at a
// time, on a thread of its own. A route may also never answer (the
// connection is held open until the server stops) or redirect.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct Route {
  int status = 200;
  std::string body;
  std::string location;  // a Location header when not empty
  bool silent = false;   // read the request, never answer
};

class LoopbackHttp {
 public:
  explicit LoopbackHttp(std::map<std::string, Route> routes) : routes_(std::move(routes)) {
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listen_, 16);
    socklen_t len = sizeof addr;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    pipe(stop_);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackHttp() {
    write(stop_[1], "x", 1);
    thread_.join();
    for (int fd : held_) close(fd);
    close(listen_);
    close(stop_[0]);
    close(stop_[1]);
  }

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Every request's first line and headers, in arrival order.
  std::vector<std::string> requests() {
    std::lock_guard<std::mutex> lock(mu_);
    return requests_;
  }
  std::vector<std::string> targets() {
    std::vector<std::string> out;
    for (const std::string& r : requests()) {
      size_t a = r.find(' ') + 1;
      out.push_back(r.substr(a, r.find(' ', a) - a));
    }
    return out;
  }

 private:
  void serve() {
    for (;;) {
      pollfd fds[2] = {{listen_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      poll(fds, 2, -1);
      if (fds[1].revents) return;
      int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) answer(fd);
    }
  }
  void answer(int fd) {
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) break;
      request.append(buf, n);
    }
    {
      std::lock_guard<std::mutex> lock(mu_);
      requests_.push_back(request);
    }
    size_t a = request.find(' ') + 1;
    auto it = routes_.find(request.substr(a, request.find(' ', a) - a));
    Route route = it == routes_.end() ? Route{404, "not here"} : it->second;
    if (route.silent) {
      held_.push_back(fd);
      return;
    }
    std::string head = "HTTP/1.1 " + std::to_string(route.status) + " X\r\nContent-Length: " +
                       std::to_string(route.body.size()) + "\r\nConnection: close\r\n";
    if (!route.location.empty()) head += "Location: " + route.location + "\r\n";
    std::string out = head + "\r\n" + route.body;
    for (size_t sent = 0; sent < out.size();) {
      ssize_t n = send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += n;
    }
    close(fd);
  }

  std::map<std::string, Route> routes_;
  int listen_ = -1;
  int stop_[2] = {-1, -1};
  int port_ = 0;
  std::thread thread_;
  std::mutex mu_;
  std::vector<std::string> requests_;
  std::vector<int> held_;
};
