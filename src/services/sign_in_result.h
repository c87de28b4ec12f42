#pragma once

// The outcome of a sign-in as the login screen reports it: a wrong password is told apart
// from a service that failed, could not be reached, throttles, or is not secure.

#include <QString>
#include <optional>
#include <string>

class HttpError;

struct SignInResult {
  enum class Outcome {
    signedIn,
    emailRequired,
    passwordRequired,
    invalidCredentials,  // 401
    throttled,           // 429
    serviceFailed,       // any other status, and a 2xx other than 200
    unreadableAnswer,    // 200 without readable tokens
    unreachable,         // no answer: refused, dropped, unknown host
    timedOut,
    tlsFailed,
    insecure,            // not HTTPS and not a loopback host: nothing sent
    redirectRefused,     // the service sent the credentials' request to another origin
    tooManyRedirects,    // a redirect loop
    answerOverBound,     // an answer over the size or depth bound (`reason` says which)
  };

  Outcome outcome = Outcome::signedIn;
  int status = 0;
  std::optional<int> retryAfterSeconds;
  std::string reason;  // the transport's words, for failures without answer; the bound's sentence
  int timeoutMs = 0;

  bool ok() const { return outcome == Outcome::signedIn; }
  // No answer came back (refused, dropped, timed out, TLS failed): the service's verdict
  // is unknown, so a stored sign-in stays.
  bool withoutAnswer() const {
    return outcome == Outcome::unreachable || outcome == Outcome::timedOut ||
           outcome == Outcome::tlsFailed;
  }
  // The message bar text in English, as logged.
  std::string message() const;
  // The same sentence in the language shown.
  QString shownMessage() const;

  static SignInResult success() { return {}; }
  static SignInResult of(Outcome outcome) {
    SignInResult result;
    result.outcome = outcome;
    return result;
  }
  // Classifies a failed sign-in or refresh request.
  static SignInResult fromHttpError(const HttpError& error, int timeoutMs);
};

// Seconds from a Retry-After value (delay seconds or an HTTP date); none when unreadable.
std::optional<int> parseRetryAfter(const std::string& value);
