/*
 * Implements the shell's session interface on top of the shared web context. A sign-in attempt
 * records its result and e-mail; after a failure these decide whether the offline copy may be
 * read. A copy that was read is kept for the call that opens it, and a new attempt or query drops
 * it. The order therefore matters: sign in, ask for the offer, then open it.
 */
#include "app/signed_in_session.h"

#include <QMainWindow>
#include <exception>

#include "app/navigation.h"
#include "app/offline_copy.h"
#include "app/standalone_viewer.h"
#include "services/default_profile_images.h"
#include "services/snapshot_store.h"
#include "services/web_context.h"
#include "utilities/app_log.h"

namespace {

class SignedInSession final : public SessionModule {
 public:
  QCoro::Task<std::optional<std::string>> signInFromLoginForm(std::string email,
                                                              std::string password) override {
    co_await loadProfileImagesOnce();
    // Drops a copy offered after an earlier attempt, so it cannot be opened following this one.
    offered_.reset();
    // Copied here because the next line moves `email` away.
    lastEmail_ = email;
    lastSignIn_ = co_await webContext().signInFromLoginForm(std::move(email), std::move(password));
    if (lastSignIn_.ok()) co_return std::nullopt;
    co_return lastSignIn_.message();
  }

  void launchDashboard(QWidget* screenContext) override { ::launchDashboard(screenContext); }

  QCoro::Task<bool> offlineCopyOffered() override {
    offered_.reset();
    WebContext& context = webContext();
    // Only the stored sign-in of the account in the form opens its copy.
    if (!lastSignIn_.serviceUnreachable() || !context.refreshToken.tokenValue ||
        !context.namesTokenAccount(lastEmail_)) {
      co_return false;
    }
    // A failed read is only logged and counts as no offer: the reset above left `offered_` empty,
    // so the answer is false.
    try {
      offered_ = co_await context.readOfflineCopy();
    } catch (const std::exception& e) {
      clog.exceptionError("Error reading the offline copy", e);
    }
    co_return offered_.has_value();
  }

  QCoro::Task<std::optional<std::string>> openOfflineCopy(QWidget* screenContext) override {
    if (!offered_) co_return std::string("The offline copy is no longer available");
    try {
      ::openOfflineCopy(screenContext, *offered_);
    } catch (const std::exception& e) {
      clog.exceptionError("Error opening the offline copy", e);
      co_return std::string("The offline copy could not be opened");
    }
    co_return std::nullopt;
  }

  std::unique_ptr<QMainWindow> openJsonViewer(const QString& path, bool exitAfterFirstPaint,
                                              QString* error) override {
    std::unique_ptr<StandaloneJsonWindow> window = StandaloneJsonWindow::open(path, error);
    if (window) window->reportFirstPaint(exitAfterFirstPaint);
    return window;
  }

 private:
  // The cards' stand-in pictures, read once before the first screen that shows cards.
  QCoro::Task<void> loadProfileImagesOnce() {
    if (profileImagesLoaded_) co_return;
    // Set before the await, so a second sign-in that starts meanwhile does not load the pictures
    // again. A failed load is not repeated either.
    profileImagesLoaded_ = true;
    try {
      co_await defaultProfileImages().loadDefaultProfileImages();
    } catch (const std::exception& e) {
      clog.exceptionError(std::string("Error initializing web context: ") + e.what(), e);
    }
  }

  bool profileImagesLoaded_ = false;
  SignInResult lastSignIn_;
  std::string lastEmail_;
  std::optional<OfflineSnapshot> offered_;
};

}  // namespace

SessionModule& signedInSession() {
  static SignedInSession session;
  return session;
}
