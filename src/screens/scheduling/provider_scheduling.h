#pragma once

// The scheduling page ("ScheduleAppointment"): the guided booking flow for one doctor on a
// loaded schedule. A list of steps grows downwards as the patient chooses the location, the
// specialty, the visit type, a day and a time, then confirms. The page draws and forwards
// input; its SchedulingFlow holds the choices, books and reads the schedule again. Every
// change of the flow is followed by a measuring pass and the real render, after which the
// list shows its newest step. Booking opens the ScheduleDialog; a booked appointment returns
// to the dashboard, a refused one to the time step with the schedule reloaded.

#include <QPointer>
#include <QWidget>
#include <memory>
#include <qcoro/qcorotask.h>

#include "models/appointment.h"
#include "models/doctor.h"
#include "models/provider_schedule.h"
#include "models/schedule_selections.h"
#include "screens/scheduling/schedule_dialog.h"
#include "utilities/app_config.h"
#include "viewmodels/scheduling_flow.h"
#include "widgets/section_measurement.h"

class AppBar;
class KeyboardShortcuts;
class MonthCalendar;
class QPushButton;
class QVBoxLayout;
class SliverScrollView;
class TimeSlotModel;

// A time to open the page on (the "Book" of an earlier-time notification): its location,
// visit type, day and time are chosen once the schedule is shown.
struct SchedulePreselection {
  std::string locationId;
  std::string epicVisitTypeId;
  DateTime utc;
  // "Reschedule": the appointment to move. The page is titled "Reschedule appointment",
  // names it at the top, opens on its location and visit type without a time, and the
  // booking moves it in one request.
  std::optional<PatientAppointment> replacing = std::nullopt;
};

class ProviderSchedulingHeightsCalculator : public BodyHeightsCalculatorBase {
 public:
  // The six steps, each its header row plus its section.
  static const std::vector<std::string>& stepSections();
  void calculateBodyHeight() { calculateFromSections(stepSections()); }
};

class ProviderScheduling : public QWidget {
  Q_OBJECT
 public:
  // `response` must hold a schedule.
  ProviderScheduling(ProviderScheduleResponse response, Doctor doctor, QWidget* parent = nullptr);
  ~ProviderScheduling() override;

  // Applies one change message and redraws (a measuring pass first when it says offstage).
  void setSelections(const ScheduleSelectionUpdates& updates);
  const ScheduleSelections& selections() const { return flow_->selections(); }
  ProviderSchedule& schedule();
  const ProviderScheduleResponse& response() const { return flow_->response(); }
  SchedulingFlow* flow() const { return flow_; }
  MeasuringCycle& measuring() { return cycle_; }
  ProviderSchedulingHeightsCalculator& bodyHeights() { return bodyHeights_; }
  TimeSlotModel* timeSlots() const { return timeSlots_; }
  KeyboardShortcuts* shortcuts() const { return shortcuts_; }
  // Window wider than 540: calendar and times side by side.
  bool isWide() const;
  // The scroll view of the steps in the real pass, else nullptr.
  SliverScrollView* stepList() const;
  ScheduleDialog* dialog() const { return dialog_; }
  bool isBooking() const { return flow_->isBooking(); }
  int redrawCount() const { return redraws_; }
  // Drawn for real with no redraw pending.
  bool isSettled() const {
    return built_ && !cycle_.offstage && !redrawPending_ && !lastPassMeasuring_;
  }
  void scrollToBottom();
  // Scrolls the step still to choose (its header, then its section) to the top of the list.
  void scrollToCurrentStep();

  // Replaces the save of the booking dialog (tests); empty uses saveAppointment.
  void setSaveFunction(ScheduleDialog::SaveFunction save) { flow_->setSaveFunction(std::move(save)); }
  // Chosen when the page is first shown (screens/scheduling/schedule_preselection.cpp).
  void setPreselection(SchedulePreselection preselection);

 signals:
  // After every build of the body (measuring or real pass).
  void redrawn();
  // After a booking attempt was handled: saved (dashboard next) or not (back to the times).
  void bookingFinished(bool saved);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void requestRedraw();
  void redraw();
  void recalcHeights();
  QWidget* buildSteps();
  void addStep(std::vector<QWidget*>& children, const ScheduleStep& step, const std::string& name,
               const std::string& label, const std::function<QWidget*()>& section);
  QWidget* sectionContainer(const std::string& name, QWidget* content, std::optional<Argb> fill);
  QWidget* displayProvider();
  QWidget* selectDepartment();
  QWidget* departmentCard(Argb color, const ScheduleDepartment& department);
  QWidget* selectSpecialty();
  QWidget* specialtyCard(Argb color, const ScheduleSpecialty& specialty);
  QWidget* selectVisitType();
  // The new-patient visit types with time slots; a move adds the old appointment's own.
  std::vector<ScheduleVisitType*> offeredVisitTypes(ScheduleSpecialty& specialty) const;
  QWidget* visitTypeCard(Argb color, const ScheduleVisitType& visitType);
  QWidget* selectTimeSlot();
  QWidget* timeSlotCard(int row);
  QWidget* confirmAndSchedule();
  QCoro::Task<void> scheduleAppointment();
  void onEditedJson(const Json& map);
  void restoreFocus();
  void applyPreselection();
  QWidget* earlierTimeWatchButton(const DateTime& firstOpenDay);

  SchedulingFlow* flow_;
  std::shared_ptr<const Doctor> doctor_;
  ProviderSchedulingHeightsCalculator bodyHeights_;
  MeasuringCycle cycle_;
  TimeSlotModel* timeSlots_;
  KeyboardShortcuts* shortcuts_ = nullptr;
  QWidget* bodyHost_ = nullptr;
  AppBar* appBar_ = nullptr;
  QVBoxLayout* bodyLayout_ = nullptr;
  QWidget* content_ = nullptr;
  QPointer<QPushButton> scheduleButton_;
  QPointer<QWidget> currentStepHeader_;  // of the step still to choose, in the current pass
  QPointer<ScheduleDialog> dialog_;
  std::optional<SchedulePreselection> preselection_;
  std::map<std::string, double> measured_;  // heights of the last measuring pass
  QString pendingFocus_;
  // The header of the step to choose in the last drawing, and the one last spoken: a
  // new step to choose is announced once.
  QString currentStep_;
  QString spokenStep_;
  TextStyle regularStyle_, selectedSlotStyle_, boldStyle_, cardStyle_;
  bool built_ = false;
  bool laidOut_ = false;
  bool redrawPending_ = false;
  bool lastPassMeasuring_ = true;
  int redraws_ = 0;
};

// The page for `doctor` on its loaded schedule (the detail screen pushes it as
// "ScheduleAppointment").
QWidget* createProviderScheduling(ProviderScheduleResponse response, Doctor doctor,
                                  std::optional<SchedulePreselection> preselection = std::nullopt);
