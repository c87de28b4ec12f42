// provider-search-service: the local reference service of Provider Search.
#include <httplib.h>
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <thread>

#include "http_util.h"
#include "options.h"
#include "request_log.h"
#include "routes.h"
#include "service_context.h"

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
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<ServiceContext> ctx;
  try {
    std::string key = options.jwtKey.empty() ? randomBytes(32) : options.jwtKey;
    ctx = std::make_unique<ServiceContext>(options, key);
  } catch (const std::exception& e) {
    std::cerr << "provider-search-service: " << e.what() << "\n";
    return 1;
  }

  httplib::Server server;
  server.set_payload_max_length(256 * 1024);
  server.set_pre_routing_handler([&ctx](const httplib::Request& req, httplib::Response& res) {
    markRequestStart();
    if (ctx->options.latencyMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ctx->options.latencyMs));
    if (auto fault = ctx->faults.take(req.path)) {
      FaultInjector::apply(*fault, res);
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    sendError(res, res.status, res.status == 404 ? "Not found" : "Request failed with status " + std::to_string(res.status));
  });
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    sendError(res, 500, "Internal error");
  });
  server.set_logger([](const httplib::Request& req, const httplib::Response& res) { logRequest(req, res); });
  registerAllRoutes(server, *ctx);

  int port = options.port;
  if (port == 0) {
    port = server.bind_to_any_port("127.0.0.1");
  } else if (!server.bind_to_port("127.0.0.1", port)) {
    port = -1;
  }
  if (port <= 0) {
    std::cerr << "provider-search-service: cannot listen on 127.0.0.1:" << options.port << "\n";
    return 1;
  }
  ctx->baseUrl = "http://127.0.0.1:" + std::to_string(port);
  std::cout << port << std::endl;
  std::cerr << "provider-search-service listening on " << ctx->baseUrl << " (seed " << options.seed
            << (options.dataDir.empty() ? ", bookings in memory" : ", bookings in " + options.dataDir) << ")"
            << std::endl;

  std::thread stopper([&server, stopSignals]() {
    int received = 0;
    sigwait(&stopSignals, &received);
    // A signal right after start-up may come before the listening loop runs.
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    server.stop();
  });
  stopper.detach();
  bool ok = server.listen_after_bind();
  return ok ? 0 : 1;
}
