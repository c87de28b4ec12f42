#pragma once

// The card of one appointment in every width class, and the follow-up actions below it.
// The card opens nothing itself: the card and its arrow, the doctor and location links, and
// the actions report by signals and the screen decides what happens.

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "models/appointment.h"
#include "widgets/card_size.h"

class QPushButton;
class TapArea;

enum class FollowupAction { viewAfterVisitSummary, viewNotes, manageAppointment, addToCalendar };
// The button text: "View After Visit Summary", "View Notes", "Manage Appointment",
// "Add to Calendar".
std::string toText(FollowupAction action);  // as logged
QString shownText(FollowupAction action);    // in the language shown
// An appointment's placement ("Today", "Recent", ...) in the language shown.
QString whenText(const std::string& english);
// What a screen reader says of an appointment's card, in the language shown: placement,
// visit type, the date in words, the doctor and the place (English as `spokenLabel()`).
QString spokenAppointmentLabel(const PatientAppointment& appointment);

// Nothing for an undated appointment; only "Add to Calendar" for a cancelled one; "View
// After Visit Summary" and "View Notes" for a past one; "Manage Appointment" and "Add to
// Calendar" otherwise. Side by side from a window
// width of 525, stacked below it.
class FollowupActions : public QWidget {
  Q_OBJECT
 public:
  static constexpr double sideBySideWidth = 525;
  FollowupActions(PatientAppointment appointment, double windowWidth, QWidget* parent = nullptr);

  const std::vector<QPushButton*>& buttons() const { return buttons_; }
  bool sideBySide() const { return sideBySide_; }
  // Logs "{action} clicked for {id} with {providerName} on {date}" and emits `triggered`.
  void press(FollowupAction action);

 signals:
  void triggered(FollowupAction action, const PatientAppointment& appointment);

 private:
  PatientAppointment appointment_;
  std::vector<QPushButton*> buttons_;
  bool sideBySide_ = false;
};

class AppointmentCard : public QWidget {
  Q_OBJECT
 public:
  // Below this window width the date badge sits above the texts, not beside them.
  static constexpr double kBadgeAboveBelow = 400;
  // `cardSize` none: the width class follows `windowWidth`.
  AppointmentCard(PatientAppointment appointment, std::string originLabel,
                  std::optional<AppointmentCardSize> cardSize, double windowWidth,
                  QWidget* parent = nullptr);

  const PatientAppointment& appointment() const { return appointment_; }
  const CardSize& cardSize() const { return size_; }
  const std::string& originLabel() const { return originLabel_; }
  TapArea* tapArea() const { return tap_; }
  // The forward arrow: opens the appointment, like a tap or Enter on the card.
  TapArea* openArrow() const { return arrow_; }
  // The links in reading order (the doctor's before the location's; ultraWide adds the
  // avatars as links of their own).
  const std::vector<TapArea*>& doctorLinks() const { return doctorLinks_; }
  const std::vector<TapArea*>& locationLinks() const { return locationLinks_; }
  FollowupActions* followupActions() const { return actions_; }
  // The label the detail page offers to return to: the card's own in the compact layout,
  // "Appointments" in the others.
  std::string linkReturnLabel() const;

  // Logs "Selected location: {locationId}: {location name}" and emits `appointmentRequested`.
  void selectCard();

 signals:
  void doctorRequested(const Doctor& doctor, const std::string& returnLabel);
  void locationRequested(const Location& location, const std::string& returnLabel);
  void followupTriggered(FollowupAction action, const PatientAppointment& appointment);
  // The card (its arrow, a tap beside the links, Enter or Space) asks for its appointment.
  void appointmentRequested(const PatientAppointment& appointment);

 private:
  QWidget* compactDetail();
  QWidget* twoRowDetail();
  QWidget* wideDetail();
  QWidget* ultraWideDetail();
  QWidget* providerBlock(bool centered, bool wideTexts);
  QWidget* locationBlock(bool centered, bool wideTexts);
  QWidget* avatarOf(const SearchBase& record, double size, const char* name);
  TapArea* doctorLink(QWidget* content);
  TapArea* locationLink(QWidget* content);

  PatientAppointment appointment_;
  std::string originLabel_;
  CardSize size_;
  TapArea* tap_;
  TapArea* arrow_ = nullptr;
  FollowupActions* actions_ = nullptr;
  std::vector<TapArea*> doctorLinks_;
  std::vector<TapArea*> locationLinks_;
};
