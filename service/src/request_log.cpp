/*
 * Times requests and writes their log lines to standard error. markRequestStart and logRequest
 * must run on the same thread, since the start time is kept per thread.
 */
#include "request_log.h"

#include <chrono>
#include <cstdio>
#include <mutex>

namespace ps {

namespace {
thread_local std::chrono::steady_clock::time_point requestStart;
thread_local bool started = false;
std::mutex outputMutex;

// Control characters of a path are shown escaped so a request cannot forge log lines.
std::string printable(const std::string& text) {
  std::string out;
  // Cuts to 300 bytes before escaping, so the output can be longer. Unsigned bytes keep UTF-8 text
  // from comparing below 0x20.
  for (unsigned char c : text.substr(0, 300)) {
    if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}
}  // namespace

void markRequestStart() {
  requestStart = std::chrono::steady_clock::now();
  started = true;
}

void logRequest(const httplib::Request& req, const httplib::Response& res) {
  std::string elapsed = "-";
  if (started) {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - requestStart).count();
    elapsed = std::to_string(us / 1000) + "ms";
    // Cleared so that a later request without a start mark logs "-" instead of a stale time.
    started = false;
  }
  std::lock_guard lock(outputMutex);
  std::fprintf(stderr, "%s %s %d %s\n", printable(req.method).c_str(), printable(req.path).c_str(), res.status,
               elapsed.c_str());
  std::fflush(stderr);
}

}  // namespace ps
