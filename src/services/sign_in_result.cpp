/*
 * Sorts a failed sign-in request into an outcome and words it twice: message in English,
 * shownMessage through the translators. fromHttpError fills in what the sentences need later,
 * namely status, reason, time-out and the wait of a throttled answer. Both wordings switch over
 * the same outcomes, so a new outcome needs a case in each, or it gives an empty text.
 * parseRetryAfter, which reads the wait, serves ServiceError too.
 */
#include "services/sign_in_result.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cmath>

#include <QCoreApplication>

#include "services/http_client.h"
#include "utilities/date_time.h"
#include "utilities/json_access.h"
#include "utilities/json_bounds.h"

// A result lies between 0 and 86400 seconds, one day. "120" gives 120, "200000" gives 86400, and
// "-5", an empty text or a text of neither form gives none.
std::optional<int> parseRetryAfter(const std::string& value) {
  const QString text = QString::fromStdString(value).trimmed();
  if (text.isEmpty()) return std::nullopt;
  bool isNumber = false;
  // A number too big for 64 bits leaves isNumber false and is then tried as a date, which fails
  // too.
  const qlonglong seconds = text.toLongLong(&isNumber);
  if (isNumber) {
    if (seconds < 0) return std::nullopt;
    // The cap comes before the cast, so a large number cannot overflow int.
    return int(std::min<qlonglong>(seconds, 24 * 3600));
  }
  // An HTTP date: "Tue, 11 Mar 2025 00:02:00 GMT".
  QDateTime at = QLocale::c().toDateTime(text, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
  if (!at.isValid()) return std::nullopt;
  // The quoted GMT in the pattern is matched as plain letters, so the time was parsed as local;
  // this relabels the same clock time as UTC. Without it the wait would be off by the machine's
  // offset from UTC.
  at.setTimeSpec(Qt::UTC);
  const qint64 untilMs = at.toMSecsSinceEpoch() - clockx::nowMilliseconds();
  // Adding 999 rounds up, so the wait does not end early: 1500 ms left give 2 seconds. A date
  // already past comes out as 0.
  return int(std::clamp<qint64>((untilMs + 999) / 1000, 0, 24 * 3600));
}

SignInResult SignInResult::fromHttpError(const HttpError& error, int timeoutMs) {
  SignInResult result;
  result.status = error.status();
  result.reason = error.reason();
  result.timeoutMs = timeoutMs;
  switch (error.failure()) {
    case HttpFailure::status:
      // 401 and 429 have outcomes of their own; every other status, 403 or 500 alike, becomes
      // serviceFailed, and its number appears in the sentence.
      if (error.status() == 401) {
        result.outcome = Outcome::invalidCredentials;
      } else if (error.status() == 429) {
        result.outcome = Outcome::throttled;
        result.retryAfterSeconds = parseRetryAfter(error.header("Retry-After").toStdString());
      } else {
        result.outcome = Outcome::serviceFailed;
      }
      break;
    case HttpFailure::timedOut: result.outcome = Outcome::timedOut; break;
    case HttpFailure::tls: result.outcome = Outcome::tlsFailed; break;
    case HttpFailure::redirectRefused: result.outcome = Outcome::redirectRefused; break;
    case HttpFailure::tooManyRedirects: result.outcome = Outcome::tooManyRedirects; break;
    case HttpFailure::tooLarge:
      result.outcome = Outcome::answerOverBound;
      // Replaces the transport's reason, because both wordings show this one as the whole
      // sentence.
      result.reason = jsonx::kTooLargeText;
      break;
    case HttpFailure::noAnswer:
    case HttpFailure::invalidUrl: result.outcome = Outcome::unreachable; break;
  }
  return result;
}

QString SignInResult::shownMessage() const {
  // n stays -1 for a sentence without a count; sentences with %n call translate directly, and the
  // number picks the plural form.
  const auto t = [](const char* text, int n = -1) {
    return QCoreApplication::translate("SignInResult", text, nullptr, n);
  };
  const QString why = QString::fromStdString(reason);
  switch (outcome) {
    case Outcome::signedIn: return {};
    case Outcome::emailRequired: return t(QT_TRANSLATE_NOOP("SignInResult", "Email address is required"));
    case Outcome::passwordRequired: return t(QT_TRANSLATE_NOOP("SignInResult", "Password is required"));
    case Outcome::invalidCredentials:
      return t(QT_TRANSLATE_NOOP("SignInResult", "Invalid email address or password"));
    case Outcome::throttled:
      // Without a wait that could be read, the sentence names no time.
      if (!retryAfterSeconds)
        return t(QT_TRANSLATE_NOOP("SignInResult", "Too many attempts, try again later"));
      return QCoreApplication::translate("SignInResult", "Too many attempts, try again in %n second(s)",
                                         nullptr, *retryAfterSeconds);
    case Outcome::serviceFailed:
      return QCoreApplication::translate("SignInResult", "The service failed to sign you in (status %1)")
          .arg(status);
    case Outcome::unreadableAnswer:
      return t(QT_TRANSLATE_NOOP("SignInResult", "The service sent an answer that could not be read"));
    case Outcome::unreachable:
      return why.isEmpty() ? QCoreApplication::translate("SignInResult", "The service could not be reached")
                           : QCoreApplication::translate("SignInResult", "The service could not be reached (%1)").arg(why);
    case Outcome::timedOut: {
      // %n takes whole numbers only. 30000 ms give 30, and 30 * 1000 matches, so the plural form
      // is used; 2500 ms give 2, which does not match, and 2.5 goes in as text written by the
      // default locale.
      const int wholeSeconds = timeoutMs / 1000;
      if (wholeSeconds * 1000 == timeoutMs) {
        return QCoreApplication::translate("SignInResult", "The service did not answer within %n second(s)",
                                           nullptr, wholeSeconds);
      }
      return QCoreApplication::translate("SignInResult", "The service did not answer within %1 seconds")
          .arg(QLocale().toString(double(timeoutMs) / 1000.0, 'g', 6));
    }
    case Outcome::tlsFailed:
      return why.isEmpty()
                 ? QCoreApplication::translate("SignInResult",
                       "The service could not be reached: the secure connection failed")
                 : QCoreApplication::translate("SignInResult",
                       "The service could not be reached: the secure connection failed (%1)").arg(why);
    case Outcome::insecure:
      return QCoreApplication::translate("SignInResult",
          "The connection to the service is not secure; nothing was sent");
    case Outcome::redirectRefused:
      return QCoreApplication::translate("SignInResult",
          "The service sent the sign-in to another address; nothing was sent there");
    case Outcome::tooManyRedirects:
      return QCoreApplication::translate("SignInResult", "The service redirected too many times.");
    // The reader's own words about the answer's size.
    case Outcome::answerOverBound: return QString::fromStdString(reason);
  }
  return {};
}

std::string SignInResult::message() const {
  switch (outcome) {
    case Outcome::signedIn: return {};
    case Outcome::emailRequired: return "Email address is required";
    case Outcome::passwordRequired: return "Password is required";
    case Outcome::invalidCredentials: return "Invalid email address or password";
    case Outcome::throttled:
      if (!retryAfterSeconds) return "Too many attempts, try again later";
      return "Too many attempts, try again in " + std::to_string(*retryAfterSeconds) +
             (*retryAfterSeconds == 1 ? " second" : " seconds");
    case Outcome::serviceFailed:
      return "The service failed to sign you in (status " + std::to_string(status) + ")";
    case Outcome::unreadableAnswer: return "The service sent an answer that could not be read";
    case Outcome::unreachable:
      return "The service could not be reached" + (reason.empty() ? "" : " (" + reason + ")");
    case Outcome::timedOut:
      // Only exactly 1000 ms is singular; 1500 ms is divided as a double, keeps its fraction and
      // takes "seconds".
      return "The service did not answer within " +
             jsonx::shortestNumber(double(timeoutMs) / 1000.0) +
             (timeoutMs == 1000 ? " second" : " seconds");
    case Outcome::tlsFailed:
      return "The service could not be reached: the secure connection failed" +
             (reason.empty() ? "" : " (" + reason + ")");
    case Outcome::insecure: return "The connection to the service is not secure; nothing was sent";
    case Outcome::redirectRefused:
      return "The service sent the sign-in to another address; nothing was sent there";
    case Outcome::tooManyRedirects: return kTooManyRedirectsText;
    case Outcome::answerOverBound: return reason;
  }
  return {};
}
