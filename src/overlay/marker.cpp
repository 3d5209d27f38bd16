/*
 * Lets one copy of the program hold a loopback port and lets another copy recognise it there.
 * claim_marker_port returns a Listener that owns the socket, and serve_marker_port accepts on it
 * without end, giving each admitted connection a detached thread. That thread reads the request
 * through LimitedReader and sends what marker_answer builds from StartingFlag, the method and the
 * host. MarkerConnections limits how many run at once. On the other side, probe_port sends a HEAD
 * request and has_marker_line looks for the marker header, which marker_answer puts in each
 * answer, errors included.
 */
#include "overlay/marker.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/utf8.h"
#include "main/process_state.h"

namespace wob::overlay {
namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kReaderBuffer = 8 * 1024;
constexpr size_t kReadLimit = 16 * 1024;
constexpr std::string_view kInvalidText = "stream did not contain valid UTF-8";

// The default argument reads errno at the call, so call this directly after the function that
// failed.
std::string os_error(std::string_view what, int err = errno) {
  return std::string(what) + ": " + std::strerror(err);
}

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd;
  explicit Fd(int f) : fd(f) {}
  // A copy would close the same descriptor twice, and by then the number might belong to another
  // socket.
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

void set_timeouts(int fd, std::chrono::milliseconds limit, bool* ok) {
  // Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 us.
  timeval tv{static_cast<time_t>(limit.count() / 1000), static_cast<suseconds_t>((limit.count() % 1000) * 1000)};
  bool rcv = ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0;
  bool snd = ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0;
  if (ok) *ok = rcv && snd;
}

bool send_all(int fd, std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE could end the whole
    // process. A send may take only part of the data, hence the loop.
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// --- Unicode white space, for the request's words and trimming (text already valid UTF-8)

size_t white_space_at(std::string_view s, size_t i) {
  // Reads past the end as 0, so a sequence cut short by the end of the text does not match.
  auto b = [&](size_t k) { return k < s.size() ? static_cast<uint8_t>(s[k]) : 0; };
  uint8_t c = b(i);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  if (c == 0xC2 && (b(i + 1) == 0x85 || b(i + 1) == 0xA0)) return 2;
  if (c == 0xE1 && b(i + 1) == 0x9A && b(i + 2) == 0x80) return 3;  // U+1680
  // A missing third byte reads as 0 and would pass the <= 0x8A test, so the return also asks for
  // at least 0x80.
  if (c == 0xE2 && b(i + 1) == 0x80 && (b(i + 2) <= 0x8A || b(i + 2) == 0xA8 || b(i + 2) == 0xA9 || b(i + 2) == 0xAF))
    return b(i + 2) >= 0x80 ? 3 : 0;  // U+2000..200A, U+2028, U+2029, U+202F
  if (c == 0xE2 && b(i + 1) == 0x81 && b(i + 2) == 0x9F) return 3;  // U+205F
  if (c == 0xE3 && b(i + 1) == 0x80 && b(i + 2) == 0x80) return 3;  // U+3000
  return 0;
}

// Length of the white space that ends at byte `end` (0 when none).
size_t white_space_before(std::string_view s, size_t end) {
  // The length found must equal the distance to the end. For text ending in C2 A0, n = 1 sees A0
  // alone and fails, then n = 2 matches.
  for (size_t n = 1; n <= 3 && n <= end; ++n)
    if (white_space_at(s, end - n) == n) return n;
  return 0;
}

std::string_view trim(std::string_view s) {
  while (!s.empty())
    if (size_t n = white_space_at(s, 0)) s.remove_prefix(n); else break;
  while (!s.empty())
    if (size_t n = white_space_before(s, s.size())) s.remove_suffix(n); else break;
  return s;
}

std::string_view first_word(std::string_view s) {
  s = trim(s);
  for (size_t i = 0; i < s.size(); ++i)
    if (white_space_at(s, i)) return s.substr(0, i);
  return s;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A buffered reader over one socket that stops at 16 KiB in all and refuses to read once the
// deadline has passed.
class LimitedReader {
 public:
  LimitedReader(int fd, Clock::time_point deadline) : fd_(fd), deadline_(deadline) {}

  // Appends up to and including the next line feed. 0 at the end of the stream or of the limit.
  Result<size_t> read_request_line(std::string& line) {
    size_t start = line.size();
    for (;;) {
      if (pos_ == len_) {
        // Checked only when the buffer is used up, so bytes already received are still handed out.
        // A line cut off by the limit is returned without its line feed.
        if (total_ >= kReadLimit) break;
        Result<size_t> got = read_before_deadline();
        if (!got) return error(got.error());
        if (got.value() == 0) break;
      }
      const char* begin = buffer_ + pos_;
      const void* lf = std::memchr(begin, '\n', len_ - pos_);
      size_t take = lf ? static_cast<const char*>(lf) - begin + 1 : len_ - pos_;
      line.append(begin, take);
      pos_ += take;
      if (lf) break;
    }
    // Checked once the line is complete, because a character of several bytes may be split between
    // two reads.
    if (!utf8::valid(std::string_view(line).substr(start))) return error(std::string(kInvalidText));
    return line.size() - start;
  }

 private:
  Result<size_t> read_before_deadline() {
    for (;;) {
      // The deadline is tested only between reads, and the socket's timeout bounds each read. With
      // 5 seconds for both, a read begun just before the deadline can stretch the total to about
      // 10 seconds.
      if (Clock::now() >= deadline_) return error("request too slow");
      ssize_t n = ::recv(fd_, buffer_, std::min(kReaderBuffer, kReadLimit - total_), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return error(os_error("read"));
      pos_ = 0;
      len_ = static_cast<size_t>(n);
      total_ += len_;
      return len_;
    }
  }

  int fd_;
  Clock::time_point deadline_;
  char buffer_[kReaderBuffer];
  size_t pos_ = 0, len_ = 0, total_ = 0;
};

}  // namespace

Listener& Listener::operator=(Listener&& o) noexcept {
  if (this != &o) {
    // The port held so far is closed first, or its descriptor would leak. release() has to leave
    // the other Listener empty, since its destructor closes what it still holds.
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.release();
  }
  return *this;
}

Listener::~Listener() {
  if (fd_ >= 0) ::close(fd_);
}

Result<Listener> claim_loopback_port(uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  if (int rc = ::getaddrinfo("127.0.0.1", service.c_str(), &hints, &found); rc != 0)
    return error(std::string("could not resolve 127.0.0.1: ") + ::gai_strerror(rc));
  std::string last = "127.0.0.1:" + service + " did not resolve to an address";
  for (addrinfo* a = found; a; a = a->ai_next) {
    // Close-on-exec from the start: an inherited listener (web processes, a relaunched copy)
    // would keep the port taken after this process ends.
    Listener listener(::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol));
    // Each continue destroys the Listener and so closes its socket. The error of the last address
    // tried is the one reported.
    if (listener.fd() < 0) { last = os_error("socket"); continue; }
    int one = 1;
    // Lets the bind succeed while old connections of an ended copy linger in TIME_WAIT. On Linux,
    // a port with a live listener is still refused.
    if (::setsockopt(listener.fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0) { last = os_error("setsockopt"); continue; }
    if (::bind(listener.fd(), a->ai_addr, a->ai_addrlen) != 0) { last = os_error("bind 127.0.0.1:" + service); continue; }
    if (::listen(listener.fd(), 128) != 0) { last = os_error("listen 127.0.0.1:" + service); continue; }
    ::freeaddrinfo(found);
    return listener;
  }
  ::freeaddrinfo(found);
  return error(last);
}

Result<Listener> claim_marker_port() { return claim_loopback_port(kMarkerPort); }

uint16_t local_port(const Listener& listener) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  if (::getsockname(listener.fd(), reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
  return ntohs(address.sin_port);
}

std::string marker_answer(bool starting, std::string_view method, std::string_view host) {
  int code;
  std::string_view reason, body;
  const std::string port = ":" + std::to_string(kMarkerPort);
  // Tested first, so during start-up neither the method nor the host matters.
  if (starting) {
    code = 404, reason = "Not Found", body = "";
  } else if (method != "GET" && method != "HEAD") {
    code = 405, reason = "Method Not Allowed", body = "method not allowed";
  } else if (host == "127.0.0.1" + port || host == "localhost" + port) {
    code = 404, reason = "Not Found", body = "not found";
  } else {
    code = 403, reason = "Forbidden", body = "forbidden";
  }
  std::string answer = "HTTP/1.1 " + std::to_string(code) + " " + std::string(reason) + "\r\n" +
                       "Content-Type: text/plain; charset=utf-8\r\n" +
                       "Content-Length: " + std::to_string(body.size()) + "\r\n" +
                       "Cache-Control: no-store\r\n" +
                       "X-Content-Type-Options: nosniff\r\n" + std::string(kMarkerHeader) + "\r\n" +
                       "Connection: close\r\n\r\n";
  // An answer to HEAD has no body but keeps the length a GET would get, such as 9 for "not found".
  if (method != "HEAD") answer += body;
  return answer;
}

void serve_marker_connection(std::atomic<uint32_t>& count, int socket, std::chrono::milliseconds limit) {
  {
    // The inner block closes both descriptors before the count drops at the end, so the count does
    // not fall while this connection still holds its sockets.
    Fd connection(socket);
    bool timeouts_set = false;
    set_timeouts(socket, limit, &timeouts_set);
    // The duplicate shares the socket's timeouts. If those could not be set, it stays -1 and the
    // connection closes without an answer, as a silent peer could otherwise block this thread for
    // good.
    Fd reading(timeouts_set ? ::fcntl(socket, F_DUPFD_CLOEXEC, 0) : -1);
    if (reading.fd >= 0) {
      LimitedReader reader(reading.fd, Clock::now() + limit);
      std::string line;
      Result<size_t> got = reader.read_request_line(line);
      if (got) {
        std::string method(first_word(line));
        std::string host;
        bool failed = false;
        for (;;) {
          std::string header;
          Result<size_t> n = reader.read_request_line(header);
          if (!n) { failed = true; break; }
          // The end of the stream or of the size limit ends the headers just as a blank line does,
          // so such a request is still answered.
          if (n.value() == 0 || trim(header).empty()) break;
          // Splitting at the first colon leaves the port's colon inside the Host value.
          size_t colon = header.find(':');
          if (colon == std::string::npos) continue;
          if (equals_ignoring_ascii_case(trim(std::string_view(header).substr(0, colon)), "host"))
            host = std::string(trim(std::string_view(header).substr(colon + 1)));
        }
        if (!failed) send_all(socket, marker_answer(StartingFlag.load() != 0, method, host));
      }
    }
  }
  count.fetch_sub(1);
}

void serve_marker_port(Listener listener) {
  for (;;) {
    int socket = ::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) {
      if (errno == EINTR) continue;
      // Some failures, such as running out of descriptors, last a while; the pause keeps the loop
      // from spinning at full speed.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      continue;
    }
    // fetch_add returns the count before this connection, so the one that sees kMaxConnections - 1
    // is the last let in. One turned away must give its count back.
    if (MarkerConnections.fetch_add(1) >= kMaxConnections) {
      MarkerConnections.fetch_sub(1);
      ::close(socket);
      continue;
    }
    // Until the thread runs, nothing else owns the socket or the count, so the handler for a
    // failed start undoes both.
    try {
      std::thread(serve_marker_connection, std::ref(MarkerConnections), socket, std::chrono::milliseconds(5000))
          .detach();
    } catch (const std::system_error&) {
      ::close(socket);
      MarkerConnections.fetch_sub(1);
    }
  }
}

bool has_marker_line(std::string_view answer) {
  std::string text = utf8::lossy(answer);
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t lf = rest.find('\n');
    // Without a line feed, substr takes all that is left, so an unfinished last line is compared
    // too.
    std::string_view line = rest.substr(0, lf);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (equals_ignoring_ascii_case(trim(line), kMarkerHeader)) return true;
    if (lf == std::string_view::npos) break;
    rest.remove_prefix(lf + 1);
  }
  return false;
}

bool probe_port(uint16_t port, std::chrono::milliseconds budget) {
  // Non-blocking, so the wait for the connection can be held to the budget; a plain connect could
  // take far longer.
  Fd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (socket.fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (errno != EINPROGRESS) return false;
    const Clock::time_point deadline = Clock::now() + budget;
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      pollfd p{socket.fd, POLLOUT, 0};
      int rc = ::poll(&p, 1, static_cast<int>(std::max<int64_t>(1, left.count())));
      if (rc < 0 && errno == EINTR) continue;
      // A poll that times out goes round again, and the check of the time left then ends the
      // probe.
      if (rc <= 0) { if (rc == 0) continue; return false; }
      int err = 0;
      socklen_t size = sizeof err;
      // Writable only means that the attempt is over. SO_ERROR tells whether it connected or was
      // refused.
      if (::getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &err, &size) != 0 || err != 0) return false;
      break;
    }
  }
  ::fcntl(socket.fd, F_SETFL, ::fcntl(socket.fd, F_GETFL) & ~O_NONBLOCK);
  // After the connection the budget applies to each send and receive separately, so the whole
  // probe can take longer than one budget.
  set_timeouts(socket.fd, budget, nullptr);
  const std::string request = "HEAD / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(kMarkerPort) + "\r\n\r\n";
  if (!send_all(socket.fd, request)) return false;
  std::string answer;
  char buffer[4096];
  // Reads at most 4096 bytes in all. A close, timeout or error ends the loop, and what has arrived
  // by then is still searched.
  while (answer.size() < sizeof buffer) {
    ssize_t n = ::recv(socket.fd, buffer, sizeof buffer - answer.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    answer.append(buffer, static_cast<size_t>(n));
  }
  return has_marker_line(answer);
}

bool probe_marker_port() { return probe_port(kMarkerPort); }

}  // namespace wob::overlay
