#pragma once

// One appointment on a page of its own ("Appointment"), opened from its card: everything
// the record holds in words, the doctor and the location with their links and phone
// numbers, the visit type's instructions when the doctor's schedule gives them, the after
// visit summary and notes of a past visit, and the follow-up actions row, where the actions
// on an appointment live.

#include <QPointer>
#include <QWidget>
#include <optional>

#include "models/appointment.h"
#include "shell/router.h"

class AppBar;
class FollowupActions;
class FlowLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TapArea;

class AppointmentPage : public QWidget {
  Q_OBJECT
 public:
  static inline const QString pageName = QStringLiteral("Appointment");

  explicit AppointmentPage(PatientAppointment appointment,
                           AppointmentSection section = AppointmentSection::top,
                           QWidget* parent = nullptr);

  const PatientAppointment& appointment() const { return appointment_; }
  AppBar* appBar() const { return bar_; }
  // The value of a field row by its label ("Date and time", "Visit type", "Status",
  // "Reason", "Specialty"), or nullptr when the record has none.
  QLabel* field(const QString& label) const;
  // The heading of a section; nullptr when the page has no such section.
  QWidget* sectionHeading(AppointmentSection section) const;
  TapArea* doctorLink() const { return doctorLink_; }
  TapArea* locationLink() const { return locationLink_; }
  // The visit instructions once the schedule gave them (hidden until then).
  QLabel* instructions() const { return instructions_; }
  bool instructionsSettled() const { return instructionsSettled_; }
  // The follow-up actions row: the card's actions, and room for more after them.
  QWidget* actionsRow() const { return actionsRow_; }
  FollowupActions* followupActions() const { return actions_; }
  // Adds a control at the end of the follow-up actions row.
  void addAction(QWidget* action);
  // "Reschedule" and "Cancel Appointment" in the actions row of a coming visit (nullptr
  // otherwise); disabled as the "Manage Appointment" menu disables them, with the reason
  // as their description and in `changeReason()` under the row.
  QPushButton* rescheduleButton() const { return rescheduleButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }
  QLabel* changeReason() const { return changeReason_; }
  // Scrolls to the section and gives its heading the keyboard focus.
  void showSection(AppointmentSection section);

 signals:
  // The schedule's answer arrived (instructions found or not) or the look failed.
  void instructionsLoaded();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildBody();
  QWidget* heading(const QString& text, const QString& name);
  void addField(QVBoxLayout* layout, const QString& label, const std::optional<std::string>& value);
  QWidget* doctorBlock();
  QWidget* locationBlock();
  QWidget* summaryBlock();
  QWidget* notesBlock();
  void loadInstructions();
  void addChangeButtons(QVBoxLayout* column);
  // Keeps the room below the scrolling body as high as the window's message bar covers
  // of the page, so that no row lies under the bar while it shows.
  void watchMessageBars();
  void scheduleBarRoomUpdate();
  void updateBarRoom();

  PatientAppointment appointment_;
  AppointmentSection startSection_;
  bool started_ = false;
  AppBar* bar_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* actionsRow_ = nullptr;
  FlowLayout* actionsLayout_ = nullptr;
  FollowupActions* actions_ = nullptr;
  TapArea* doctorLink_ = nullptr;
  TapArea* locationLink_ = nullptr;
  QLabel* instructions_ = nullptr;
  QLabel* instructionsHeading_ = nullptr;
  bool instructionsSettled_ = false;
  QWidget* topHeading_ = nullptr;
  QWidget* summaryHeading_ = nullptr;
  QWidget* notesHeading_ = nullptr;
  QPushButton* rescheduleButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QLabel* changeReason_ = nullptr;
  QWidget* barRoom_ = nullptr;
  QPointer<QWidget> watchedWindow_;
  bool barRoomPending_ = false;
};
