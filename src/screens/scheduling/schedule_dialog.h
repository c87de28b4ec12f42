#pragma once

// The booking dialog: it starts the save of the chosen appointment once, when it is
// created, shows the progress, then either the booked appointment ("Appointment
// scheduled") or, when the service did not take it, that it was not scheduled and why.
// Redrawing or resizing the dialog never starts another save; closing it early (Escape)
// lets the running save finish.

#include <QDialog>
#include <QPointer>
#include <qcoro/qcorotask.h>
#include <optional>
#include <string>

#include "models/schedule_selections.h"
#include "viewmodels/appointment_booking.h"
#include "screens/watch/watch_actions.h"
#include "utilities/app_config.h"

class QLabel;
class QPushButton;
class QStackedLayout;

class ScheduleDialog : public QDialog {
  Q_OBJECT
 public:
  // `save` runs once, right away (tests pass their own).
  using SaveFunction = std::function<QCoro::Task<SaveResult>()>;
  // With `replacing` the save moves that appointment: the outcome says "Appointment moved"
  // with the old and the new time.
  ScheduleDialog(const ScheduleSelections& selections, TextStyle labelStyle, TextStyle valueStyle,
                 SaveFunction save, QWidget* parent = nullptr,
                 std::optional<PatientAppointment> replacing = std::nullopt);
  ~ScheduleDialog() override;

  bool saveDone() const { return done_; }
  const SaveResult& result() const { return result_; }
  int savesStarted() const { return savesStarted_; }
  QPushButton* closeButton() const { return close_; }
  // The layer over the page while the dialog is open: a click on it is a click outside.
  QWidget* outsideArea() const { return scrim_; }
  // A click outside: closes the dialog like "Close" once the save has finished; while it
  // runs, the dialog stays and says so.
  void outsideClicked();
  // The dialog's size for a window `windowWidth` wide: 90 % of it, 500 above 500; 420 high.
  static QSize frameSize(int windowWidth);

 signals:
  void saveFinished();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QCoro::Task<void> runSave(SaveFunction save);
  QWidget* progressContent();
  QWidget* finishedContent();
  void fitToWindow();

  // Texts of the chosen appointment, taken when the dialog opens.
  QString doctorLine_, locationText_, appointmentText_, whenText_, doctorName_;
  QString oldWhenText_;  // the time of the appointment being moved; empty for a booking
  TextStyle labelStyle_, valueStyle_;
  QStackedLayout* stack_ = nullptr;
  QPushButton* close_ = nullptr;
  QPointer<QWidget> scrim_;
  QLabel* stillSaving_ = nullptr;
  SaveResult result_;
  // Offered once booked: a watch for a time earlier than the booked one.
  std::optional<WatchDraft> watchDraft_;
  bool done_ = false;
  int savesStarted_ = 0;
};
