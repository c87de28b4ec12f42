#pragma once

// The items of the appointment history, with cards built as they come into view: every
// heading and the closing gap at once, each appointment first as an empty slot of the
// height a card is expected to have. Slots in view of the enclosing scroll area get their
// card one per event-loop turn, so opening or scrolling never builds a screenful at once.
// Keyboard focus in a card builds the cards beside it, so Tab and Shift+Tab reach every
// card (the scroll area then brings it into view). The measuring pass builds no card. Of a
// long list only the cards near the last one built are kept.

#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

#include "models/appointment.h"

class AppointmentCard;
class AppointmentHistoryModel;
class QAbstractScrollArea;

class AppointmentHistoryList : public QWidget {
  Q_OBJECT
 public:
  AppointmentHistoryList(const AppointmentHistoryModel& model, std::string originLabel,
                         double windowWidth, bool measuring, QWidget* parent = nullptr);

  int appointmentRows() const { return static_cast<int>(slots_.size()); }
  int builtCards() const;
  // The built cards, in list order.
  QList<AppointmentCard*> cards() const;
  // The slot widget of appointment row `index` (0-based among the appointments).
  QWidget* slotAt(int index) const { return slots_.at(static_cast<std::size_t>(index)).holder; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Slot {
    PatientAppointment appointment;
    QWidget* holder = nullptr;
    AppointmentCard* card = nullptr;
  };
  void queueBuild();
  void buildNextCard();
  void build(Slot& slot);
  void onFocusChanged(QWidget* now);
  void dropFarCards(std::size_t near);

  std::vector<Slot> slots_;
  std::vector<std::size_t> built_;  // slots holding a card
  std::string originLabel_;
  double windowWidth_;
  bool measuring_;
  bool queued_ = false;
  bool estimated_ = false;
  QPointer<QAbstractScrollArea> area_;
};

// A group heading of an appointment list ("" for the undated group keeps its line).
QWidget* appointmentGroupHeading(const QString& text);
// The closing gap after the appointment list.
QWidget* appointmentGroupGap();
