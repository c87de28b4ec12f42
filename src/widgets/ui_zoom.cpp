/*
 * Changes the scale of the whole interface while it runs. The buttons of ZoomControl go through
 * changeZoom, which has UiZoom apply the percentage, then stores it in the preferences and shows a
 * notice. UiZoom changes Qt's global factor, fits the open windows to it and emits changed, from
 * which the control refreshes its text and buttons. Calling setPercent directly applies a zoom
 * without saving it.
 */
#include "widgets/ui_zoom.h"

#include <QCoreApplication>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "services/web_context.h"
#include "style/language.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "widgets/snackbar.h"

// QtGui's setter of the factor QT_SCALE_FACTOR gives at start. Qt offers no public way to
// change it while windows are open; this exported one is what its own scaling uses.
class Q_GUI_EXPORT QHighDpiScaling {
 public:
  // Only the one function used is declared. Name and signature have to match the symbol QtGui
  // exports or the program does not link, and including Qt's private header for this class here
  // would define it twice.
  static void setGlobalFactor(qreal factor);
};

namespace {

// Holds the previous message handler only while setPercent changes the factor; it is null
// otherwise.
QtMessageHandler forwardedHandler = nullptr;

// Qt warns on every change while windows exist; the windows are brought to the new factor
// right after, so the warning says nothing the patient or a developer can act on.
void quietScalingWarning(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("QHighDpiScaling::"))) return;
  if (forwardedHandler) forwardedHandler(type, context, message);
}

double desktopScaleFactor() {
  bool ok = false;
  const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
  // An unset, non-numeric, zero or negative value counts as 1.0.
  return ok && factor > 0 ? factor : 1.0;
}

}  // namespace

UiZoom& UiZoom::instance() {
  // Not deleted, so widgets destroyed late during exit can still reach it.
  static UiZoom* zoom = new UiZoom;
  return *zoom;
}

UiZoom::UiZoom() : desktopFactor_(desktopScaleFactor()) {}

// Rounds to the nearest step counted from minPercent, then limits the result. With a minimum of 50
// and a step of 10, for example, 87 is 3.7 steps, rounded to 4, giving 90. The cast avoids integer
// division, which would cut off the fraction before rounding.
int UiZoom::clamped(int percent) {
  const int steps = static_cast<int>(
      std::lround(static_cast<double>(percent - minPercent) / stepPercent));
  return std::clamp(minPercent + steps * stepPercent, minPercent, maxPercent);
}

bool UiZoom::setPercent(int percent) {
  percent = clamped(percent);
  // Compared after rounding and limiting, so a request beyond the limit already reached returns
  // false and changes nothing.
  if (percent == percent_) return false;
  percent_ = percent;
  // Each window's size on the desktop, in device pixels, before the factor changes.
  struct Kept {
    QWidget* window;
    QSize devicePixels;
  };
  std::vector<Kept> kept;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->windowHandle()) {
      // Multiplied by the old ratio, so this must be read before the factor changes. A window 1000
      // wide at ratio 1 keeps 1000 device pixels and becomes 800 logical pixels at ratio 1.25.
      kept.push_back({widget, widget->size() * widget->devicePixelRatioF()});
    }
  }
  // The filter is installed for this one call only, and the previous handler is put back right
  // after it.
  forwardedHandler = qInstallMessageHandler(quietScalingWarning);
  // The zoom multiplies the factor given at start: 1.5 with 120 percent gives 1.8.
  QHighDpiScaling::setGlobalFactor(desktopFactor_ * percent_ / 100.0);
  qInstallMessageHandler(forwardedHandler);
  forwardedHandler = nullptr;
  for (const Kept& window : kept) {
    // The same place on the desktop, now fewer logical pixels: the layouts reflow.
    const double ratio = window.window->devicePixelRatioF();
    window.window->resize(QSize(static_cast<int>(std::lround(window.devicePixels.width() / ratio)),
                                static_cast<int>(std::lround(window.devicePixels.height() / ratio))));
    window.window->update();
    // Once the layouts have taken the new factor: a minimum size of the old layout may have
    // held the window wider than its place on the desktop. A size given in between wins.
    QTimer::singleShot(0, window.window, [target = QPointer<QWidget>(window.window),
                                          devicePixels = window.devicePixels,
                                          held = window.window->size()] {
      if (!target || target->size() != held) return;
      const double now = target->devicePixelRatioF();
      const QSize wanted(static_cast<int>(std::lround(devicePixels.width() / now)),
                         static_cast<int>(std::lround(devicePixels.height() / now)));
      if (held != wanted) target->resize(wanted);
    });
  }
  clog.info("Zoom set to " + std::to_string(percent_) + "%");
  // Emitted after the windows are resized, so listeners find the new percentage and factor in
  // place.
  emit changed(percent_);
  return true;
}

ZoomControl::ZoomControl(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("zoomControl"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 4, 16, 4);
  row->setSpacing(8);
  label_ = new QLabel;
  label_->setObjectName(QStringLiteral("zoomValue"));
  out_ = new QPushButton(QStringLiteral("\u2212"));
  out_->setObjectName(QStringLiteral("zoomOut"));
  out_->setAccessibleName(QCoreApplication::translate("UiZoom", "Zoom out"));
  out_->setToolTip(QCoreApplication::translate("UiZoom", "Zoom out (Ctrl+Minus)"));
  in_ = new QPushButton(QStringLiteral("+"));
  in_->setObjectName(QStringLiteral("zoomIn"));
  in_->setAccessibleName(QCoreApplication::translate("UiZoom", "Zoom in"));
  in_->setToolTip(QCoreApplication::translate("UiZoom", "Zoom in (Ctrl+Plus)"));
  for (QPushButton* button : {out_, in_}) {
    button->setFixedSize(40, 36);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCursor(Qt::PointingHandCursor);
  }
  row->addWidget(label_, 1);
  row->addWidget(out_);
  row->addWidget(in_);
  connect(out_, &QPushButton::clicked, this,
          [this] { changeZoom(this, UiZoom::instance().percent() - UiZoom::stepPercent); });
  connect(in_, &QPushButton::clicked, this,
          [this] { changeZoom(this, UiZoom::instance().percent() + UiZoom::stepPercent); });
  connect(&UiZoom::instance(), &UiZoom::changed, this, &ZoomControl::refresh);
  // Texts already set do not translate themselves, so they are set again here. They repeat the
  // ones above, and a change to one belongs in both places.
  connect(&LanguageNotifier::instance(), &LanguageNotifier::changed, this, [this] {
    out_->setAccessibleName(QCoreApplication::translate("UiZoom", "Zoom out"));
    out_->setToolTip(QCoreApplication::translate("UiZoom", "Zoom out (Ctrl+Minus)"));
    in_->setAccessibleName(QCoreApplication::translate("UiZoom", "Zoom in"));
    in_->setToolTip(QCoreApplication::translate("UiZoom", "Zoom in (Ctrl+Plus)"));
    refresh();
  });
  onThemeChange(this, [this] {
    const AppColors colors = AppConfig::colors();
    applyTextStyle(label_, TextStyle{colors.bodyText, 14, 700, false, "", false});
    for (QPushButton* button : {out_, in_}) {
      button->setStyleSheet(
          QStringLiteral("QPushButton { color: %1; background: transparent; border: 2px solid %1;"
                         " border-radius: 6px; font-size: 18px; font-weight: 700; }"
                         " QPushButton:focus, QPushButton:hover { background: %2; }"
                         " QPushButton:disabled { color: %3; border-color: %3; }")
              .arg(cssColor(colors.bodyText), cssColor(colors.sectionHeadingBackground),
                   cssColor(colors.mutedText)));
    }
  });
  // The changed signal comes only with a later change, so the first value is filled in here.
  refresh();
}

void ZoomControl::refresh() {
  const int percent = UiZoom::instance().percent();
  const QString text = QCoreApplication::translate("UiZoom", "Zoom: %1%").arg(percent);
  label_->setText(text);
  label_->setAccessibleName(text);
  setAccessibleName(text);
  // At a limit the matching button is disabled, as a further step would have no effect.
  out_->setEnabled(percent > UiZoom::minPercent);
  in_->setEnabled(percent < UiZoom::maxPercent);
  out_->setAccessibleDescription(text);
  in_->setAccessibleDescription(text);
}

bool changeZoom(QWidget* screenContext, int percent) {
  // Applying the zoom resizes windows and runs the listeners of changed, which might destroy this
  // widget; the pointer then becomes null and the notice is skipped.
  QPointer<QWidget> context(screenContext);
  if (!UiZoom::instance().setPercent(percent)) return false;
  WebContext& web = webContext();
  // Stores the percentage in effect, which rounding and limits may have moved away from the
  // argument.
  web.preferences.setZoomPercent(UiZoom::instance().percent());
  // Nobody awaits this task, so it has to catch its own exceptions, and a failed save is only
  // logged while the zoom stays applied. The lambda captures nothing because it is gone before a
  // suspended coroutine resumes.
  []() -> QCoro::Task<void> {
    try {
      co_await webContext().saveAppPreferences();
    } catch (const std::exception& e) {
      clog.exceptionError("Error saving the zoom", e);
    }
  }();
  if (context) {
    // The 1500 is raised to the reading time: "Zoom: 120%" is two words, so it shows for 2120 ms.
    // Each new percentage is a different text and replaces the previous bar.
    showNotice(context, QCoreApplication::translate("UiZoom", "Zoom: %1%").arg(UiZoom::instance().percent()).toStdString(), 1500,
               AppConfig::colors().actionButtonBackground);
  }
  return true;
}
