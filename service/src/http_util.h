#pragma once
// Small helpers shared by the request handlers.
#include <httplib.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "jwt.h"

namespace ps {

// A request the service cannot read; answered 400 {"error": message}.
struct BadRequest : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void sendJson(httplib::Response& res, int status, const Json& body);
void sendError(httplib::Response& res, int status, const std::string& message);

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
// Turns BadRequest into 400 and any other failure into 500, never letting one escape.
httplib::Server::Handler guarded(Handler handler);

// The endpoints with their methods: registered through it, so that a request with a
// method a path does not serve can be answered 405 with the methods it does.
class Routes {
 public:
  explicit Routes(httplib::Server& server) : server_(server) {}
  void get(const std::string& pattern, httplib::Server::Handler handler);
  void post(const std::string& pattern, httplib::Server::Handler handler);
  // "GET, HEAD" or "POST" for a path some endpoint serves; empty for an unknown path.
  std::string allowedMethods(const std::string& path) const;

 private:
  httplib::Server& server_;
  std::vector<std::pair<std::regex, std::string>> patterns_;  // pattern, method
};

// Query parameters (decoded by the HTTP library).
std::optional<std::string> queryText(const httplib::Request& req, const std::string& name);
std::vector<std::string> queryList(const httplib::Request& req, const std::string& name);
std::optional<double> queryFloat(const httplib::Request& req, const std::string& name);
std::optional<long long> queryInt(const httplib::Request& req, const std::string& name, long long lo,
                                  long long hi);
std::optional<bool> queryBool(const httplib::Request& req, const std::string& name);

// An application/x-www-form-urlencoded body; throws BadRequest on a bad escape.
std::multimap<std::string, std::string> parseForm(const std::string& body);
std::optional<std::string> formValue(const std::multimap<std::string, std::string>& form,
                                     const std::string& name);

// "12 ms" since start.
std::string durationText(std::chrono::steady_clock::time_point start);

// Characters of UTF-8 text (what length limits count).
std::size_t characterCount(const std::string& text);

}  // namespace ps
