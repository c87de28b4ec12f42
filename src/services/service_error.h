#pragma once

// The one failure every service call reports to its caller: what kind of failure it was,
// the status and Retry-After of an answer, and a short technical detail that never holds
// a URL, a token or a body.

#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "utilities/json_bounds.h"

class HttpError;

enum class ServiceErrorKind {
  status,       // the service answered with a status outside 200-299
  unreachable,  // no answer: refused, dropped, unknown host, insecure, redirect refused
  timedOut,     // no complete answer within the client's time-out
  unreadable,   // an answer that could not be read into records
  signInEnded,  // the service no longer accepts the patient's sign-in
};

class ServiceError : public std::runtime_error {
 public:
  ServiceError(ServiceErrorKind kind, std::string detail, int status = 0,
               std::optional<int> retryAfterSeconds = std::nullopt);

  ServiceErrorKind kind() const { return kind_; }
  // The status of the answer (0 without answer).
  int status() const { return status_; }
  std::optional<int> retryAfterSeconds() const { return retryAfterSeconds_; }
  // The technical line under a screen's sentence ("The service answered with status 500."),
  // in English as logged.
  const std::string& detail() const { return detail_; }
  // The service's own sentence of a refusal (the "error" text of a JSON body), empty when
  // it gave none; meant for the patient, so it is kept short and never holds a URL.
  const std::string& serviceSentence() const { return sentence_; }
  void setServiceSentence(std::string sentence) { sentence_ = std::move(sentence); }
  // The same line in the language shown now: the one a caller gave with `setShownDetail`,
  // else the lines of this class read back into their templates (any other stays as written).
  QString shownDetail() const;
  // The line a caller writes itself, built in the language shown when it is read.
  void setShownDetail(std::function<QString()> shown) { shown_ = std::move(shown); }

  // Classifies a failed request of the HTTP client.
  static ServiceError fromHttpError(const HttpError& error);
  static ServiceError unreadable(const std::string& what);
  // An answer over the size or depth bound: unreadable, its sentence as the detail.
  static ServiceError overBound(const jsonx::JsonLimitError& error);
  static ServiceError signInEnded();

 private:
  ServiceErrorKind kind_;
  std::string detail_;
  int status_;
  std::optional<int> retryAfterSeconds_;
  std::string sentence_;
  std::function<QString()> shown_;
};

// "status", "unreachable", "timed out", "unreadable", "sign-in ended": for log lines.
std::string kindName(ServiceErrorKind kind);

// The error of any exception a service call can raise: a ServiceError as it is, an HTTP
// failure classified, anything else (a reader's refusal) as an unreadable answer.
ServiceError serviceErrorOf(const std::exception& error);

// Runs a reader over an answer; whatever it raises becomes an unreadable answer.
template <typename Read>
auto readAnswer(Read&& read) -> decltype(read()) {
  try {
    return read();
  } catch (const ServiceError&) {
    throw;
  } catch (const jsonx::JsonLimitError& e) {
    throw ServiceError::overBound(e);
  } catch (const std::exception& e) {
    throw ServiceError::unreadable(e.what());
  }
}
