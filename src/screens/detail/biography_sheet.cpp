/*
 * Shows a biography in a panel at the right edge of a widget that covers its whole screen.
 * render() passes the stored HTML through biographyDocument() and hands the result to the text
 * view; it runs from the theme callback, because the colours are written into the HTML itself.
 * open() parks the panel beyond the right edge and animates it in, and the ways of dismissing it
 * meet in close(). An event filter on the screen keeps the sheet at the screen's size.
 */
#include "screens/detail/biography_sheet.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/platform_interfaces.h"
#include "screens/detail/bio_html.h"
#include "style/fonts.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "utilities/extensions.h"
#include "widgets/snackbar.h"

namespace {

constexpr Argb kBarrierGrey = 0xFFBDBDBD;  // grey 400, shown at 0.6 opacity
constexpr double kBarrierOpacity = 0.6;


// Called back for the elements of the rebuilt biography. The colours are read on each call, so a
// new render() after a theme switch picks up the new ones; an empty map adds no style. The log
// line is cut to 300 characters.
BioStyles biographyStyle(const BioElement& element) {
  clog.info("element: " + element.html.substr(0, 300));
  const AppColors colors = AppConfig::colors();
  if (element.tag == "div" && element.className == "bioBody") {
    return {{"background-color", toHex(colors.screenBackground)}, {"color", toHex(colors.bodyText)}};
  }
  if (element.tag == "a") {
    return {{"color", toHex(colors.linkText)},
            {"text-decoration-color", toHex(colors.linkText)},
            {"text-decoration", "underline"}};
  }
  if (element.tag == "li") return {{"color", toHex(colors.bodyText)}};
  return {};
}

}  // namespace

BiographyBrowser::BiographyBrowser(QWidget* parent) : QTextBrowser(parent) {
  setObjectName(QStringLiteral("biographyView"));
  // With openLinks on, a click would make the view navigate to the target and replace the
  // biography; off, anchorClicked is still emitted and openLink() decides.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  setFrameShape(QFrame::NoFrame);
  setTextInteractionFlags(Qt::TextBrowserInteraction);
  setAccessibleName(QCoreApplication::translate("BiographySheet", "Biography"));
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { openLink(url); });
}

// Does not call the base class, which would read local files and Qt resources for the names in the
// document.
QVariant BiographyBrowser::loadResource(int type, const QUrl& name) {
  // Nothing of the biography is fetched: no images, style sheets or files.
  clog.warning("Biography resource blocked: " + name.toString().toStdString() + " (type " +
               std::to_string(type) + ")");
  return {};
}

// The checks run from left to right and stop at the first failure, so the launcher is not asked
// about a target that isSafeBiographyLink() refuses. Refusal and a failed launch end alike: a log
// line, a snackbar and false.
bool BiographyBrowser::openLink(const QUrl& url) {
  const QString text = url.toString();
  UrlLauncher& launcher = UrlLauncher::instance();
  if (isSafeBiographyLink(text.toStdString()) && launcher.canLaunch(url) && launcher.launch(url)) {
    return true;
  }
  clog.warning("Biography link not opened: " + text.toStdString());
  showSnackbar(this, QCoreApplication::translate("BiographySheet", "Unable to open %1").arg(text).toStdString());
  return false;
}

// `screen` must not be null: it is the parent, gives the first geometry and gets the event filter.
// The HTML is kept as received and sanitized anew in each render().
BiographySheet::BiographySheet(QWidget* screen, std::string title, std::string bioHtml)
    : QWidget(screen), bio_(std::move(bioHtml)) {
  setObjectName(QStringLiteral("biographySheet"));
  setAccessibleName(QString::fromStdString(title));
  setFocusPolicy(Qt::StrongFocus);
  panel_ = new QWidget(this);
  panel_->setObjectName(QStringLiteral("biographyPanel"));
  panel_->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(panel_);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(6);
  auto* header = new QHBoxLayout;
  auto* heading = new QLabel(QString::fromStdString(title));
  heading->setObjectName(QStringLiteral("biographyTitle"));
  // A title containing markup characters is shown literally; QLabel's default would guess the
  // format.
  heading->setTextFormat(Qt::PlainText);
  close_ = new QToolButton;
  close_->setObjectName(QStringLiteral("biographyClose"));
  close_->setAccessibleName(QCoreApplication::translate("BiographySheet", "Close"));
  close_->setAccessibleDescription(QCoreApplication::translate("BiographySheet", "Closes the biography"));
  close_->setToolTip(QCoreApplication::translate("BiographySheet", "Close"));
  close_->setAutoRaise(true);
  close_->setFocusPolicy(Qt::StrongFocus);
  header->addWidget(heading, 1);
  header->addWidget(close_);
  column->addLayout(header);
  browser_ = new BiographyBrowser;
  column->addWidget(browser_, 1);
  connect(close_, &QToolButton::clicked, this, &BiographySheet::close);
  browser_->installEventFilter(this);
  screen->installEventFilter(this);
  setGeometry(screen->rect());
  onThemeChange(this, [this, heading] {
    const AppColors colors = AppConfig::colors();
    QPalette palette = panel_->palette();
    palette.setColor(QPalette::Window, toQColor(colors.screenBackground));
    palette.setColor(QPalette::Base, toQColor(colors.screenBackground));
    palette.setColor(QPalette::Text, toQColor(colors.bodyText));
    panel_->setPalette(palette);
    browser_->setPalette(palette);
    TextStyle style = colors.bodyTextStyle();
    style.weight = 700;
    style.size = 16;
    applyTextStyle(heading, style);
    close_->setIcon(materialIcon(MaterialIcon::close, toQColor(colors.bodyText), 20));
    render();
    update();
  });
  // Hidden explicitly, or the sheet would appear together with its parent.
  hide();
}

void BiographySheet::render() {
  document_ = QString::fromStdString(biographyDocument(bio_, biographyStyle));
  browser_->setHtml(document_);
}

// Takes 85 % of the width, between 240 and 480: 1000 gives 480, 400 gives 340, 250 gives 240 (not
// 212). On a screen of 200 the lower bound drops to 200, so the panel never exceeds the sheet.
int BiographySheet::panelWidth() const {
  return std::clamp(width() * 85 / 100, std::min(width(), 240), 480);
}

void BiographySheet::placePanel(bool shown) {
  const int w = panelWidth();
  panel_->setGeometry(shown ? width() - w : width(), 0, w, height());
}

// The geometry is refreshed before placePanel(), which computes from width(). The animation moves
// just the position, so the panel's size has to be set beforehand.
void BiographySheet::open() {
  clog.info("Read more tapped - Viewing bioHTML");
  if (parentWidget()) setGeometry(parentWidget()->rect());
  placePanel(false);
  show();
  raise();
  auto* animation = new QPropertyAnimation(panel_, "pos", this);
  animation->setDuration(220);
  animation->setStartValue(QPoint(width(), 0));
  animation->setEndValue(QPoint(width() - panelWidth(), 0));
  animation->setEasingCurve(QEasingCurve::OutCubic);
  animation_ = animation;
  // The animation deletes itself once stopped; the QPointer animation_ then becomes null, so
  // close() and eventFilter() can test it.
  animation->start(QAbstractAnimation::DeleteWhenStopped);
  browser_->setFocus();
}

// Replaces QWidget::close() here, so no close event is sent. The visibility test keeps a second
// call from emitting closed() again.
void BiographySheet::close() {
  if (!isVisible()) return;
  if (animation_) animation_->stop();
  hide();
  emit closed();
}

void BiographySheet::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor barrier = toQColor(kBarrierGrey);
  barrier.setAlphaF(kBarrierOpacity);
  painter.fillRect(rect(), barrier);
}

// Presses the panel leaves unhandled, such as on its margins, also propagate here; the geometry
// test keeps them from closing the sheet.
void BiographySheet::mousePressEvent(QMouseEvent* event) {
  if (!panel_->geometry().contains(event->position().toPoint())) {
    close();
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void BiographySheet::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

// The browser has the focus after open(), so its Escape is caught here before the text view sees
// it. On a resize the animation is stopped first, as it would go on moving the panel towards the
// old end position.
bool BiographySheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    if (animation_) animation_->stop();
    placePanel(true);
  } else if (watched == browser_ && event->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    close();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
