/*
 * Turns whatever a service call raises into a ServiceError and puts its detail into the shown
 * language. serviceErrorOf sorts exceptions by type and passes HTTP failures to fromHttpError,
 * which picks a kind and an English sentence. shownDetail later recognises such sentences by
 * comparing the text, so a sentence changed in one place has to change in the other; otherwise the
 * screen shows it in English.
 */
#include "services/service_error.h"

#include <QCoreApplication>

#include "services/http_client.h"
#include "utilities/json_access.h"
#include "services/sign_in_result.h"

namespace {

// The transport's words without any address in them ("Error transferring http://... -
// server replied: Not Found" keeps "Error transferring - server replied: Not Found").
std::string withoutUrl(const std::string& reason) {
  std::string out;
  std::size_t at = 0;
  while (at < reason.size()) {
    std::size_t end = reason.find(' ', at);
    if (end == std::string::npos) end = reason.size();
    const std::string word = reason.substr(at, end - at);
    // Empty words come from repeated spaces; skipping them leaves single spaces between the words
    // that are kept.
    if (!word.empty() && word.find("://") == std::string::npos) {
      if (!out.empty()) out += ' ';
      out += word;
    }
    at = end + 1;
  }
  return out;
}

// The "error" text of a refusal's JSON body; empty for any other body, a long text or
// one holding an address.
std::string sentenceOf(const QByteArray& body) {
  constexpr std::size_t kLongest = 500;
  // The size is checked before the body is copied and parsed: 16384 bytes are still read, one more
  // gives no sentence.
  if (body.isEmpty() || body.size() > 16 * 1024) return {};
  const std::string text = body.toStdString();
  // Depth is measured on the raw text, so a body nested too deeply is turned away before a JSON
  // tree is built.
  if (jsonx::nestingDepth(text) > jsonx::kMaxNestingDepth) return {};
  // With exceptions switched off, broken JSON yields a discarded value, which is no object and so
  // ends in the empty result.
  const Json json = Json::parse(text, nullptr, false);
  if (!json.is_object()) return {};
  const auto it = json.find("error");
  if (it == json.end() || !it->is_string()) return {};
  std::string error = it->get<std::string>();
  // The size counts bytes, so UTF-8 text with accented letters reaches the 500 sooner than its
  // letter count suggests. A text too long is dropped, not cut.
  if (error.size() > kLongest || error.find("://") != std::string::npos) return {};
  return error;
}

}  // namespace

// The base class is initialised first, so what() gets its copy of the detail, with the kind in
// front, before the text is moved into detail_.
ServiceError::ServiceError(ServiceErrorKind kind, std::string detail, int status,
                           std::optional<int> retryAfterSeconds)
    : std::runtime_error(kindName(kind) + ": " + detail),
      kind_(kind),
      detail_(std::move(detail)),
      status_(status),
      retryAfterSeconds_(retryAfterSeconds) {}

ServiceError ServiceError::fromHttpError(const HttpError& error) {
  switch (error.failure()) {
    case HttpFailure::status: {
      ServiceError refusal(ServiceErrorKind::status,
                           "The service answered with status " + std::to_string(error.status()) +
                               ".",
                           error.status(),
                           parseRetryAfter(error.header("Retry-After").toStdString()));
      refusal.setServiceSentence(sentenceOf(error.body()));
      return refusal;
    }
    case HttpFailure::timedOut:
      return ServiceError(ServiceErrorKind::timedOut, "The service did not answer in time.");
    case HttpFailure::tls:
      return ServiceError(ServiceErrorKind::unreachable,
                          "The secure connection to the service failed.");
    case HttpFailure::redirectRefused:
      return ServiceError(ServiceErrorKind::unreachable,
                          "The service sent the request to another address; nothing was sent "
                          "there.");
    case HttpFailure::invalidUrl:
      return ServiceError(ServiceErrorKind::unreachable, "The service address is not valid.");
    case HttpFailure::tooLarge:
      return ServiceError(ServiceErrorKind::unreadable, jsonx::kTooLargeText);
    case HttpFailure::tooManyRedirects:
      return ServiceError(ServiceErrorKind::unreachable, kTooManyRedirectsText);
    // The one failure whose sentence is built from the transport's reason, so it is handled after
    // the switch, with addresses taken out first.
    case HttpFailure::noAnswer: break;
  }
  const std::string reason = withoutUrl(error.reason());
  return ServiceError(ServiceErrorKind::unreachable,
                      "The service could not be reached" +
                          (reason.empty() ? std::string(".") : " (" + reason + ")."));
}

ServiceError ServiceError::unreadable(const std::string& what) {
  return ServiceError(ServiceErrorKind::unreadable,
                      "The answer could not be read" + (what.empty() ? "." : ": " + what));
}

ServiceError ServiceError::overBound(const jsonx::JsonLimitError& error) {
  return ServiceError(ServiceErrorKind::unreadable, error.what());
}

// Needs no HttpError: the status is set to 401 here, so status() reads as for a refused request.
ServiceError ServiceError::signInEnded() {
  return ServiceError(ServiceErrorKind::signInEnded, "The service no longer accepts the sign-in.",
                      401);
}

std::string kindName(ServiceErrorKind kind) {
  switch (kind) {
    case ServiceErrorKind::status: return "status";
    case ServiceErrorKind::unreachable: return "unreachable";
    case ServiceErrorKind::timedOut: return "timed out";
    case ServiceErrorKind::unreadable: return "unreadable";
    case ServiceErrorKind::signInEnded: return "sign-in ended";
  }
  return "unknown";
}

// The order counts: a ServiceError is copied with its status, sentence and shown line intact, and
// a JsonLimitError keeps its own text. On the last line either would become a plain unreadable
// answer with "The answer could not be read: " in front.
ServiceError serviceErrorOf(const std::exception& error) {
  if (const auto* service = dynamic_cast<const ServiceError*>(&error)) return *service;
  if (const auto* http = dynamic_cast<const HttpError*>(&error)) {
    return ServiceError::fromHttpError(*http);
  }
  if (const auto* bound = dynamic_cast<const jsonx::JsonLimitError*>(&error)) {
    return ServiceError::overBound(*bound);
  }
  return ServiceError::unreadable(error.what());
}

QString ServiceError::shownDetail() const {
  if (shown_) return shown_();
  // The lines this file writes above, read back into their templates.
  const auto t = [](const char* text) { return QCoreApplication::translate("ServiceError", text); };
  const std::string statusLine = "The service answered with status " + std::to_string(status_) + ".";
  const std::string unreached = "The service could not be reached";
  const std::string unread = "The answer could not be read";
  const auto inner = [this](std::size_t from, std::size_t trailing) {
    return QString::fromStdString(detail_.substr(from, detail_.size() - from - trailing));
  };
  switch (kind_) {
    case ServiceErrorKind::status:
      // A caller may build an error of this kind with a detail of its own; only the sentence for
      // this very status is replaced by the template.
      if (detail_ == statusLine) {
        return t(QT_TRANSLATE_NOOP("ServiceError", "The service answered with status %1.")).arg(status_);
      }
      break;
    case ServiceErrorKind::timedOut:
      if (detail_ == "The service did not answer in time.")
        return t(QT_TRANSLATE_NOOP("ServiceError", "The service did not answer in time."));
      break;
    case ServiceErrorKind::unreachable:
      for (const char* fixed : {QT_TRANSLATE_NOOP("ServiceError", "The secure connection to the service failed."),
                                QT_TRANSLATE_NOOP("ServiceError",
                                                  "The service sent the request to another address; "
                                                  "nothing was sent there."),
                                QT_TRANSLATE_NOOP("ServiceError", "The service address is not valid."),
                                QT_TRANSLATE_NOOP("ServiceError", "The service could not be reached.")}) {
        if (detail_ == fixed) return t(fixed);
      }
      // The four extra characters are the opening " (" and the closing ").", so more than four
      // means a reason stands between. "The service could not be reached (Connection refused)."
      // has 54 characters and the prefix 32, so inner(34, 2) takes the 18 of "Connection refused".
      if (detail_.rfind(unreached + " (", 0) == 0 && detail_.size() > unreached.size() + 4 &&
          detail_.compare(detail_.size() - 2, 2, ").") == 0) {
        return t(QT_TRANSLATE_NOOP("ServiceError", "The service could not be reached (%1)."))
            .arg(inner(unreached.size() + 2, 2));
      }
      break;
    case ServiceErrorKind::unreadable:
      if (detail_ == unread + ".") return t(QT_TRANSLATE_NOOP("ServiceError", "The answer could not be read."));
      // Only the sentence in front is translated; the reader's own words after the colon are put
      // in as they are.
      if (detail_.rfind(unread + ": ", 0) == 0) {
        return t(QT_TRANSLATE_NOOP("ServiceError", "The answer could not be read: %1"))
            .arg(inner(unread.size() + 2, 0));
      }
      break;
    case ServiceErrorKind::signInEnded:
      if (detail_ == "The service no longer accepts the sign-in.")
        return t(QT_TRANSLATE_NOOP("ServiceError", "The service no longer accepts the sign-in."));
      break;
  }
  return QString::fromStdString(detail_);
}
