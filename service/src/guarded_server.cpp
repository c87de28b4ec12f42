#include "guarded_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <thread>

namespace ps {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct RequestState {
  RequestTrouble trouble = RequestTrouble::none;
  bool closeAfter = false;
};
thread_local RequestState requestState;

// Waits until the socket is ready for events or the limit passes; false on time-out or error.
bool waitReady(int fd, short events, milliseconds limit) {
  auto end = Clock::now() + limit;
  for (;;) {
    auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
    if (left < 0) left = 0;
    pollfd p{fd, events, 0};
    int r = ::poll(&p, 1, static_cast<int>(left));
    if (r > 0) return true;
    if (r == 0) return false;
    if (errno != EINTR) return false;
  }
}

void addressOf(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  int r = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
               : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  if (r != 0) return;
  char text[INET6_ADDRSTRLEN] = "";
  if (address.ss_family == AF_INET) {
    auto* in = reinterpret_cast<sockaddr_in*>(&address);
    ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    port = ntohs(in->sin_port);
  } else if (address.ss_family == AF_INET6) {
    auto* in = reinterpret_cast<sockaddr_in6*>(&address);
    ::inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
    port = ntohs(in->sin6_port);
  }
  ip = text;
}

// Reads with a budget per request: the time spent waiting for the client's bytes and
// the number of bytes are both capped, so a trickle or a flood ends the request.
class LimitedStream final : public httplib::Stream {
 public:
  LimitedStream(int fd, const ConnectionLimits& limits) : fd_(fd), limits_(limits) {}

  void startRequest() {
    waited_ = milliseconds(0);
    bytes_ = 0;
  }
  bool hasBufferedBytes() const { return begin_ < end_; }

  bool is_readable() const override { return hasBufferedBytes() || waitReady(fd_, POLLIN, budgetLeft()); }
  bool is_writable() const override { return waitReady(fd_, POLLOUT, limits_.writeLimit); }

  ssize_t read(char* ptr, size_t size) override {
    if (!hasBufferedBytes() && !fill()) return -1;
    if (begin_ == end_) return 0;
    std::size_t n = std::min(size, end_ - begin_);
    std::copy(buffer_ + begin_, buffer_ + begin_ + n, ptr);
    begin_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    std::size_t sent = 0;
    while (sent < size) {
      ssize_t n = ::send(fd_, ptr + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!waitReady(fd_, POLLOUT, limits_.writeLimit)) return -1;
      } else {
        return -1;
      }
    }
    return static_cast<ssize_t>(size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(fd_, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(fd_, false, ip, port); }
  socket_t socket() const override { return fd_; }

 private:
  milliseconds budgetLeft() const { return std::max(milliseconds(0), limits_.requestReadLimit - waited_); }

  // Refills the buffer; false when the budget is spent or the socket fails. At the
  // end of the stream the buffer stays empty and the answer is true.
  bool fill() {
    begin_ = end_ = 0;
    if (bytes_ >= limits_.maxRequestBytes) {
      requestState.trouble = RequestTrouble::tooLarge;
      return false;
    }
    std::size_t room = std::min(sizeof buffer_, limits_.maxRequestBytes - bytes_);
    for (;;) {
      ssize_t n = ::recv(fd_, buffer_, room, MSG_DONTWAIT);
      if (n >= 0) {
        end_ = static_cast<std::size_t>(n);
        bytes_ += end_;
        return true;
      }
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
      auto start = Clock::now();
      bool ready = waitReady(fd_, POLLIN, budgetLeft());
      waited_ += std::chrono::duration_cast<milliseconds>(Clock::now() - start);
      if (!ready) {
        requestState.trouble = RequestTrouble::tooSlow;
        return false;
      }
    }
  }

  int fd_;
  const ConnectionLimits& limits_;
  milliseconds waited_{0};
  std::size_t bytes_ = 0;
  char buffer_[4096];
  std::size_t begin_ = 0, end_ = 0;
};

// Stops sending, then reads what the client still sends for a moment, so the answer
// is not lost to a reset caused by unread bytes.
void closeGently(int fd, milliseconds limit) {
  ::shutdown(fd, SHUT_WR);
  auto end = Clock::now() + limit;
  char sink[4096];
  std::size_t drained = 0;
  while (drained < 8u * 1024 * 1024) {
    auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now());
    if (left.count() <= 0 || !waitReady(fd, POLLIN, left)) break;
    ssize_t n = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    drained += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

}  // namespace

int defaultMaxConnections() {
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<int>(std::clamp(cores * 16u, 32u, 256u));
}

RequestTrouble currentRequestTrouble() { return requestState.trouble; }
void closeConnectionAfterAnswer() { requestState.closeAfter = true; }

GuardedServer::GuardedServer(ConnectionLimits limits) : limits_(limits) {
  // Two workers more than the cap answer the connections that are turned away.
  std::size_t workers = static_cast<std::size_t>(limits_.maxConnections) + 2;
  new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  struct Count {
    std::atomic<int>& open;
    ~Count() { --open; }
  } count{open_};
  if (++open_ > limits_.maxConnections) {
    turnAway(sock);
    return true;
  }
  LimitedStream stream(sock, limits_);
  bool ok = true, finished = true;
  for (int left = limits_.maxRequestsPerConnection; left > 0; --left) {
    // Waits for the next request in short steps, so a stopping server is not held up.
    bool ready = stream.hasBufferedBytes();
    for (auto waited = milliseconds(0); !ready && waited < limits_.idleLimit && svr_sock_ != INVALID_SOCKET;
         waited += milliseconds(100))
      ready = waitReady(sock, POLLIN, milliseconds(100));
    if (!ready || svr_sock_ == INVALID_SOCKET) break;
    stream.startRequest();
    requestState = RequestState{};
    bool closedByClient = false;
    ok = process_request(stream, left == 1, closedByClient, nullptr);
    if (requestState.trouble != RequestTrouble::none || requestState.closeAfter) {
      finished = false;
      break;
    }
    if (!ok || closedByClient) break;
  }
  requestState = RequestState{};
  if (finished) {
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
  } else {
    closeGently(sock, milliseconds(2000));
  }
  return ok;
}

void GuardedServer::turnAway(socket_t sock) {
  static const std::string body = R"({"error": "The service is busy; try again shortly"})";
  static const std::string answer = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\n"
                                    "Content-Length: " + std::to_string(body.size()) +
                                    "\r\nRetry-After: 1\r\nConnection: close\r\n\r\n" + body;
  // The request is read first (briefly), so closing does not reset the connection
  // before the client sees the answer.
  char sink[4096];
  if (waitReady(sock, POLLIN, milliseconds(500)))
    for (int i = 0; i < 16 && ::recv(sock, sink, sizeof sink, MSG_DONTWAIT) > 0; ++i) {
    }
  std::size_t sent = 0;
  while (sent < answer.size()) {
    ssize_t n = ::send(sock, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  std::fprintf(stderr, "busy: a connection was turned away (%d open)\n", limits_.maxConnections);
  std::fflush(stderr);
  closeGently(sock, milliseconds(1000));
}

}  // namespace ps
