// A small HTTPS server on 127.0.0.1 (port 0) for the update tests: one request per connection,
// answered by a handler. Replies may be held back to play a slow server; stop() cuts them short.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "updates/live/https.h"

namespace wob::updates::testing {

struct Reply {
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::chrono::milliseconds delay{0};  // before the answer is sent

  static Reply redirect(std::string location, int status = 302) {
    return Reply{status, "", {{"Location", std::move(location)}}, {}};
  }
};

struct Request {
  std::string host;    // the Host header
  std::string target;  // path and query
};

class TlsServer {
 public:
  using Handler = std::function<Reply(const Request&)>;
  explicit TlsServer(Handler handler);
  ~TlsServer();
  TlsServer(const TlsServer&) = delete;
  TlsServer& operator=(const TlsServer&) = delete;

  uint16_t port() const { return port_; }
  // Every request seen so far, in order of arrival.
  std::vector<Request> requests() const;
  // The test authority, and every test host name mapped to this server.
  live::Transport transport() const;
  void stop();

 private:
  void accept_loop();
  void serve(int fd);

  Handler handler_;
  int listen_fd_ = -1;
  int wake_[2] = {-1, -1};
  uint16_t port_ = 0;
  void* ctx_ = nullptr;  // SSL_CTX
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  std::vector<Request> requests_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace wob::updates::testing
