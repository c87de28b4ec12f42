#include "app/my_app.h"

#include <QLabel>

MyApp::MyApp(PackageInfo info, std::string hostUrl, QWidget* parent)
    : QMainWindow(parent), packageInfo(std::move(info)), host(std::move(hostUrl)) {
  build();
}

void MyApp::build() {
  webContext().packageInfoValue = packageInfo;
  serviceBaseUrl = host;
  webContext().profileImageType = ProfileImageType::square;
  setWindowTitle(QStringLiteral("Provider Search"));
  resize(1024, 768);
  setCentralWidget(new QLabel(QStringLiteral("Provider Search"), this));
}
