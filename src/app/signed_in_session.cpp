#include "app/signed_in_session.h"

#include <QMainWindow>
#include <exception>

#include "app/navigation.h"
#include "app/standalone_viewer.h"
#include "services/default_profile_images.h"
#include "services/web_context.h"
#include "utilities/app_log.h"

namespace {

class SignedInSession final : public SessionModule {
 public:
  QCoro::Task<std::optional<std::string>> signInFromLoginForm(std::string email,
                                                              std::string password) override {
    co_await loadProfileImagesOnce();
    const SignInResult result =
        co_await webContext().signInFromLoginForm(std::move(email), std::move(password));
    if (result.ok()) co_return std::nullopt;
    co_return result.message();
  }

  void launchDashboard(QWidget* screenContext) override { ::launchDashboard(screenContext); }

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
    profileImagesLoaded_ = true;
    try {
      co_await defaultProfileImages().loadDefaultProfileImages();
    } catch (const std::exception& e) {
      clog.exceptionError(std::string("Error initializing web context: ") + e.what(), e);
    }
  }

  bool profileImagesLoaded_ = false;
};

}  // namespace

SessionModule& signedInSession() {
  static SignedInSession session;
  return session;
}
