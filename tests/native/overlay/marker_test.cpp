/*
 * Exercises the loopback marker server and its probe, mostly by sending raw request text over real
 * sockets and comparing the raw reply. The Endpoint fixture runs serve_marker_port on a detached
 * thread, so its tests share the process-wide StartingFlag and MarkerConnections with that thread.
 * serve_one goes round the accept loop and hands one end of a socket pair to
 * serve_marker_connection, which lets a test choose a short time limit. The remaining tests check
 * marker_answer and has_marker_line on plain strings, probe_port against foreign holders, and the
 * claiming of a port.
 */
#include "overlay/marker.h"

#include "main/process_state.h"

#include <cstring>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace wob::overlay {
namespace {

using namespace std::chrono_literals;

// Gives back a connected socket that the caller must close, or -1 when nobody accepts on the port.
int connect_to(uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  // Three seconds bound each recv, so a server that neither answers nor closes can't hang the test
  // run.
  timeval tv{3, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  return fd;
}

// Everything the server sends until it closes ("" when it closes without a word).
std::string read_all(int fd) {
  std::string out;
  char buffer[4096];
  // Stops at 0 (closed) and at -1 (time-out or reset) alike, keeping what came before. The
  // explicit length n preserves zero bytes.
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) out.append(buffer, n);
  return out;
}

// Half-closing after the send tells the server that no more input follows, so even an empty
// request comes to an end. A failed connect gives a text of its own, because "" means a close
// without an answer and several tests expect exactly that.
std::string ask(uint16_t port, const std::string& request) {
  int fd = connect_to(port);
  if (fd < 0) return "(no connection)";
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  ::shutdown(fd, SHUT_WR);
  std::string answer = read_all(fd);
  ::close(fd);
  return answer;
}

// Without a line end, find gives npos and the whole answer comes back, so "" stays "".
std::string status_line(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }
// The answer must contain the blank line that ends the headers; the 4 skips its "\r\n\r\n".
std::string body(const std::string& answer) { return answer.substr(answer.find("\r\n\r\n") + 4); }

// A server on a free loopback port, its accept loop on a detached thread for the test's life.
class Endpoint : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both values outlive a test, and one test leaves StartingFlag at 1, so they are reset before
    // the new server can take a connection.
    StartingFlag = 0;
    MarkerConnections = 0;
    // Port 0 lets the system pick a free port. The number must be read back before the listener
    // moves into the thread.
    Result<Listener> listener = claim_loopback_port(0);
    ASSERT_TRUE(listener) << listener.error();
    port = local_port(listener.value());
    std::thread(serve_marker_port, std::move(listener.value())).detach();
  }
  uint16_t port = 0;
};

// The method is judged before the host: the empty request has neither and gets 405, while a GET
// without a Host gets 403.
TEST_F(Endpoint, AnswersByMethodAndHost) {
  // The host value must match exactly, with its port and in lower case, though blanks around it
  // and the case of the header name don't matter. Of two Host lines the last one counts: evil.test
  // then localhost gives 404, the reverse gives 403. The last case puts a no-break space and an em
  // space around GET, and both count as white space.
  struct Case { const char* request; const char* status; const char* body; } cases[] = {
      {"GET / HTTP/1.1\r\nHost: localhost:37421\r\n\r\n", "HTTP/1.1 404 Not Found", "not found"},
      {"GET /x HTTP/1.1\r\nHost: 127.0.0.1:37421\r\n\r\n", "HTTP/1.1 404 Not Found", "not found"},
      {"HEAD / HTTP/1.1\r\nhost:   127.0.0.1:37421  \r\n\r\n", "HTTP/1.1 404 Not Found", ""},
      {"GET / HTTP/1.1\r\nHost: LOCALHOST:37421\r\n\r\n", "HTTP/1.1 403 Forbidden", "forbidden"},
      {"GET / HTTP/1.1\r\nHost: localhost\r\n\r\n", "HTTP/1.1 403 Forbidden", "forbidden"},
      {"GET / HTTP/1.1\r\nHost: evil.test\r\nHost: localhost:37421\r\n\r\n", "HTTP/1.1 404 Not Found", "not found"},
      {"GET / HTTP/1.1\r\nHost: localhost:37421\r\nHost: evil.test\r\n\r\n", "HTTP/1.1 403 Forbidden", "forbidden"},
      {"GET / HTTP/1.1\r\n\r\n", "HTTP/1.1 403 Forbidden", "forbidden"},
      {"POST / HTTP/1.1\r\nHost: localhost:37421\r\n\r\n", "HTTP/1.1 405 Method Not Allowed", "method not allowed"},
      {"get / HTTP/1.1\r\nHost: localhost:37421\r\n\r\n", "HTTP/1.1 405 Method Not Allowed", "method not allowed"},
      {"", "HTTP/1.1 405 Method Not Allowed", "method not allowed"},
      {"\xC2\xA0GET\xE2\x80\x83/ HTTP/1.1\r\nHost: localhost:37421\r\n\r\n", "HTTP/1.1 404 Not Found", "not found"},
  };
  for (const Case& c : cases) {
    std::string answer = ask(port, c.request);
    EXPECT_EQ(status_line(answer), c.status) << c.request;
    EXPECT_EQ(body(answer), c.body) << c.request;
    // The line ends on both sides make this match a whole header line, and refusals must carry it
    // too.
    EXPECT_NE(answer.find("\r\nX-Wobblin-Instance: app.wobblin.desktop\r\n"), std::string::npos) << c.request;
  }
}

// Compares every byte, so a new, missing or moved header fails here. HEAD still announces 9, the
// length of "not found", without sending it.
TEST_F(Endpoint, HeaderBlockInOrder) {
  EXPECT_EQ(ask(port, "HEAD / HTTP/1.1\r\nHost: localhost:37421\r\n\r\n"),
            "HTTP/1.1 404 Not Found\r\n"
            "Content-Type: text/plain; charset=utf-8\r\n"
            "Content-Length: 9\r\n"
            "Cache-Control: no-store\r\n"
            "X-Content-Type-Options: nosniff\r\n"
            "X-Wobblin-Instance: app.wobblin.desktop\r\n"
            "Connection: close\r\n\r\n");
}

TEST_F(Endpoint, WhileStartingEveryAnswerIsAnEmpty404WithTheMarker) {
  // The flag overrides the checks of method and host: the POST and the empty request would
  // otherwise get 405, and the GET would get a body.
  StartingFlag = 1;
  for (const char* request : {"POST / HTTP/1.1\r\n\r\n", "", "GET / HTTP/1.1\r\nHost: localhost:37421\r\n\r\n"}) {
    std::string answer = ask(port, request);
    EXPECT_EQ(status_line(answer), "HTTP/1.1 404 Not Found") << request;
    EXPECT_NE(answer.find("Content-Length: 0\r\n"), std::string::npos);
    EXPECT_EQ(body(answer), "");
    EXPECT_TRUE(has_marker_line(answer));
  }
  EXPECT_TRUE(probe_port(port));
}

// 0xFF never occurs in UTF-8, and 0xC3 needs a continuation byte but is followed by "h". Either
// one, in the request line or in a header, ends the connection without a reply.
TEST_F(Endpoint, BadTextIsClosedWithoutAnAnswer) {
  EXPECT_EQ(ask(port, "GET /\xFF HTTP/1.1\r\nHost: localhost:37421\r\n\r\n"), "");
  EXPECT_EQ(ask(port, "GET / HTTP/1.1\r\nHost: local\xC3host:37421\r\n\r\n"), "");
}

TEST_F(Endpoint, AnOversizedRequestIsAnsweredFromWhatWasRead) {
  // Host comes ahead of the padding so that a shortened read still finds it. The 39 bytes here
  // plus 354 lines of 113 bytes make 40041, and no blank line ever ends the headers.
  std::string request = "GET / HTTP/1.1\r\nHost: localhost:37421\r\n";
  while (request.size() < 40000) request += "X-Padding: " + std::string(100, 'p') + "\r\n";
  std::string answer = ask(port, request);
  EXPECT_EQ(status_line(answer), "HTTP/1.1 404 Not Found");
}

TEST_F(Endpoint, TheThirtyThirdConnectionIsClosedAtOnce) {
  std::vector<int> idle;
  for (int i = 0; i < 32; ++i) idle.push_back(connect_to(port));
  // connect can return before the accept loop has counted the connection, so this polls for up to
  // 2 s (400 times 5 ms).
  for (int i = 0; i < 400 && MarkerConnections.load() < 32; ++i) std::this_thread::sleep_for(5ms);
  ASSERT_EQ(MarkerConnections.load(), 32u);
  EXPECT_EQ(ask(port, "GET / HTTP/1.1\r\nHost: localhost:37421\r\n\r\n"), "");
  ::shutdown(idle[0], SHUT_WR);  // one of the first ends: it gets its answer and frees a place
  // This client sent nothing before its end of input, so it gets the same 405 as the empty request
  // in the table of cases.
  EXPECT_EQ(status_line(read_all(idle[0])), "HTTP/1.1 405 Method Not Allowed");
  // Seeing the close doesn't prove that the place is free yet; asking before the count drops could
  // get the new request turned away.
  for (int i = 0; i < 400 && MarkerConnections.load() > 31; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(status_line(ask(port, "GET / HTTP/1.1\r\nHost: localhost:37421\r\n\r\n")), "HTTP/1.1 404 Not Found");
  for (int fd : idle) ::close(fd);
}

TEST_F(Endpoint, ProbeRecognisesTheRunningProgram) { EXPECT_TRUE(probe_port(port)); }

// One connection served directly with a short limit, as the accept loop would with 5 s.
std::string serve_one(std::chrono::milliseconds limit, const std::function<void(int)>& client) {
  int pair[2];
  ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
  // Starts at 1 because the handler gives back a place that its caller has already taken.
  std::atomic<uint32_t> count{1};
  std::thread server(serve_marker_connection, std::ref(count), pair[1], limit);
  client(pair[0]);
  // No receive time-out is set on this end, so it returns only when the handler ends the
  // connection. Joining afterwards keeps count alive while the handler uses it and makes the check
  // of 0 reliable.
  std::string answer = read_all(pair[0]);
  server.join();
  ::close(pair[0]);
  EXPECT_EQ(count.load(), 0u);  // the handler released its place
  return answer;
}

TEST(MarkerConnection, AClientThatSendsNothingIsClosedWithoutAnAnswer) {
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(serve_one(150ms, [](int) {}), "");
  // The bound leaves room for a slow machine but stays below the usual 5 s, which shows that the
  // given limit was used.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
}

TEST(MarkerConnection, AClientStillTalkingAtTheDeadlineIsClosedWithoutAnAnswer) {
  // Each line arrives before the socket time-out, but the whole request outlasts the deadline.
  EXPECT_EQ(serve_one(300ms, [](int fd) {
              ::send(fd, "GET / HTTP/1.1\r\n", 16, MSG_NOSIGNAL);
              // The pauses of 100 ms are each shorter than the 300 ms limit, but together they
              // last 500 ms. Later lines may meet a closed socket, where MSG_NOSIGNAL prevents a
              // SIGPIPE from ending the test program.
              for (int i = 0; i < 5; ++i) {
                std::this_thread::sleep_for(100ms);
                ::send(fd, "X: y\r\n", 6, MSG_NOSIGNAL);
              }
            }),
            "");
}

TEST(MarkerAnswer, BodyOnlyWhenNotHead) {
  EXPECT_EQ(body(marker_answer(false, "GET", "localhost:37421")), "not found");
  EXPECT_EQ(body(marker_answer(false, "HEAD", "localhost:37421")), "");
  EXPECT_NE(marker_answer(false, "HEAD", "").find("Content-Length: 9\r\n"), std::string::npos);  // "forbidden"
  // 18 is the length of "method not allowed": with a wrong method the empty host isn't reached.
  EXPECT_NE(marker_answer(false, "PUT", "").find("Content-Length: 18\r\n"), std::string::npos);
}

TEST(Probe, MarkerLineInAnyCaseAnywhereInTheAnswer) {
  // Name and value match in any case, with blanks around the line, after a bare "\n" and far into
  // the answer. The value must match whole, so "desktops" fails, and so does a line without the
  // space after the colon.
  struct Case { std::string answer; bool yes; } cases[] = {
      {"HTTP/1.1 403 Forbidden\r\nx-wobblin-instance: APP.WOBBLIN.DESKTOP\r\n\r\n", true},
      {std::string(3000, 'a') + "\n  X-Wobblin-Instance: app.wobblin.desktop \r\n", true},
      {"HTTP/1.1 200 OK\r\nX-Wobblin-Instance: app.wobblin.desktops\r\n", false},
      {"HTTP/1.1 200 OK\r\nX-Wobblin-Instance:app.wobblin.desktop\r\n", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(has_marker_line(c.answer), c.yes) << c.answer;
}

// A holder of a port that is not this program: it answers with `reply`, or stays silent.
class ForeignHolder {
 public:
  // Serves exactly one connection. listener_ is declared before thread_, so it exists by the time
  // the thread uses it.
  explicit ForeignHolder(std::string reply, bool silent = false) : listener_(claim_loopback_port(0).value()) {
    port = local_port(listener_);
    thread_ = std::thread([this, reply, silent] {
      int fd = ::accept4(listener_.fd(), nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      if (!silent) {
        // The request is read first because closing a socket with unread input can reset the
        // connection and lose the reply.
        char buffer[256];
        (void)::recv(fd, buffer, sizeof buffer, 0);
        ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
      } else {
        // Longer than the 200 ms the probe is given, so the probe must give up by itself.
        std::this_thread::sleep_for(500ms);
      }
      ::close(fd);
    });
  }
  // Blocks until the thread has accepted and finished, so a test must connect once to each holder.
  ~ForeignHolder() { thread_.join(); }
  uint16_t port = 0;

 private:
  Listener listener_;
  std::thread thread_;
};

TEST(Probe, ForeignHolders) {
  {
    ForeignHolder other("HTTP/1.1 200 OK\r\nServer: other\r\n\r\nhello");
    EXPECT_FALSE(probe_port(other.port));
  }
  {
    // The marker line alone decides; a 404 from any holder counts when it carries that line.
    ForeignHolder ours("HTTP/1.1 404 Not Found\r\nX-WOBBLIN-INSTANCE: app.wobblin.desktop\r\n\r\n");
    EXPECT_TRUE(probe_port(ours.port));
  }
  {
    ForeignHolder silent("", true);
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(probe_port(silent.port, 200ms));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
  }
}

TEST(Claim, APortHeldIsRefusedAndEveryListenerIsCloseOnExec) {
  Result<Listener> first = claim_loopback_port(0);
  ASSERT_TRUE(first);
  EXPECT_TRUE(::fcntl(first.value().fd(), F_GETFD) & FD_CLOEXEC);
  Result<Listener> second = claim_loopback_port(local_port(first.value()));
  ASSERT_FALSE(second);
  EXPECT_NE(second.error().find("Address already in use"), std::string::npos) << second.error();
  // Read now, since the next assignment destroys the listener that knows its port.
  uint16_t freed = local_port(first.value());
  first = error("gone");  // closes the listener
  EXPECT_FALSE(probe_port(freed));  // refused: nobody there
}

}  // namespace
}  // namespace wob::overlay
