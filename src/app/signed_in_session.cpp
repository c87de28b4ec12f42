#include "app/signed_in_session.h"

#include <QMainWindow>
#include <exception>

#include "app/navigation.h"
#include "app/standalone_viewer.h"
#include "services/default_profile_images.h"
#include "services/service_error.h"
#include "services/web_context.h"
#include "utilities/app_log.h"

namespace {

class SignedInSession final : public SessionModule {
 public:
  QCoro::Task<std::optional<SignInFailure>> signInFromLoginForm(std::string email,
                                                                std::string password) override {
    co_await loadProfileImagesOnce();
    listenForEndedSignIn();
    const SignInResult result =
        co_await webContext().signInFromLoginForm(std::move(email), std::move(password));
    if (result.ok()) co_return std::nullopt;
    co_return SignInFailure{result.message(), result.withoutAnswer()};
  }

  QCoro::Task<std::optional<LoadFailure>> loadPatientContext() override {
    try {
      co_await webContext().loadPatientContext();
      co_return std::nullopt;
    } catch (const std::exception& e) {
      const ServiceError error = serviceErrorOf(e);
      clog.error("Patient record could not be loaded: " + std::string(error.what()));
      co_return LoadFailure{"Your patient record could not be loaded.", error.detail()};
    }
  }

  void launchDashboard(QWidget* screenContext) override {
    // The login screen has loaded the patient context just before.
    ::launchDashboard(screenContext, true);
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
    profileImagesLoaded_ = true;
    try {
      co_await defaultProfileImages().loadDefaultProfileImages();
    } catch (const std::exception& e) {
      clog.exceptionError(std::string("Error initializing web context: ") + e.what(), e);
    }
  }

  // Once per run: a sign-in the service refuses to renew takes the patient back to the
  // login screen (queued: the request that found out is still unwinding).
  void listenForEndedSignIn() {
    if (listening_) return;
    listening_ = true;
    QObject::connect(&webContext().session(), &SessionEvents::signInEnded,
                     &webContext().session(), [] { endSignIn(); }, Qt::QueuedConnection);
  }

  bool profileImagesLoaded_ = false;
  bool listening_ = false;
};

}  // namespace

SessionModule& signedInSession() {
  static SignedInSession session;
  return session;
}
