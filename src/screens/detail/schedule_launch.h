#pragma once

// "Click to schedule" (the router's launchScheduling): the page "ScheduleAppointment" loads
// the doctor's schedule behind a loading screen and then shows the booking flow; when the
// schedule cannot be loaded it shows why, with a retry and the way back.

#include <QWidget>
#include <qcoro/qcorotask.h>

#include "models/doctor.h"
#include "models/provider_schedule.h"
#include "screens/scheduling/provider_scheduling.h"

class TaskPage;

// The doctor's schedule with its departments' locations filled in. Throws
// "Failed to get doctor scheduling for {id}" unless the service answered 200 with a schedule.
QCoro::Task<ProviderScheduleResponse> getDoctorScheduling(Doctor doctor);

class ScheduleAppointmentPage : public QWidget {
  Q_OBJECT
 public:
  explicit ScheduleAppointmentPage(Doctor doctor, QWidget* parent = nullptr,
                                   std::optional<SchedulePreselection> preselection = std::nullopt);
  TaskPage* taskPage() const { return task_; }
  // The failure view (nullptr unless loading failed).
  QWidget* errorView() const { return error_; }
  void retry();

 signals:
  void finished();

 private:
  void load();
  void showFailure(const QString& error);
  Doctor doctor_;
  std::optional<SchedulePreselection> preselection_;
  TaskPage* task_ = nullptr;
  QWidget* error_ = nullptr;
};
