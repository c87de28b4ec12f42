#pragma once

// The items of the appointment history, with cards built as they come into view: every
// heading and the closing gap at once, each appointment first as an empty slot of the
// height a card is expected to have. The list places its items itself (no layout of
// thousands of rows): an empty slot is a hidden widget that costs no show, polish or layout,
// and the slots in view are found by a binary search on their tops. Slots in view of the
// enclosing scroll area get their card one per event-loop turn, so opening or scrolling
// never builds a screenful at once. Keyboard focus in a card builds the cards beside it, so
// Tab and Shift+Tab reach every card (the scroll area then brings it into view); the slots
// are created in list order, so the focus chain follows the list. The measuring pass builds
// no card and no slot. Of a long list only the cards near the last one built are kept.
// Once the view's cards are built, the photos of the cards a view height below are asked for.
// The history's cards take their size from the window; the dashboard's are of its own size.

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "models/appointment.h"
#include "widgets/card_size.h"

class AppointmentCard;
class AppointmentHistoryModel;
class QAbstractScrollArea;

class AppointmentHistoryList : public QWidget {
  Q_OBJECT
 public:
  AppointmentHistoryList(const AppointmentHistoryModel& model, std::string originLabel,
                         double windowWidth, bool measuring,
                         std::optional<AppointmentCardSize> cardSize = std::nullopt,
                         QWidget* parent = nullptr);

  int appointmentRows() const { return static_cast<int>(slots_.size()); }
  int builtCards() const { return static_cast<int>(built_.size()); }
  // The built cards, in list order.
  QList<AppointmentCard*> cards() const;
  // The slot widget of appointment row `index` (0-based among the appointments); hidden
  // until its card is built, placed where the card goes. None in the measuring pass.
  QWidget* slotAt(int index) const { return slots_.at(static_cast<std::size_t>(index)).holder; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Row {
    QWidget* widget = nullptr;  // heading, gap or slot
    int height = 0;
    int slot = -1;  // index into slots_ for an appointment
  };
  struct Slot {
    std::size_t appointment = 0;  // index into appointments_
    QWidget* holder = nullptr;
    AppointmentCard* card = nullptr;
    std::size_t row = 0;
  };
  void queueBuild();
  void buildNextCard();
  void build(Slot& slot);
  void dropFarCards(std::size_t near);
  // Asks for the photos of the cards not built yet between `from` and `to` (list pixels).
  void askPhotosAhead(int from, int to);
  void onFocusChanged(QWidget* now);
  int measuredHeight(QWidget* widget) const;
  void placeRows();
  void queuePlacing();

  std::vector<Row> rows_;
  std::vector<int> tops_;  // top of each row; the total height last
  std::shared_ptr<const std::vector<PatientAppointment>> appointments_;
  std::vector<Slot> slots_;
  std::vector<std::size_t> built_;  // slots holding a card
  std::string originLabel_;
  std::optional<AppointmentCardSize> cardSize_;
  double windowWidth_;
  bool measuring_;
  bool queued_ = false;
  bool placingQueued_ = false;
  bool estimated_ = false;
  int estimate_;
  int appliedTotal_ = -1;  // the total height the enclosing layouts were last given
  QPointer<QAbstractScrollArea> area_;
};

// A group heading of an appointment list ("" for the undated group keeps its line).
QWidget* appointmentGroupHeading(const QString& text);
// The closing gap after the appointment list.
QWidget* appointmentGroupGap();
