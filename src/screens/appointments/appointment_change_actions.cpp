/*
 * Decides whether an appointment can be cancelled or moved and runs both changes from the screen.
 * whyNotChangeable gives the first reason against a change; startReschedule asks it itself, while
 * askToCancel leaves that check to its caller. Cancelling happens inside one dialog whose stack
 * goes from question to progress to outcome, with started_ and result_ marking how far it has
 * come; askToCancel then repeats the outcome on the window behind it. Rescheduling cancels nothing
 * here: it loads the doctor's record and opens the scheduling page with the old appointment
 * attached. Both flows wait in coroutines, so widgets are held in QPointers and checked again
 * after each wait.
 */
#include "screens/appointments/appointment_change_actions.h"

#include <QCoreApplication>
#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "models/appointment_calendar.h"
#include "models/search_detail_response.h"
#include "screens/scheduling/provider_scheduling.h"
#include "services/web_context.h"
#include "shell/router.h"
#include "style/fonts.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "widgets/snackbar.h"

namespace {

// White text on it keeps a contrast above 4.5:1.
constexpr Argb kDestructiveRed = 0xFFC62828;

// Builds the dialog's text labels. The object name matters beyond styling: askToCancel and
// confirm() find their labels by it, so a renamed label must be renamed there too.
QLabel* wrapped(const QString& value, double size, int weight, const char* name) {
  auto* label = new QLabel(value);
  label->setObjectName(QString::fromLatin1(name));
  // Record and server text goes in here; as plain text, a value containing "<b>" is shown as
  // written instead of being read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAccessibleName(value);
  onThemeChange(label, [label, size, weight] {
    TextStyle style = AppConfig::colors().bodyTextStyle();
    style.size = size;
    style.weight = weight;
    applyTextStyle(label, style);
  });
  return label;
}

// The background is a function and not a colour, so each run of the theme callback reads the
// colour of the theme in force then. The destructive button passes one that returns the same red
// every time.
QPushButton* button(const QString& label, const char* name, std::function<Argb()> background) {
  auto* b = new QPushButton(label);
  b->setObjectName(QString::fromLatin1(name));
  b->setAccessibleName(label);
  b->setFont(robotoFont(12, 800));
  b->setMinimumSize(170, 32);
  // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter in the reason
  // field would then click one of them. With this off, Enter does nothing until a button is made
  // the default, as the outcome page does with Close.
  b->setAutoDefault(false);
  onThemeChange(b, [b, background = std::move(background)] {
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                    " border-radius: 4px; padding: 0 12px; }"
                                    "QPushButton:focus { border: 2px solid %2; }"
                                    "QPushButton:disabled { background: %3; }")
                         .arg(cssColor(background()), cssColor(AppConfig::colors().bodyText),
                              cssColor(AppConfig::colors().stepDisabled)));
  });
  return b;
}

// Whether the appointment starts later than now.
bool isAhead(const PatientAppointment& a) {
  // An appointment without a date counts as not ahead, so whyNotChangeable refuses it. Code that
  // runs after that check may rely on the date being there.
  return a.appointmentDateTime &&
         !a.hasPassedAt(DateTime::now());
}

}  // namespace

// Returns nullopt when the change may go ahead, otherwise the sentence to show. The order decides
// which reason wins: a cancelled visit from last week that also lacks a number is reported only as
// cancelled.
std::optional<std::string> whyNotChangeable(AppointmentChange change, const PatientAppointment& a) {
  if (a.isCancelled()) return QCoreApplication::translate("AppointmentChangeActions", "This appointment is cancelled.").toStdString();
  if (!isAhead(a)) return QCoreApplication::translate("AppointmentChangeActions", "This appointment has already started or taken place.").toStdString();
  // An empty number is treated like a missing one. The sentence carries a phone text because
  // calling is the only way left to change such an appointment.
  if (!a.appointmentId || a.appointmentId->empty()) {
    return QCoreApplication::translate("AppointmentChangeActions", "This appointment has no number the health system knows; call %1.")
        .arg(QString::fromStdString(appointmentPhoneText(a)))
        .toStdString();
  }
  if (webContext().isShowingOfflineCopy()) {
    return QCoreApplication::translate("AppointmentChangeActions", "Changing an appointment needs the health system; the offline copy cannot do it.").toStdString();
  }
  if (std::optional<std::string> reason = changeNotOffered(change, a)) return reason;
  // Only a move needs these: startReschedule hands the visit type to the scheduling page and looks
  // the doctor up by providerId. An appointment lacking either can still be cancelled.
  if (change == AppointmentChange::reschedule &&
      (!a.epicVisitTypeId || a.epicVisitTypeId->empty() || a.doctor.providerId.empty())) {
    return QCoreApplication::translate("AppointmentChangeActions", "This appointment cannot be moved online; call %1.").arg(QString::fromStdString(appointmentPhoneText(a))).toStdString();
  }
  return std::nullopt;
}

CancelAppointmentDialog::CancelAppointmentDialog(PatientAppointment appointment, QWidget* parent,
                                                 CancelFunction cancel)
    : QDialog(parent), appointment_(std::move(appointment)), cancel_(std::move(cancel)) {
  setObjectName(QStringLiteral("CancelAppointmentDialog"));
  setWindowTitle(QCoreApplication::translate("AppointmentChangeActions", "Cancel this appointment?"));
  setAccessibleName(QCoreApplication::translate("AppointmentChangeActions", "Cancel this appointment?"));
  setWindowModality(Qt::WindowModal);
  // A caller may supply its own cancel function; an empty one falls back to cancelAppointment. It
  // is settled here because confirm() calls cancel_ without testing it.
  if (!cancel_) cancel_ = [](PatientAppointment a, std::optional<std::string> reason) {
    return cancelAppointment(std::move(a), std::move(reason));
  };
  // Must be set before questionPage() runs, which puts it in a label and in the confirm button's
  // description. The later pages show the same words.
  question_ = QString::fromStdString(appointmentInWords(appointment_));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 16, 20, 16);
  stack_ = new QStackedLayout;
  layout->addLayout(stack_);
  stack_->addWidget(questionPage());
  onThemeChange(this, [this] { fillBackground(this, AppConfig::colors().screenBackground); });
  setMinimumWidth(420);
  // The height comes from the size hint, so this has to follow the adding of the question page.
  resize(480, sizeHint().height());
}

// Escape, the window's close box and the Keep button all arrive here. Between confirm() starting
// and its result arriving they are ignored, so the dialog stays up to show the outcome; before and
// after that they close it.
void CancelAppointmentDialog::reject() {
  if (started_ && !result_) return;
  QDialog::reject();
}

QWidget* CancelAppointmentDialog::questionPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("cancelQuestion"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  column->addWidget(wrapped(QCoreApplication::translate("AppointmentChangeActions", "Cancel this appointment?"), 20, 700, "cancelTitle"));
  auto* what = wrapped(question_, 14, 400, "cancelAppointmentText");
  // Labels take no focus by default; this makes the appointment's words a Tab stop of their own,
  // ahead of the reason field.
  what->setFocusPolicy(Qt::TabFocus);
  column->addWidget(what);
  column->addWidget(wrapped(QCoreApplication::translate("AppointmentChangeActions", "The time is given up and offered to other patients."),
                            12, 400, "cancelNote"));
  auto* reasonLabel = wrapped(QCoreApplication::translate("AppointmentChangeActions", "Reason (optional)"), 12, 700, "cancelReasonLabel");
  column->addWidget(reasonLabel);
  reason_ = new QLineEdit;
  reason_->setObjectName(QStringLiteral("cancelReason"));
  reason_->setAccessibleName(QCoreApplication::translate("AppointmentChangeActions", "Reason (optional)"));
  reason_->setAccessibleDescription(QCoreApplication::translate("AppointmentChangeActions", "Why the appointment is cancelled, for the office"));
  reason_->setMaxLength(maxReasonLength);
  reason_->setPlaceholderText(QCoreApplication::translate("AppointmentChangeActions", "For example: feeling better"));
  reasonLabel->setBuddy(reason_);
  onThemeChange(reason_, [this] {
    const AppColors colors = AppConfig::colors();
    reason_->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3;"
                                          " border-radius: 3px; padding: 4px; }"
                                          "QLineEdit:focus { border: 2px solid %4; }")
                               .arg(cssColor(colors.textFieldText), cssColor(colors.screenBackground),
                                    cssColor(colors.textFieldBorder),
                                    cssColor(colors.textFieldFocusedBorder)));
  });
  column->addWidget(reason_);
  column->addSpacing(6);
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  // The natural order: the action asked about first, then the way out.
  confirm_ = button(QCoreApplication::translate("AppointmentChangeActions", "Cancel Appointment"), "confirmCancelAppointment",
                    [] { return kDestructiveRed; });
  confirm_->setAccessibleDescription(QCoreApplication::translate("AppointmentChangeActions", "Cancels the %1").arg(question_));
  keep_ = button(QCoreApplication::translate("AppointmentChangeActions", "Keep Appointment"), "keepAppointment",
                 [] { return AppConfig::colors().accentBackground; });
  keep_->setAccessibleDescription(QCoreApplication::translate("AppointmentChangeActions", "Closes this question; nothing changes"));
  row->addStretch(1);
  row->addWidget(confirm_);
  row->addWidget(keep_);
  column->addLayout(row);
  connect(confirm_, &QPushButton::clicked, this, [this] { confirm(); });
  connect(keep_, &QPushButton::clicked, this, &QDialog::reject);
  // Each call places its second widget right after its first, so the calls must follow the chain
  // from start to end.
  setTabOrder(what, reason_);
  setTabOrder(reason_, confirm_);
  setTabOrder(confirm_, keep_);
  // Nothing is cancelled by a stray Enter in the reason field.
  connect(reason_, &QLineEdit::returnPressed, this, [this] { confirm_->setFocus(Qt::TabFocusReason); });
  return page;
}

QWidget* CancelAppointmentDialog::progressPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("cancelProgress"));
  auto* column = new QVBoxLayout(page);
  column->addWidget(wrapped(QCoreApplication::translate("AppointmentChangeActions", "Cancelling your appointment"), 20, 700, "cancelProgressTitle"));
  column->addWidget(wrapped(question_, 14, 400, "cancelProgressText"));
  auto* bar = new QProgressBar;
  // An empty range makes the bar a busy indicator, as the request reports no progress in between.
  bar->setRange(0, 0);
  bar->setAccessibleName(QCoreApplication::translate("AppointmentChangeActions", "Cancelling your appointment"));
  column->addWidget(bar);
  column->addStretch(1);
  return page;
}

// Needs the final result, and sets close_, which confirm() focuses afterwards. An unknown outcome
// gets a headline of its own, because "not cancelled" would claim more than is known.
QWidget* CancelAppointmentDialog::outcomePage(const ChangeResult& result) {
  auto* page = new QWidget;
  const bool done = result.outcome == ChangeOutcome::done;
  page->setObjectName(done ? QStringLiteral("cancelDone") : QStringLiteral("cancelFailed"));
  auto* column = new QVBoxLayout(page);
  column->setSpacing(10);
  const QString headline = done ? QCoreApplication::translate("AppointmentChangeActions", "Appointment cancelled")
                           : result.outcome == ChangeOutcome::unknown
                               ? QCoreApplication::translate("AppointmentChangeActions", "Appointment status unknown")
                               : QCoreApplication::translate("AppointmentChangeActions", "Appointment not cancelled");
  column->addWidget(wrapped(headline, 20, 700, "cancelHeadline"));
  column->addWidget(wrapped(question_, 14, 400, "cancelOutcomeAppointment"));
  QString spoken = headline;
  if (!done) {
    const QString sentence = QString::fromStdString(result.sentence);
    column->addWidget(wrapped(sentence, 14, 600, "cancelFailureReason"));
    // Both parts are filled in one arg() call, so a "%1" inside the sentence stays as it is. The
    // result reads like "Appointment not cancelled. " followed by the sentence, and becomes the
    // Close button's description, heard when it takes the focus.
    spoken = QCoreApplication::translate("AppointmentChangeActions", "%1. %2").arg(spoken, sentence);
    if (!result.detail.empty()) {
      column->addWidget(wrapped(QString::fromStdString(result.detail), 11, 400, "cancelFailureDetail"));
    }
  } else {
    column->addWidget(wrapped(QCoreApplication::translate("AppointmentChangeActions",
                                                          "Add to Calendar on the cancelled card "
                                                          "removes it from your calendar."),
                              12, 400, "cancelCalendarHint"));
  }
  column->addStretch(1);
  close_ = button(QCoreApplication::translate("AppointmentChangeActions", "Close"), "closeCancelDialog",
                  [] { return AppConfig::colors().accentBackground; });
  close_->setAccessibleDescription(spoken);
  close_->setDefault(true);
  // Either way finished is emitted, which askToCancel listens to. reject() lets this through
  // because result_ is set before the page is built.
  connect(close_, &QPushButton::clicked, this, [this, done] { done ? accept() : reject(); });
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(close_);
  column->addLayout(row);
  return page;
}

// Runs once per dialog: started_ is never reset, so a second click sends no second request, and
// another try after a failure needs a new dialog.
QCoro::Task<void> CancelAppointmentDialog::confirm() {
  if (started_) co_return;
  started_ = true;
  const QString typed = reason_->text().trimmed();
  std::optional<std::string> reason;
  // A reason of blanks only is passed on as no reason at all, not as an empty string.
  if (!typed.isEmpty()) reason = typed.left(maxReasonLength).toStdString();
  QWidget* progress = progressPage();
  stack_->addWidget(progress);
  stack_->setCurrentWidget(progress);
  QPointer<CancelAppointmentDialog> self(this);
  ChangeResult result = co_await cancel_(appointment_, std::move(reason));
  // The dialog can be destroyed while the request runs, for example along with its parent window;
  // no member may be touched before this check.
  if (!self) co_return;
  // Stored before the outcome page appears, since reject() refuses to close a started dialog
  // without a result.
  result_ = result;
  QWidget* outcome = outcomePage(result);
  stack_->addWidget(outcome);
  stack_->setCurrentWidget(outcome);
  close_->setFocus(Qt::OtherFocusReason);
  // The outcome is read out: the headline takes the place of the progress.
  QAccessibleEvent event(outcome->findChild<QLabel*>(QStringLiteral("cancelHeadline")),
                         QAccessible::Alert);
  QAccessible::updateAccessibility(&event);
  emit outcomeShown();
}

// Returns at once with the dialog open. The dialog deletes itself on closing, so a caller that
// keeps the pointer should hold it in a QPointer.
CancelAppointmentDialog* askToCancel(QWidget* screenContext, const PatientAppointment& appointment) {
  QWidget* window = screenContext ? screenContext->window() : nullptr;
  auto* dialog = new CancelAppointmentDialog(appointment, window);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // The window, not the card: the card is built anew when the list changes.
  QPointer<QWidget> context(window);
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, context](int) {
    // No result means the question was closed without cancelling, so nothing is announced. A null
    // screenContext also ends here, as there is no window to show a message on.
    if (!context || !dialog->result()) return;
    const ChangeResult& result = *dialog->result();
    if (result.outcome == ChangeOutcome::done) {
      showNotice(context, QCoreApplication::translate("AppointmentChangeActions", "Appointment cancelled").toStdString(), 3000, AppConfig::colors().actionButtonBackground);
    } else {
      showSnackbar(context, result.sentence, 4.0);
    }
  });
  dialog->open();
  // The appointment in words is read first; Tab goes on to the reason and the buttons.
  if (auto* what = dialog->findChild<QLabel*>(QStringLiteral("cancelAppointmentText"))) {
    what->setFocus(Qt::OtherFocusReason);
  }
  return dialog;
}

namespace {

// The scheduling page needs the doctor's full record (its locations), which the
// appointment's summary of the doctor lacks: it is looked up first, as the detail page does.
QCoro::Task<void> openReschedule(QPointer<QWidget> context, PatientAppointment appointment,
                                 SchedulePreselection preselection) {
  std::optional<Doctor> doctor;
  try {
    // The arguments are taken by value so that they live in the coroutine; a reference to the
    // caller's appointment could dangle once this wait suspends.
    SearchDetailServiceResponse detail = co_await webContext().loadDetail(appointment.doctor.providerId);
    if (detail.doctor) doctor = *detail.doctor;
  } catch (const std::exception& e) {
    clog.error(std::string("The doctor's record for a reschedule could not be read: ") + e.what());
  }
  // The screen may have closed during the lookup; then neither the page nor the error is shown.
  if (!context) co_return;
  if (!doctor) {
    showSnackbar(context, QCoreApplication::translate("AppointmentChangeActions", "The doctor's schedule could not be opened. Please try again.").toStdString(), 4.0);
    co_return;
  }
  // The pointer refers to this coroutine's own parameter and is valid only until the coroutine
  // ends.
  launchScheduling(context, *doctor, &preselection);
}

}  // namespace

void startReschedule(QWidget* screenContext, const PatientAppointment& appointment) {
  // Asked again at the click, because the start time may have passed or the offline copy come into
  // use since the button was drawn.
  if (std::optional<std::string> why = whyNotChangeable(AppointmentChange::reschedule, appointment)) {
    showSnackbar(screenContext, *why, 4.0);
    return;
  }
  SchedulePreselection preselection;
  preselection.locationId = appointment.locationId.value_or("");
  preselection.epicVisitTypeId = appointment.epicVisitTypeId.value_or("");
  // Dereferenced without a test because whyNotChangeable has already turned away an appointment
  // with no date; keep that check ahead of this line.
  preselection.utc = *appointment.startsAt();
  preselection.replacing = appointment;
  clog.info("Reschedule opened for " + appointment.appointmentId.value_or("null"));
  openReschedule(QPointer<QWidget>(screenContext), appointment, std::move(preselection));
}
