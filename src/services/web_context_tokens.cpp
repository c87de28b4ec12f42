// The stored sign-in of the context: it needs the token store (QtKeychain), so it lives with
// the service clients rather than with the context's data, which the login screen uses.

#include "services/web_context.h"

#include <QUrl>

#include "services/credential_store.h"
#include "services/http_client.h"
#include "utilities/app_log.h"

namespace {

// Entries kept beside the two tokens.
const char* const kTokenHostKey = "tokenHost";
const char* const kTokenAccountKey = "tokenAccount";

std::string serviceOrigin() {
  return originOf(QUrl(QString::fromStdString(serviceBaseUrl))).toStdString();
}

}  // namespace

CredentialStore& WebContext::credentialStore() {
  if (!credentialStore_) credentialStore_ = std::make_shared<KeychainCredentialStore>();
  return *credentialStore_;
}

void WebContext::setCredentialStore(std::shared_ptr<CredentialStore> store) {
  credentialStore_ = std::move(store);
}

QCoro::Task<void> WebContext::saveTokensToPreferences() {
  co_await bearerToken.saveStoredToken(credentialStore());
  co_await refreshToken.saveStoredToken(credentialStore());
  co_await credentialStore().write(kTokenHostKey, serviceOrigin());
  if (tokenAccount) {
    co_await credentialStore().write(kTokenAccountKey, *tokenAccount);
  } else {
    co_await credentialStore().remove(kTokenAccountKey);
  }
}

QCoro::Task<void> WebContext::loadTokensFromPreferences() {
  co_await bearerToken.loadStoredToken(credentialStore());
  co_await refreshToken.loadStoredToken(credentialStore());
  const std::optional<std::string> host = co_await credentialStore().read(kTokenHostKey);
  tokenAccount = co_await credentialStore().read(kTokenAccountKey);
  if (!bearerToken.tokenValue && !refreshToken.tokenValue) co_return;
  if (host == serviceOrigin()) co_return;
  // Tokens are sent only to the service that issued them.
  clog.warning("Stored sign-in of " + host.value_or("an unknown service") +
               " ignored and removed: this run uses " + serviceOrigin());
  co_await clearTokensFromPreferences();
}

QCoro::Task<void> WebContext::clearTokensFromPreferences() {
  co_await bearerToken.clearStoredToken(credentialStore());
  co_await refreshToken.clearStoredToken(credentialStore());
  co_await credentialStore().remove(kTokenHostKey);
  co_await credentialStore().remove(kTokenAccountKey);
  tokenAccount.reset();
  // The offline copy opens only with the stored sign-in: without it, it goes too.
  co_await removeOfflineCopy();
}
