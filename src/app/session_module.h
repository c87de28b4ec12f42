#pragma once

// The signed-in part of the program (the service clients, the screens after the login, the
// JSON viewer and the libraries they need) is a module loaded on first use, so that the
// login screen's first frame does not wait for it. The shell reaches it only through here.

#include <qcoro/qcorotask.h>
#include <QString>
#include <memory>
#include <optional>
#include <string>

class QMainWindow;
class QWidget;

class SessionModule {
 public:
  virtual ~SessionModule() = default;
  // The Login button: signs in with the form's fields. The message to show when it fails,
  // nothing when signed in.
  virtual QCoro::Task<std::optional<std::string>> signInFromLoginForm(std::string email,
                                                                      std::string password) = 0;
  // Pushes the patient dashboard over the caller's page (throws like launchDashboard).
  virtual void launchDashboard(QWidget* screenContext) = 0;
  // After a failed sign-in: true when the service could not be reached and an offline copy
  // of the stored sign-in's account can be opened.
  virtual QCoro::Task<bool> offlineCopyOffered() = 0;
  // Pushes the dashboard, read-only, from the offered offline copy. The message to show when
  // it cannot be opened, nothing when shown.
  virtual QCoro::Task<std::optional<std::string>> openOfflineCopy(QWidget* screenContext) = 0;
  // The standalone JSON viewer on a file; it prints the milliseconds to its first frame and
  // quits then when `exitAfterFirstPaint` is set. Null (with `error` set) when the file
  // cannot be read.
  virtual std::unique_ptr<QMainWindow> openJsonViewer(const QString& path, bool exitAfterFirstPaint,
                                                      QString* error) = 0;
};

// Programs that link the screens in (the tests, the benchmarks) hand them over here; the
// registered instance is used instead of loading the module.
void registerSessionModule(SessionModule& (*instance)());

// The registered instance, or else the module installed with the program, loaded once.
// Throws std::runtime_error naming the file and the reason when it cannot be loaded.
SessionModule& sessionModule();
