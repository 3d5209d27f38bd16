/*
 * Serves one HTTPS exchange per connection, with one acceptor thread and a thread for each
 * connection. The constructor loads the certificate, binds the port and starts accept_loop(),
 * which hands each socket to serve(); that reads the request head, logs it, calls the handler and
 * writes the reply. mutex_ guards the log and the thread list, and pairs with stopped_ for delayed
 * replies. stop() joins the acceptor before the connection threads, so the list can no longer grow
 * when it is taken.
 */
#include "tls_server.h"

#include <stdexcept>

#include <algorithm>

#include <arpa/inet.h>
#include <fcntl.h>
#include <strings.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include "test_pki.h"

namespace wob::updates::testing {
namespace {

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 404: return "Not Found";
    default: return "Status";
  }
}

// Starts at the first CRLF, which skips the request line, and ignores case. The colon must follow
// the name directly, so "Host" does not match "Hostname: x". A missing header gives an empty
// string.
std::string header_value(const std::string& head, const std::string& name) {
  for (size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2)) {
    const size_t end = head.find("\r\n", at + 2);
    const std::string line = head.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
    if (line.size() > name.size() && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0 && line[name.size()] == ':') {
      size_t v = name.size() + 1;
      while (v < line.size() && line[v] == ' ') ++v;
      return line.substr(v);
    }
  }
  return {};
}

}  // namespace

TlsServer::TlsServer(Handler handler) : handler_(std::move(handler)) {
  const TestPki& pki = test_pki();
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx || SSL_CTX_use_certificate_chain_file(ctx, pki.cert_file.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, pki.key_file.c_str(), SSL_FILETYPE_PEM) != 1)
    throw std::runtime_error("tls server: certificate not loaded");
  ctx_ = ctx;

  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The kernel picks a free port, and getsockname() below reads back which one.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listen_fd_, 64) != 0 || ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
      ::pipe2(wake_, O_CLOEXEC) != 0)
    throw std::runtime_error("tls server: no loopback port");
  port_ = ntohs(addr.sin_port);
  // Comes last because the thread uses the listening socket, the wake pipe and the TLS context at
  // once.
  acceptor_ = std::thread([this] { accept_loop(); });
}

TlsServer::~TlsServer() {
  stop();
  SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
  for (int fd : {listen_fd_, wake_[0], wake_[1]})
    if (fd >= 0) ::close(fd);
}

void TlsServer::stop() {
  // Only the first call does the work, so the destructor can follow an explicit stop().
  if (stopping_.exchange(true)) return;
  {
    // Taking the lock after setting the flag means a delayed reply has either seen the flag or is
    // already waiting. Without it the notification could fall between its check and its wait, and
    // the full delay would run.
    std::lock_guard lock(mutex_);
  }
  stopped_.notify_all();
  (void)!::write(wake_[1], "x", 1);
  // The byte written to the pipe ends a poll() that has no timeout, which lets this join return.
  if (acceptor_.joinable()) acceptor_.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard lock(mutex_);
    // The threads are moved out under the lock and joined without it, because serve() takes the
    // same mutex and would deadlock with a join that held it.
    connections.swap(connections_);
  }
  for (auto& t : connections) t.join();
  ::close(listen_fd_);
  // Keeps the destructor from closing the same descriptor number again.
  listen_fd_ = -1;
}

std::vector<Request> TlsServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

live::Transport TlsServer::transport() const {
  live::Transport t;
  t.ca_file = test_pki().ca_file.string();
  for (const auto& host : test_host_names()) t.connect_to.push_back(host + ":443:127.0.0.1:" + std::to_string(port_));
  return t;
}

void TlsServer::accept_loop() {
  for (;;) {
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (stopping_ || (fds[1].revents & POLLIN)) return;
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    // Finished threads stay in the list until stop() joins them.
    connections_.emplace_back([this, fd] { serve(fd); });
  }
}

void TlsServer::serve(int fd) {
  // OpenSSL writes to the socket with write(): a client that hangs up mid-handshake (one that
  // refuses the certificate, or has no authority file at all) must cost an EPIPE, not the process.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
  SSL_set_fd(ssl, fd);
  // A client that sends nothing ends a read after five seconds, so it cannot hold this thread, and
  // the join in stop(), forever.
  timeval limit{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  std::string head;
  if (SSL_accept(ssl) == 1) {
    char buffer[4096];
    // The head may arrive in pieces, so reading goes on until the blank line, a failed read or 64
    // KiB. A request body is not waited for.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
      const int n = SSL_read(ssl, buffer, sizeof buffer);
      if (n <= 0) break;
      head.append(buffer, static_cast<size_t>(n));
    }
  }
  // For "GET /x HTTP/1.1" the target is "/x". Without a space, sp1 + 1 wraps to 0, and the check
  // below rejects the request.
  const size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
  if (head.find("\r\n\r\n") != std::string::npos && sp1 != std::string::npos && sp2 != std::string::npos) {
    Request request{header_value(head, "Host"), head.substr(sp1 + 1, sp2 - sp1 - 1)};
    {
      std::lock_guard lock(mutex_);
      // Logged before the handler runs, so a request whose reply is delayed or cut still counts.
      requests_.push_back(request);
    }
    const Reply reply = handler_(request);
    bool cut = false;
    if (reply.delay.count() > 0) {
      std::unique_lock lock(mutex_);
      // The wait releases the mutex and returns the flag: true means stop() was called and nothing
      // is sent, false means the delay ran out.
      cut = stopped_.wait_for(lock, reply.delay, [this] { return stopping_.load(); });
    }
    if (!cut) {
      std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
      for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
      // A 204 reply must not carry a Content-Length in HTTP.
      if (reply.status != 204) out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
      out += "Connection: close\r\n\r\n" + reply.body;
      for (size_t sent = 0; sent < out.size();) {
        // SSL_write takes an int length and may write less than asked, so the reply goes out in
        // pieces of at most 1 MiB.
        const int n = SSL_write(ssl, out.data() + sent, static_cast<int>(std::min<size_t>(out.size() - sent, 1 << 20)));
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      // Sends the TLS close alert, which lets the client tell a finished reply from a broken
      // connection.
      SSL_shutdown(ssl);
    }
  }
  SSL_free(ssl);
  ::close(fd);
}

}  // namespace wob::updates::testing
