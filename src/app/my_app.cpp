#include "app/my_app.h"

#include <QCoreApplication>
#include <QApplication>
#include <QIcon>
#include <QPalette>

#include "app/screen_router.h"
#include "shell/navigator.h"
#include "style/fonts.h"
#include "style/language.h"
#include "app/app_shortcuts.h"
#include "style/theme.h"
#include "widgets/accessible_parts.h"
#include "widgets/after_first_paint.h"
#include "widgets/keyboard_access.h"

namespace {

// The program's font and palette. They are set before the window exists: widgets that
// already exist take a new application font only through queued events, after their first
// layout was measured with the toolkit's default font.
QWidget* withApplicationLook(QWidget* parent) {
  installAccessibleParts();
  loadAppFonts();
  QApplication::setFont(robotoFont(14));
  // The toolkit's own palette is the light one of the seed color; the screens apply the
  // program's light and dark roles themselves.
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Highlight, toQColor(NamedColors::brandBlue));
  palette.setColor(QPalette::Link, toQColor(NamedColors::brandBlue));
  QApplication::setPalette(palette);
  return parent;
}

}  // namespace

MyApp::MyApp(PackageInfo info, std::string hostUrl, QWidget* parent)
    : QMainWindow(withApplicationLook(parent)),
      packageInfo(std::move(info)),
      host(std::move(hostUrl)) {
  build();
}

QWidget* MyApp::firstPage() const { return navigator_->pageAt(0); }

MyApp::~MyApp() {
  if (Navigator::root() == navigator_) Navigator::setRoot(nullptr);
}

void MyApp::build() {
  webContext().packageInfoValue = packageInfo;
  setServiceBaseUrl(host);
  webContext().profileImageType = ProfileImageType::square;
  setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  onLanguageChange(this, [this] { setWindowTitle(QCoreApplication::translate("MyApp", "Provider Search")); });
  resize(1024, 768);
  installScreenRouter();
  navigator_ = new Navigator(this);
  Navigator::setRoot(navigator_);
  login_ = pushLoginScreen(navigator_, packageInfo);
  setCentralWidget(navigator_);
  installKeyboardAccess();
  new AppShortcuts(this, navigator_);
  // The same drawing is installed as the menu entry's icon. Reading it loads the SVG icon
  // engine, which the first frame does not need.
  afterFirstPaint(this, [this] {
    setWindowIcon(QIcon(QStringLiteral(":/assets/svg/app-icon.svg")));
  });
}
