#pragma once

#include <QMainWindow>
#include <string>

#include "services/web_context.h"

// The application shell: the main window "Provider Search" whose first page is the login
// screen.
class MyApp : public QMainWindow {
  Q_OBJECT
 public:
  MyApp(PackageInfo packageInfo, std::string host, QWidget* parent = nullptr);

  const PackageInfo packageInfo;
  const std::string host;

 private:
  void build();
};
