#pragma once

// The appointment history (page "PatientAppointments"): every appointment of the patient as
// a card, grouped by placement in time, under a title bar with back and close.

#include <optional>
#include <string>

#include "models/appointment.h"
#include "screens/appointments/patient_body_screen.h"
#include "viewmodels/appointment_history_model.h"
#include "widgets/card_size.h"

class AppointmentCard;
class KeptWidgets;

// The items of an appointment list (headings, cards, the 30-high gap) in one column; the
// cards' links and actions are connected. With `kept`, a card showing the same appointment
// the same way as one of the last build is moved over instead of built again.
QWidget* appointmentItems(const AppointmentHistoryModel& model, const std::string& originLabel,
                          std::optional<AppointmentCardSize> cardSize, double windowWidth,
                          KeptWidgets* kept = nullptr);
// `items` under the sentence "Some appointments could not be read.", in one column.
QWidget* withUnreadNotice(QWidget* items);
// A new appointment card with its links and actions connected.
AppointmentCard* newAppointmentCard(const PatientAppointment& appointment,
                                    const std::string& originLabel,
                                    std::optional<AppointmentCardSize> cardSize, double windowWidth,
                                    QWidget* parent = nullptr);
// What decides an appointment card's face: the appointment with its doctor and location, the
// origin, the width class, the window's width, its placement in time, whether it lies in the
// past, and the offline copy.
std::string appointmentCardKey(const PatientAppointment& appointment, const std::string& originLabel,
                               std::optional<AppointmentCardSize> cardSize, double windowWidth);

class PatientAppointmentsView : public PatientBodyScreen {
  Q_OBJECT
 public:
  // Shows `appointments` (loaded when the page opened) with the rest of the context's
  // patient. Throws "Patient not loaded" without one.
  explicit PatientAppointmentsView(PatientAppointments appointments, QWidget* parent = nullptr);

  const AppointmentHistoryModel& model() const { return model_; }

 protected:
  std::vector<QWidget*> buildSections(bool offstage) override;
  std::string drawingFailureText() const override { return "Error drawing the appointment history"; }

 private:
  AppointmentHistoryModel model_;
};
