#pragma once
// The HTTP server with limits per connection: a slow or oversized request cannot
// hold a worker for long, and connections beyond the cap are turned away at once.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>

namespace ps {

struct ConnectionLimits {
  int maxConnections = 32;  // open at once; more are answered 503 at once
  // Total time one request (line, headers and body) may make the service wait for its bytes.
  std::chrono::milliseconds requestReadLimit{5000};
  // Time the client may take to accept each part of an answer.
  std::chrono::milliseconds writeLimit{5000};
  // Time a kept-alive connection may stay idle between requests.
  std::chrono::milliseconds idleLimit{5000};
  // Bytes one request may take in all; the body limit plus room for the line and headers.
  std::size_t maxRequestBytes = 320 * 1024;
  int maxRequestsPerConnection = 100;
};

// The default cap: sixteen connections per processor, at least 32 and at most 256.
int defaultMaxConnections();

// Why the current request could not be read.
enum class RequestTrouble { none, tooLarge, tooSlow };
// Of the request handled on this thread (for the error handler).
RequestTrouble currentRequestTrouble();
// Closes the connection after the current answer: the rest of the request is not read.
void closeConnectionAfterAnswer();

class GuardedServer : public httplib::Server {
 public:
  explicit GuardedServer(ConnectionLimits limits);

 private:
  bool process_and_close_socket(socket_t sock) override;
  void turnAway(socket_t sock);

  ConnectionLimits limits_;
  std::atomic<int> open_{0};
};

}  // namespace ps
