#pragma once

// "Cancel Appointment" and "Reschedule" of an upcoming appointment: the confirmation
// dialog of a cancellation with its outcome, and the scheduling page that moves an
// appointment. Offered by the "Manage Appointment" menu.

#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

#include "models/appointment.h"
#include "viewmodels/appointment_changes.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

// Whether the appointment may be cancelled or moved online: upcoming (not started), not
// cancelled, with an id, and the session has not learned that the health system does not
// offer it. The reason when not.
std::optional<std::string> whyNotChangeable(AppointmentChange change,
                                            const PatientAppointment& appointment);

// "Cancel this appointment?": names the appointment in words, takes an optional reason,
// and offers "Cancel Appointment" and "Keep Appointment" (Escape keeps it). Confirming
// posts the cancellation once and shows the outcome with "Close".
class CancelAppointmentDialog : public QDialog {
  Q_OBJECT
 public:
  // Runs the cancellation (tests pass their own); by default cancelAppointment.
  using CancelFunction =
      std::function<QCoro::Task<ChangeResult>(PatientAppointment, std::optional<std::string>)>;
  explicit CancelAppointmentDialog(PatientAppointment appointment, QWidget* parent = nullptr,
                                   CancelFunction cancel = {});

  static constexpr int maxReasonLength = 1000;

  QLineEdit* reasonField() const { return reason_; }
  QPushButton* cancelButton() const { return confirm_; }
  QPushButton* keepButton() const { return keep_; }
  QPushButton* closeButton() const { return close_; }
  const QString& questionText() const { return question_; }
  // After the outcome came: what it was.
  const std::optional<ChangeResult>& result() const { return result_; }

  // "Cancel Appointment": posts once; a second press while it runs does nothing.
  QCoro::Task<void> confirm();

 signals:
  void outcomeShown();

 public slots:
  // Escape and "Keep Appointment"; ignored while the cancellation runs, so its outcome is seen.
  void reject() override;

 private:
  QWidget* questionPage();
  QWidget* progressPage();
  QWidget* outcomePage(const ChangeResult& result);

  PatientAppointment appointment_;
  CancelFunction cancel_;
  QString question_;
  QStackedLayout* stack_ = nullptr;
  QLineEdit* reason_ = nullptr;
  QPushButton* confirm_ = nullptr;
  QPushButton* keep_ = nullptr;
  QPushButton* close_ = nullptr;
  std::optional<ChangeResult> result_;
  bool started_ = false;
};

// Opens the dialog over `screenContext`'s window; its outcome also shows at the bottom of
// the window once it closes.
CancelAppointmentDialog* askToCancel(QWidget* screenContext, const PatientAppointment& appointment);

// Opens "ScheduleAppointment" titled "Reschedule appointment" on the appointment's doctor,
// location, specialty and visit type.
void startReschedule(QWidget* screenContext, const PatientAppointment& appointment);
