/*
 * Shows a title bar above a turning arc and a message, the last two centered by equal stretches.
 * The arc animates itself: showing it starts a timer, each tick advances the angle and asks for a
 * repaint, and hiding it stops the timer. Colors come from LoadingScreen::applyColors, registered
 * with onThemeChange.
 */
#include "widgets/loading_screen.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "style/theme.h"
#include "widgets/app_bar.h"

CircularProgressIndicator::CircularProgressIndicator(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("progressIndicator"));
  setAccessibleName(QCoreApplication::translate("LoadingScreen", "Loading"));
  setFixedSize(36, 36);
}

void CircularProgressIndicator::setColor(const QColor& color) {
  color_ = color;
  update();
}

void CircularProgressIndicator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(color_, 4);
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  // The inset leaves a 28 x 28 box in the 36 x 36 widget, so the 4 wide pen, centered on its edge,
  // is not clipped.
  const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
  // Qt counts arcs in sixteenths of a degree, counterclockwise; the minus sign makes the arc turn
  // clockwise, with a quarter left open.
  painter.drawArc(box, -angle_ * 16, 270 * 16);
}

void CircularProgressIndicator::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_) return;
  // Thirty ticks of 12 degrees make a full turn, about 0.9 seconds at 30 ms each.
  angle_ = (angle_ + 12) % 360;
  update();
}

void CircularProgressIndicator::showEvent(QShowEvent*) {
  if (!timer_) timer_ = startTimer(30);
}

// Zero marks "no timer", which lets showEvent start a new one.
void CircularProgressIndicator::hideEvent(QHideEvent*) {
  if (timer_) killTimer(timer_);
  timer_ = 0;
}

LoadingScreen::LoadingScreen(const QString& message, const QString& title, QWidget* parent)
    : QWidget(parent),
      appBar_(new AppBar(title)),
      progress_(new CircularProgressIndicator),
      message_(new QLabel(message)) {
  setObjectName(QStringLiteral("loadingScreen"));
  setAccessibleName(message);
  message_->setObjectName(QStringLiteral("loadingMessage"));
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(appBar_);
  layout->addStretch(1);
  layout->addWidget(progress_, 0, Qt::AlignHCenter);
  layout->addSpacing(20);
  layout->addWidget(message_);
  layout->addStretch(1);
  onThemeChange(this, [this] { applyColors(); });
}

QString LoadingScreen::message() const { return message_->text(); }
QString LoadingScreen::title() const { return appBar_->title(); }

void LoadingScreen::applyColors() {
  const AppColors colors = AppConfig::colors();
  fillBackground(this, colors.screenBackground);
  progress_->setColor(toQColor(colors.bodyText));
  applyTextStyle(message_, colors.bodyTextStyle());
}
