/*
 * Wraps request handlers so their failures become JSON answers, records which methods each path
 * pattern serves, and reads query and form fields strictly. The readers signal bad input by
 * throwing BadRequest, which guarded() turns into a 400. The number and flag readers go through
 * queryText, so they share its refusal of repeated parameters: an absent one gives nullopt, an
 * unreadable one throws.
 */
#include "http_util.h"

#include <charconv>
#include <cmath>
#include <iostream>

namespace ps {

void sendJson(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  // Error messages can quote client text that is not valid UTF-8. With the default strict handler
  // dump would throw, and inside a catch block of guarded() nothing there would catch it; replace
  // writes U+FFFD instead.
  res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

void sendError(httplib::Response& res, int status, const std::string& message) {
  sendJson(res, status, Json{{"error", message}});
}

httplib::Server::Handler guarded(Handler handler) {
  return [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
    // BadRequest and Json::exception both derive from std::exception, so their clauses must stay
    // ahead of the general one or bad input would be answered 500.
    try {
      handler(req, res);
    } catch (const BadRequest& e) {
      sendError(res, 400, e.what());
    } catch (const Json::exception& e) {
      sendError(res, 400, std::string("Malformed JSON: ") + e.what());
    } catch (const std::exception& e) {
      // The details go to standard error; the client gets a fixed text.
      std::cerr << "error: " << req.method << " " << req.path << ": " << e.what() << std::endl;
      sendError(res, 500, "Internal error");
    }
  };
}

void Routes::get(const std::string& pattern, httplib::Server::Handler handler) {
  server_.Get(pattern, std::move(handler));
  // The pattern is compiled again here because allowedMethods needs its own copy to match. The
  // library also serves HEAD through Get handlers, hence both names.
  patterns_.emplace_back(std::regex(pattern), "GET, HEAD");
}

void Routes::post(const std::string& pattern, httplib::Server::Handler handler) {
  server_.Post(pattern, std::move(handler));
  patterns_.emplace_back(std::regex(pattern), "POST");
}

std::string Routes::allowedMethods(const std::string& path) const {
  std::string allowed;
  // The whole path must match. The find test keeps a second matching pattern from repeating its
  // methods; a path served by both kinds gives "GET, HEAD, POST" when get was registered first.
  for (const auto& [pattern, methods] : patterns_)
    if (std::regex_match(path, pattern) && allowed.find(methods) == std::string::npos)
      allowed += (allowed.empty() ? "" : ", ") + methods;
  return allowed;
}

std::optional<std::string> queryText(const httplib::Request& req, const std::string& name) {
  auto count = req.params.count(name);
  if (count == 0) return std::nullopt;
  if (count > 1) throw BadRequest("Parameter " + name + " is given more than once");
  return req.params.find(name)->second;
}

std::vector<std::string> queryList(const httplib::Request& req, const std::string& name) {
  std::vector<std::string> out;
  auto range = req.params.equal_range(name);
  // Empty values are skipped, so "a=&a=x" gives just "x".
  for (auto it = range.first; it != range.second; ++it)
    if (!it->second.empty()) out.push_back(it->second);
  return out;
}

std::optional<double> queryFloat(const httplib::Request& req, const std::string& name) {
  auto text = queryText(req, name);
  if (!text) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  // from_chars stops at the first character it cannot use, so the end test refuses "12abc". It
  // also accepts "inf" and "nan", which isfinite refuses.
  if (ec != std::errc() || end != text->data() + text->size() || !std::isfinite(value))
    throw BadRequest("Parameter " + name + " must be a number, got \"" + *text + "\"");
  return value;
}

std::optional<long long> queryInt(const httplib::Request& req, const std::string& name, long long lo,
                                  long long hi) {
  auto text = queryText(req, name);
  if (!text) return std::nullopt;
  long long value = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  // Both bounds are allowed values. On overflow from_chars leaves value at 0, which could lie in
  // range, so ec has to be tested too.
  if (ec != std::errc() || end != text->data() + text->size() || value < lo || value > hi)
    throw BadRequest("Parameter " + name + " must be a whole number from " + std::to_string(lo) +
                     " to " + std::to_string(hi) + ", got \"" + *text + "\"");
  return value;
}

std::optional<bool> queryBool(const httplib::Request& req, const std::string& name) {
  auto text = queryText(req, name);
  if (!text) return std::nullopt;
  if (*text == "true") return true;
  if (*text == "false") return false;
  throw BadRequest("Parameter " + name + " must be true or false, got \"" + *text + "\"");
}

namespace {
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string formDecode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // Both digits must exist: "%4" has size 2 and throws at i = 0, while "%41" has size 3 and
      // gives 4 * 16 + 1 = 65, "A".
      if (i + 2 >= text.size())
        throw BadRequest("Malformed form body: incomplete escape");
      int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
      if (hi < 0 || lo < 0) throw BadRequest("Malformed form body: bad escape");
      out += static_cast<char>(hi * 16 + lo);
      // Skips the two digits; the loop's own step passes the percent sign.
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}
}  // namespace

std::multimap<std::string, std::string> parseForm(const std::string& body) {
  std::multimap<std::string, std::string> form;
  std::size_t start = 0;
  // start may equal the size, as with an empty body; that last round sees an empty pair, skips it
  // and moves start past the end.
  while (start <= body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    std::string pair = body.substr(start, end - start);
    if (!pair.empty()) {
      std::size_t eq = pair.find('=');
      // Splitting comes before decoding so that escaped separators stay data: "a=b%3Dc" gives "a"
      // the value "b=c". Without "=" the whole pair is the key and the value is empty.
      std::string key = formDecode(pair.substr(0, eq));
      std::string value = eq == std::string::npos ? "" : formDecode(pair.substr(eq + 1));
      form.emplace(std::move(key), std::move(value));
    }
    start = end + 1;
  }
  return form;
}

std::optional<std::string> formValue(const std::multimap<std::string, std::string>& form,
                                     const std::string& name) {
  auto count = form.count(name);
  if (count == 0) return std::nullopt;
  if (count > 1) throw BadRequest("Field " + name + " is given more than once");
  return form.find(name)->second;
}

std::string durationText(std::chrono::steady_clock::time_point start) {
  // Counting microseconds keeps the fraction: 12345 of them become 12.345 and print as "12.3 ms".
  auto ms = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                .count() / 1000.0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f ms", ms);
  return buf;
}

std::size_t characterCount(const std::string& text) {
  std::size_t count = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a two-byte letter
  // counts once.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

}  // namespace ps
