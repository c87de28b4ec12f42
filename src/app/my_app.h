#pragma once

#include <QMainWindow>
#include <string>

#include "services/web_context.h"

class Navigator;
class AppLogin;

// The application shell: the main window "Provider Search" holding the page stack whose
// first page is the login screen.
class MyApp : public QMainWindow {
  Q_OBJECT
 public:
  MyApp(PackageInfo packageInfo, std::string host, QWidget* parent = nullptr);
  ~MyApp() override;

  const PackageInfo packageInfo;
  const std::string host;

  Navigator* navigator() const { return navigator_; }
  AppLogin* loginScreen() const { return login_; }
  // The login screen as a page of the stack.
  QWidget* firstPage() const;

 private:
  void build();
  Navigator* navigator_ = nullptr;
  AppLogin* login_ = nullptr;
};
