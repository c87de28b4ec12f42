/*
 * Carries out what the links and follow-up buttons of an appointment card ask for.
 * connectAppointmentCard ties the card's signals to the detail pages, the appointment's page and
 * handleFollowupAction, which picks between the calendar file, the manage menu and a section of
 * the appointment's page. A calendar save runs from a suggested path through the chooser to
 * writeCalendarFile, whose error text addToCalendar logs and shows. The chooser is a single value
 * for the whole process, set by setCalendarFileChooser.
 */
#include "screens/appointments/followup_handling.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

#include "models/appointment_calendar.h"
#include "style/language.h"
#include "screens/watch/watch_actions.h"
#include "services/web_context.h"
#include "shell/router.h"
#include "utilities/app_log.h"
#include "utilities/icalendar.h"
#include "widgets/appointment_card.h"
#include "widgets/offline_banner.h"
#include "widgets/tap_area.h"
#include "widgets/snackbar.h"

namespace {

CalendarFileChooser& chooser() {
  // Created empty on first use, and addToCalendar takes an empty chooser to mean the save dialog.
  static CalendarFileChooser instance;
  return instance;
}

QString askWithDialog(QWidget* screenContext, const QString& suggestedPath) {
  return QFileDialog::getSaveFileName(screenContext, QCoreApplication::translate("FollowupHandling", "Add to Calendar"),
                                      suggestedPath,
                                      QCoreApplication::translate("FollowupHandling", "iCalendar files (*.ics);;All files (*)"));
}

void addToCalendar(QWidget* screenContext, const PatientAppointment& appointment) {
  const QString suggested = QDir(defaultCalendarFolder())
                                .filePath(QString::fromStdString(calendarFileName(appointment, displayLanguage())));
  // The save dialog runs its own event loop, in which the screen may be deleted. The guarded
  // pointer turns null then, and nothing is written or shown.
  QPointer<QWidget> context(screenContext);
  const CalendarFileChooser& ask = chooser();
  const QString path = ask ? ask(screenContext, suggested) : askWithDialog(screenContext, suggested);
  if (path.isEmpty() || !context) return;
  const QString error = writeCalendarFile(path, appointment);
  if (!error.isEmpty()) {
    clog.error("Error saving calendar file " + path.toStdString() + ": " + error.toStdString());
    showSnackbar(context, QCoreApplication::translate("FollowupHandling", "Could not save the calendar file: %1").arg(error).toStdString(), 4.0);
    return;
  }
  clog.info("Saved calendar file " + path.toStdString());
  showNotice(context, QCoreApplication::translate("FollowupHandling", "Saved to %1").arg(QFileInfo(path).fileName()).toStdString(), 2000,
             AppConfig::colors().actionButtonBackground);
}

}  // namespace

void setCalendarFileChooser(CalendarFileChooser chooserFunction) {
  chooser() = std::move(chooserFunction);
}

QString defaultCalendarFolder() {
  for (const auto location :
       {QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation}) {
    const QString folder = QStandardPaths::writableLocation(location);
    // The existence check is needed because writableLocation may name a folder that was never
    // created.
    if (!folder.isEmpty() && QDir(folder).exists()) return folder;
  }
  return QDir::homePath();
}

QString writeCalendarFile(const QString& path, const PatientAppointment& appointment) {
  std::string text;
  // The text is complete before the file is opened, so an exception while composing it leaves an
  // existing file at the path as it was.
  try {
    text = icalendar::write(
        appointmentCalendarEvent(appointment, serviceBaseUrl, DateTime::now().toUtc(),
                                 displayLanguage()));
  } catch (const std::exception& e) {
    return QString::fromStdString(e.what());
  }
  // QSaveFile writes to a temporary file, and only commit() puts it in place of the target.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  const QByteArray bytes = QByteArray::fromStdString(text);
  // Catches both a failed write, which returns -1, and a short one.
  if (file.write(bytes) != bytes.size()) {
    // Copied before cancelWriting, so the text returned is that of the failed write.
    const QString error = file.errorString();
    file.cancelWriting();
    return error;
  }
  if (!file.commit()) return file.errorString();
  return {};
}

// Actions without a branch of their own fall through to the last call, where anything but
// viewNotes opens the after-visit summary. A new FollowupAction would land there too until it gets
// a branch.
void handleFollowupAction(QWidget* screenContext, FollowupAction action,
                          const PatientAppointment& appointment) {
  if (action == FollowupAction::addToCalendar) {
    addToCalendar(screenContext, appointment);
    return;
  }
  if (action == FollowupAction::manageAppointment) {
    showManageAppointmentMenu(screenContext, appointment);
    return;
  }
  // The summary and the notes are sections of the appointment's page.
  openAppointment(screenContext, appointment,
                  action == FollowupAction::viewNotes ? AppointmentSection::notes
                                                      : AppointmentSection::afterVisitSummary);
}

void connectAppointmentCard(AppointmentCard* card) {
  // Checked once, when the card is wired. appointmentCardKey includes the offline state, so a card
  // kept from one state is not taken for the other.
  if (webContext().isShowingOfflineCopy()) {
    // The doctor's and the location's details are loaded from the service.
    for (TapArea* link : card->doctorLinks()) disableForOfflineCopy(link);
    for (TapArea* link : card->locationLinks()) disableForOfflineCopy(link);
  }
  // The card is both sender and context of these connections, so they end with it and the captured
  // pointer cannot outlive it.
  QObject::connect(card, &AppointmentCard::doctorRequested, card,
                   [card](const Doctor& doctor, const std::string& returnLabel) {
                     launchDetail(card, doctor, returnLabel);
                   });
  QObject::connect(card, &AppointmentCard::locationRequested, card,
                   [card](const Location& location, const std::string& returnLabel) {
                     launchDetail(card, location, returnLabel);
                   });
  QObject::connect(card, &AppointmentCard::followupTriggered, card,
                   [card](FollowupAction action, const PatientAppointment& appointment) {
                     handleFollowupAction(card, action, appointment);
                   });
  QObject::connect(card, &AppointmentCard::appointmentRequested, card,
                   [card](const PatientAppointment& appointment) {
                     openAppointment(card, appointment);
                   });
}
