// provider-search-service: the local reference service of Provider Search.
#include <httplib.h>
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <thread>

#include "guarded_server.h"
#include "http_util.h"
#include "options.h"
#include "request_log.h"
#include "routes.h"
#include "service_context.h"

namespace {
constexpr std::size_t kMaxBodyBytes = 256 * 1024;
}  // namespace

// Exits with 2 for bad options, 1 when start-up or listening fails, and 0 after the help text or a
// normal stop.
int main(int argc, char** argv) {
  using namespace ps;
  ServiceOptions options;
  try {
    options = parseOptions(std::vector<std::string>(argv + 1, argv + argc), std::getenv("PS_SERVICE_JWT_KEY"));
  } catch (const std::exception& e) {
    std::cerr << "provider-search-service: " << e.what() << "\n";
    return 2;
  }
  if (options.help) {
    std::cout << usageText();
    return 0;
  }

  // Stop signals are taken by one thread that stops the server, so no handler runs
  // inside the server's threads.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Threads inherit this mask, so it must be set before any is started; otherwise a worker could
  // receive the signal and its default action would end the process. sigwait below also needs the
  // signals blocked.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the client has closed would otherwise end the process; now the write
  // just fails.
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<ServiceContext> ctx;
  try {
    std::string key = options.jwtKey.empty() ? randomBytes(32) : options.jwtKey;
    ctx = std::make_unique<ServiceContext>(options, key);
  } catch (const std::exception& e) {
    std::cerr << "provider-search-service: " << e.what() << "\n";
    return 1;
  }

  ConnectionLimits limits;
  // The option accepts 1 to 4096, so a value not above 0 means it was not given.
  limits.maxConnections = options.maxConnections > 0 ? options.maxConnections : defaultMaxConnections();
  GuardedServer server(limits);
  // The default maxRequestBytes of 320 KiB leaves 64 KiB beyond this body limit for the request
  // line and headers.
  server.set_payload_max_length(kMaxBodyBytes);
  // Runs before routing and before the body is read. Handled ends the request here; Unhandled lets
  // it go on to its endpoint. Compressed bodies are refused first, so they neither wait for the
  // latency nor consult the fault rules.
  server.set_pre_routing_handler([&ctx](const httplib::Request& req, httplib::Response& res) {
    markRequestStart();
    // A compressed body could unpack to far more than the body limit; none is accepted.
    if (auto coding = req.get_header_value("Content-Encoding"); !coding.empty() && coding != "identity") {
      // This call ends the connection on the server's side; the header tells the client not to
      // reuse it.
      closeConnectionAfterAnswer();
      res.set_header("Connection", "close");
      sendError(res, 413, "Compressed request bodies are not accepted");
      return httplib::Server::HandlerResponse::Handled;
    }
    // The sleep occupies the thread that serves this request, so a long latency also limits how
    // many are answered at once.
    if (ctx->options.latencyMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ctx->options.latencyMs));
    if (auto fault = ctx->faults.take(req.path)) {
      // The body of a request answered here is never read, so the connection cannot
      // carry another request after it.
      const bool unreadBody = req.has_header("Transfer-Encoding") ||
                              (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0");
      if (unreadBody) {
        res.set_header("Connection", "close");
        closeConnectionAfterAnswer();
      }
      FaultInjector::apply(*fault, res);
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // The error handler keeps a reference to this object, so it must live until listening ends.
  Routes routes(server);
  server.set_error_handler([&routes](const httplib::Request& req, httplib::Response& res) {
    // The rest of such a request is never read, so the connection ends with this answer.
    if (currentRequestTrouble() != RequestTrouble::none) res.set_header("Connection", "close");
    // Read trouble is tested first because it decides the answer whatever status or body the
    // response already has.
    switch (currentRequestTrouble()) {
      case RequestTrouble::tooLarge:
        return sendError(res, 413, "The request is larger than " + std::to_string(kMaxBodyBytes / 1024) + " KiB");
      case RequestTrouble::tooSlow:
        return sendError(res, 408, "The request took too long to arrive");
      case RequestTrouble::none:
        break;
    }
    // Errors that already carry a body, such as those written by sendError, keep their status and
    // text.
    if (!res.body.empty()) return;
    if (res.status == 404) {
      // A known path asked with an unserved method arrives here as 404. For example, DELETE on a
      // path registered only through get becomes 405 with "Allow: GET, HEAD".
      if (std::string allowed = routes.allowedMethods(req.path); !allowed.empty()) {
        res.set_header("Allow", allowed);
        return sendError(res, 405, req.method + " is not allowed here; use " + allowed);
      }
    }
    if (res.status == 413)
      return sendError(res, 413, "The request body is larger than " + std::to_string(kMaxBodyBytes / 1024) + " KiB");
    sendError(res, res.status, res.status == 404 ? "Not found" : "Request failed with status " + std::to_string(res.status));
  });
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    sendError(res, 500, "Internal error");
  });
  server.set_logger([](const httplib::Request& req, const httplib::Response& res) { logRequest(req, res); });
  registerAllRoutes(routes, *ctx);

  int port = options.port;
  if (port == 0) {
    // Returns the chosen port or a negative number, so both ways of binding report failure through
    // port <= 0 below.
    port = server.bind_to_any_port("127.0.0.1");
  } else if (!server.bind_to_port("127.0.0.1", port)) {
    port = -1;
  }
  if (port <= 0) {
    std::cerr << "provider-search-service: cannot listen on 127.0.0.1:" << options.port << "\n";
    return 1;
  }
  // Set after binding, since port 0 is resolved only then, and before listening, so that no
  // handler runs without it.
  ctx->baseUrl = "http://127.0.0.1:" + std::to_string(port);
  // endl flushes, so a program reading the port through a pipe gets it at once. The other start-up
  // messages go to standard error to keep this line first.
  std::cout << port << std::endl;
  std::cerr << "provider-search-service listening on " << ctx->baseUrl << " (seed " << options.seed
            << (options.dataDir.empty() ? ", bookings in memory" : ", bookings in " + options.dataDir) << ")"
            << std::endl;

  // A blocked signal stays pending, so one that arrives before this thread reaches sigwait is not
  // lost.
  std::thread stopper([&server, stopSignals]() {
    int received = 0;
    sigwait(&stopSignals, &received);
    // A signal right after start-up may come before the listening loop runs.
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    server.stop();
  });
  // Detached because listening can also end without a signal; joining would then wait forever.
  stopper.detach();
  // Blocks until the stopper stops the server or listening fails.
  bool ok = server.listen_after_bind();
  return ok ? 0 : 1;
}
