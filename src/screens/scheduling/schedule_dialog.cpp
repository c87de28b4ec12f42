/*
 * Runs one booking or move and shows it on two pages of a stacked layout. The constructor copies
 * the texts of the choice, builds the progress page and starts runSave; when the awaited save
 * returns, runSave keeps the result, sets done_ and swaps in the page that finishedContent builds
 * from it. done_ decides what a click beside the dialog does: before it is set outsideClicked
 * shows a note, afterwards it closes. A layer in the page's window catches those clicks, and the
 * show, hide and resize handlers keep it in step with the dialog.
 */
#include "screens/scheduling/schedule_dialog.h"

#include "viewmodels/appointment_changes.h"
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "style/fonts.h"
#include "style/language.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "utilities/extensions.h"
#include "widgets/announcement.h"
#include "widgets/round_icon.h"

namespace {

constexpr Argb green = 0xFF4CAF50;
constexpr Argb amber = 0xFFFF6F00;
const auto doorIcon = MaterialIcon::meetingRoom;
const auto unknownIcon = MaterialIcon::helpOutline;

// Plain text keeps a "<" or "&" in a name, an address or a failure reason from being read as
// markup, which QLabel would otherwise detect by itself.
QLabel* text(const QString& value, const TextStyle& style, QWidget* parent = nullptr) {
  auto* label = new QLabel(value, parent);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  applyTextStyle(label, style);
  return label;
}

// Changes its own copy, so one body style can serve the sizes 20, 18 and 14 in turn.
TextStyle sized(TextStyle style, double size) {
  style.size = size;
  return style;
}

// Covers the window under the dialog: takes the page's clicks and reports them.
class OutsideArea : public QWidget {
 public:
  // The parent is the whole window, so the layer can cover everything in it. It stays hidden until
  // the dialog's showEvent sizes and shows it.
  OutsideArea(QWidget* window, std::function<void()> clicked)
      : QWidget(window), clicked_(std::move(clicked)) {
    setObjectName(QStringLiteral("scheduleDialogOutside"));
    setAccessibleName(QCoreApplication::translate("ScheduleDialog", "Outside the dialog"));
    hide();
  }

 protected:
  // Accepting the press makes this widget the receiver of the matching release. A plain QWidget
  // ignores a press, which would then travel on to the window below.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    event->accept();
    if (event->button() == Qt::LeftButton && clicked_) clicked_();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 60));
  }

 private:
  std::function<void()> clicked_;
};

}  // namespace

// Examples: a window 400 wide gives 360 and one of 375 gives 337, the fraction being cut off.
// Exactly 500 still takes the 90 % branch and gives 450, while 501 jumps to 500.
QSize ScheduleDialog::frameSize(int windowWidth) {
  const int width = windowWidth > 500 ? 500 : static_cast<int>(windowWidth * 0.9);
  return {width, 420};
}

// The order of the body matters: the old time and the texts of the choice are stored first because
// progressContent prints them, then the pages are set up, and the save starts last. `selections`
// is read here and no reference to it is kept.
ScheduleDialog::ScheduleDialog(const ScheduleSelections& selections, TextStyle labelStyle,
                               TextStyle valueStyle, SaveFunction save, QWidget* parent,
                               std::optional<PatientAppointment> replacing)
    : QDialog(parent), labelStyle_(labelStyle), valueStyle_(valueStyle) {
  setObjectName(QStringLiteral("ScheduleDialog"));
  setWindowTitle(replacing ? QCoreApplication::translate("ScheduleDialog", "Reschedule Appointment")
                           : QCoreApplication::translate("ScheduleDialog", "Schedule Appointment"));
  // A non-empty oldWhenText_ is also the mark of a move: progressContent and finishedContent test
  // it instead of keeping `replacing`, so it has to be set before either runs.
  if (replacing) {
    oldWhenText_ = QString::fromStdString(appointmentTimeText(*replacing, displayLanguage()));
  }
  // Its name is what it says now: the progress, then the outcome's heading.
  setAccessibleName(replacing ? QCoreApplication::translate("ScheduleDialog", "Rescheduling your appointment")
                              : QCoreApplication::translate("ScheduleDialog", "Scheduling your appointment"));
  // Modal through a layer over the page rather than the toolkit's modality, which would
  // swallow the clicks beside the dialog that close it.
  setModal(false);
  // Without a parent there is no window to cover; scrim_ then stays null, and its users test for
  // that.
  if (parent && parent->window()) {
    scrim_ = new OutsideArea(parent->window(), [this] { outsideClicked(); });
  }
  // A failure while collecting the texts is logged and costs only the texts not yet set. The save
  // is started outside this block, so it runs all the same.
  try {
    // The name record's wholeName is preferred, then the doctor's own wholeName, then an empty
    // text when no doctor is chosen.
    const std::string name = selections.doctor && selections.doctor->name &&
                                     selections.doctor->name->wholeName
                                 ? *selections.doctor->name->wholeName
                                 : (selections.doctor ? selections.doctor->wholeName : "");
    doctorName_ = QString::fromStdString(name);
    doctorLine_ = doctorName_ + QStringLiteral("\n") +
                  QString::fromStdString(selections.specialty
                                             ? selections.specialty->epicSpecialtyName
                                             : "");
    if (selections.location) {
      locationText_ = QString::fromStdString(selections.location->address.toStringMultiline(true));
    }
    if (selections.timeSlot) {
      whenText_ = QString::fromStdString(
          toSchedulingFormat(toPST(selections.timeSlot->utc), displayLanguage()));
    }
    appointmentText_ =
        QString::fromStdString(selections.visitType ? selections.visitType->visitTypeName : "") +
        QStringLiteral("\n") + whenText_;
    if (selections.timeSlot) watchDraft_ = watchDraftFrom(selections, selections.timeSlot->utc);
  } catch (const std::exception& e) {
    clog.exceptionError("Error building ScheduleDialog widget", e);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  stack_ = new QStackedLayout;
  layout->addLayout(stack_);
  stack_->addWidget(progressContent());
  onThemeChange(this, [this] { fillBackground(this, AppConfig::colors().screenBackground); });
  // The filter lets the dialog follow the size of a window it does not own. Qt drops the filter
  // itself when either object is destroyed.
  if (parent && parent->window()) parent->window()->installEventFilter(this);
  // From here on everything the finished page needs must be in place: the task starts at once on
  // the call below, and a save that does not suspend reaches finishedContent before this
  // constructor returns.
  fitToWindow();
  // The one save of this dialog.
  runSave(std::move(save));
}

// `save` is taken by value so that the function and whatever it captured live in the coroutine's
// frame until the awaited task is done.
QCoro::Task<void> ScheduleDialog::runSave(SaveFunction save) {
  ++savesStarted_;
  QPointer<ScheduleDialog> self(this);
  SaveResult result = co_await save();
  // The dialog can be deleted while the save runs. The save itself goes on, but from here on
  // members may be touched only if the dialog still exists.
  if (!self) co_return;
  result_ = result;
  // Set before the page is built, so that a click outside can close the dialog even if building it
  // throws.
  done_ = true;
  try {
    QWidget* finished = finishedContent();
    stack_->addWidget(finished);
    stack_->setCurrentWidget(finished);
    // A hidden dialog cannot take the focus yet; showEvent then does it when the dialog appears.
    if (isVisible()) close_->setFocus(Qt::OtherFocusReason);
    // The outcome is heard once: as the focused Close button's description, or else
    // announced (after the focus moved, which would cut it short).
    QString outcome;
    // Builds heading, then ". " and the reason if the page has one, for example "Appointment not
    // scheduled. " followed by the service's reason. A saved result has no reason label and yields
    // the heading alone.
    for (const char* name : {"scheduleHeadline", "scheduleFailureReason"}) {
      if (auto* label = finished->findChild<QLabel*>(QLatin1String(name))) {
        outcome += (outcome.isEmpty() ? QString() : QStringLiteral(". ")) + label->text();
      }
    }
    if (!close_->hasFocus() || close_->accessibleDescription() != outcome) announce(this, outcome);
  } catch (const std::exception& e) {
    clog.exceptionError("Error building dialogContent widget", e);
  }
  // Emitted even when the page could not be built, so that whoever waits for the save is not left
  // hanging.
  emit saveFinished();
}

// Reads oldWhenText_, whenText_ and doctorName_. For a booking the lines run "Adding your
// appointment", " at" the time, "with" the doctor, "to the doctor's schedule"; for a move the
// first names the old time and the second says " to" the new one.
QWidget* ScheduleDialog::progressContent() {
  const TextStyle body = AppConfig::colors().bodyTextStyle();
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("scheduleProgress"));
  auto* column = new QVBoxLayout(page);
  const bool moving = !oldWhenText_.isEmpty();
  auto* title = text(moving ? QCoreApplication::translate("ScheduleDialog", "Moving your appointment")
                            : QCoreApplication::translate("ScheduleDialog", "Scheduling your appointment"),
                     sized(body, 20));
  title->setContentsMargins(15, 15, 15, 15);
  column->addWidget(title);
  column->addSpacing(20);
  for (const QString& line :
       {moving ? QCoreApplication::translate("ScheduleDialog", "Moving your appointment from %1").arg(oldWhenText_)
               : QCoreApplication::translate("ScheduleDialog", "Adding your appointment"),
        (moving ? QCoreApplication::translate("ScheduleDialog", " to %1")
                : QCoreApplication::translate("ScheduleDialog", " at %1")).arg(whenText_),
        QCoreApplication::translate("ScheduleDialog", "with %1").arg(doctorName_),
        QCoreApplication::translate("ScheduleDialog", "to the doctor's schedule")}) {
    column->addWidget(text(line, sized(body, 14)));
  }
  stillSaving_ = text(QCoreApplication::translate("ScheduleDialog",
                                                  "Your appointment is still being saved. The dialog "
                                                  "closes when you choose Close after it is done."),
                      sized(body, 14));
  stillSaving_->setObjectName(QStringLiteral("stillSaving"));
  stillSaving_->setWordWrap(true);
  stillSaving_->hide();
  column->addWidget(stillSaving_);
  column->addSpacing(80);
  auto* progress = new QProgressBar;
  // An empty range turns the bar into a busy indicator, as the length of a save is not known.
  progress->setRange(0, 0);
  progress->setAccessibleName(QCoreApplication::translate("ScheduleDialog", "Scheduling your appointment"));
  column->addWidget(progress);
  column->addStretch(1);
  return page;
}

// Needs result_ to be set and creates close_, which runSave uses right afterwards. `saved` is
// tested before `outcomeUnknown` throughout, so a saved result shows as saved whatever the other
// flag says.
QWidget* ScheduleDialog::finishedContent() {
  const AppColors colors = AppConfig::colors();
  const TextStyle body = colors.bodyTextStyle();
  auto* page = new QWidget;
  page->setObjectName(result_.saved            ? QStringLiteral("scheduleCompleted")
                      : result_.outcomeUnknown ? QStringLiteral("scheduleUnknown")
                                               : QStringLiteral("scheduleFailed"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(10, 10, 10, 10);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  RoundIconOptions badge;
  badge.icon = result_.saved            ? MaterialIcon::check
               : result_.outcomeUnknown ? unknownIcon
                                        : MaterialIcon::close;
  row->addWidget(new RoundIcon(result_.saved            ? green
                               : result_.outcomeUnknown ? amber
                                                        : NamedColors::red500,
                               result_.saved ? "scheduledIcon" : "notScheduledIcon", badge));
  row->addSpacing(10);
  const bool moving = !oldWhenText_.isEmpty();
  // An unknown outcome has the same heading for a booking and a move, since neither "moved" nor
  // "not moved" could be claimed.
  const QString headline =
      result_.saved && moving  ? QCoreApplication::translate("ScheduleDialog", "Appointment moved")
      : result_.saved          ? QCoreApplication::translate("ScheduleDialog", "Appointment scheduled")
      : result_.outcomeUnknown ? QCoreApplication::translate("ScheduleDialog", "Appointment status unknown")
      : moving                 ? QCoreApplication::translate("ScheduleDialog", "Appointment not moved")
                               : QCoreApplication::translate("ScheduleDialog", "Appointment not scheduled");
  auto* title = text(headline, sized(body, 18));
  title->setObjectName(QStringLiteral("scheduleHeadline"));
  setAccessibleName(headline);
  title->setWordWrap(false);
  row->addWidget(title);
  row->addStretch(1);
  column->addLayout(row);
  if (result_.saved && moving) {
    const QString movedText = QStringLiteral("Moved from %1 to %2").arg(oldWhenText_, whenText_);
    auto* moved = text(movedText, sized(body, 14));
    moved->setObjectName(QStringLiteral("scheduleMovedTimes"));
    moved->setAccessibleName(movedText);
    column->addSpacing(10);
    column->addWidget(moved);
  }
  // The reason is shown for an unknown outcome as well as for a refusal.
  if (!result_.saved) {
    auto* reason = text(QString::fromStdString(result_.reason), sized(body, 14));
    reason->setObjectName(QStringLiteral("scheduleFailureReason"));
    column->addSpacing(10);
    column->addWidget(reason);
  }
  // Unsaved pages use tighter gaps: 10 + 8 + 8 = 26 around the three parts instead of 20 + 20 + 20
  // = 60, which leaves 34 more for the reason in the fixed height.
  column->addSpacing(result_.saved ? 20 : 10);
  const std::pair<QString, QString> parts[] = {{QCoreApplication::translate("ScheduleDialog", "Doctor"), doctorLine_},
                                               {QCoreApplication::translate("ScheduleDialog", "Location"), locationText_},
                                               {QCoreApplication::translate("ScheduleDialog", "Appointment"), appointmentText_}};
  bool first = true;
  for (const auto& [label, value] : parts) {
    if (!first) column->addSpacing(result_.saved ? 20 : 8);
    first = false;
    column->addWidget(text(label, labelStyle_));
    column->addWidget(text(value, valueStyle_));
  }
  if (result_.saved) {
    column->addSpacing(15);
    column->addWidget(
        text(QCoreApplication::translate("ScheduleDialog", "Please arrive 15 minutes before your appointment time"), labelStyle_));
    if (watchDraft_) {
      column->addSpacing(10);
      auto* watchRow = new QHBoxLayout;
      watchRow->addStretch(1);
      watchRow->addWidget(createWatchButton(*watchDraft_, QStringLiteral("dialogWatchButton")));
      watchRow->addStretch(1);
      column->addLayout(watchRow);
    }
  }
  column->addSpacing(20);
  column->addStretch(1);
  // Until this line closeButton() returns null: there is no Close button while the save runs.
  close_ = new QPushButton(QCoreApplication::translate("ScheduleDialog", "Close"));
  close_->setObjectName(QStringLiteral("closeScheduleDialog"));
  close_->setAccessibleName(QCoreApplication::translate("ScheduleDialog", "Close"));
  // For a booking and for an unsaved result this equals the outcome text runSave puts together,
  // including the ". " separator. runSave compares the two to decide whether focusing the button
  // has already spoken the outcome, so change both together.
  close_->setAccessibleDescription(result_.saved && moving
                                       ? QCoreApplication::translate("ScheduleDialog", "%1. Moved from %2 to %3")
                                             .arg(headline, oldWhenText_, whenText_)
                                   : result_.saved ? headline
                                                 : headline + QStringLiteral(". ") +
                                                       QString::fromStdString(result_.reason));
  close_->setIcon(materialIcon(doorIcon, Qt::white, 18));
  close_->setFixedSize(170, 30);
  // Enter closes the finished dialog through this default button.
  close_->setAutoDefault(true);
  close_->setDefault(true);
  close_->setFont(robotoFont(12, 800));
  close_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                       " border-radius: 4px; }"
                                       "QPushButton:focus { border: 2px solid %2; }")
                            .arg(cssColor(colors.accentBackground), cssColor(colors.bodyText)));
  connect(close_, &QPushButton::clicked, this, [this] {
    clog.info("Confirm button pressed");
    accept();
  });
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch(1);
  buttonRow->addWidget(close_);
  buttonRow->addStretch(1);
  column->addLayout(buttonRow);
  return page;
}

// Without a parent the width passed on is 500, which is not above the limit, so the dialog becomes
// 450 by 420.
void ScheduleDialog::fitToWindow() {
  const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
  resize(frameSize(window ? window->width() : 500));
}

// The layer is a child of the window, not of the dialog, and would outlive it. If the window went
// first, the QPointer is null and the delete does nothing.
ScheduleDialog::~ScheduleDialog() { delete scrim_.data(); }

void ScheduleDialog::outsideClicked() {
  if (!done_) {
    clog.info("Click outside the schedule dialog while the save runs");
    if (stillSaving_) {
      stillSaving_->show();
      stillSaving_->setAccessibleName(stillSaving_->text());
    }
    return;
  }
  clog.info("Schedule dialog closed by a click outside");
  reject();
}

// Close, Escape and a click outside all end in a hide, so taking the layer away here frees the
// page in each case.
void ScheduleDialog::hideEvent(QHideEvent* event) {
  if (scrim_) scrim_->hide();
  QDialog::hideEvent(event);
}

// The layer is sized anew on each show, since the window may have changed meanwhile, and raised
// above the window's other children.
void ScheduleDialog::showEvent(QShowEvent* event) {
  if (scrim_) {
    scrim_->setGeometry(scrim_->parentWidget()->rect());
    scrim_->show();
    scrim_->raise();
  }
  QDialog::showEvent(event);
  fitToWindow();
  // Covers a save that finished while the dialog was hidden, when runSave could not give the
  // button the focus.
  if (done_ && close_) close_->setFocus(Qt::OtherFocusReason);
}

bool ScheduleDialog::eventFilter(QObject* watched, QEvent* event) {
  // Follows the window's size; nothing else happens on a resize.
  if (event->type() == QEvent::Resize) {
    fitToWindow();
    if (scrim_) scrim_->setGeometry(scrim_->parentWidget()->rect());
  }
  return QDialog::eventFilter(watched, event);
}
