/*
 * Places the rows of an appointment list by hand and gives its slots their cards one at a time.
 * The constructor turns the model's rows into rows_ and slots_, which refer to each other by
 * index, and placeRows derives tops_ from the row heights. Showing, scrolling and resizing lead
 * through queueBuild to buildNextCard, which builds one card in view and queues itself again until
 * none is lacking. Code that changes a row's height has to run placeRows afterwards, because
 * sizeHint and the search for rows in view read only tops_.
 */
#include "screens/appointments/appointment_history_list.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "screens/appointments/followup_handling.h"
#include "style/fonts.h"
#include "style/theme.h"
#include "viewmodels/appointment_history_model.h"
#include "widgets/appointment_card.h"
#include "widgets/elided_label.h"
#include "widgets/network_image.h"

namespace {

// A slot's height before any card of the list is built.
constexpr int kFirstEstimate = 250;
// Built cards kept at most; beyond it the ones farthest from the newest go (their slots keep
// the height), so scrolling through a long history keeps its memory.
constexpr std::size_t kKeptCards = 80;

}  // namespace

QWidget* appointmentGroupHeading(const QString& text) {
  auto* heading = new ElidedLabel(text);
  heading->setObjectName(QStringLiteral("groupHeading"));
  heading->setAccessibleName(heading->text());
  // The 8 pixels above the text are counted again in the minimum height below, so the two must
  // change together.
  heading->setContentsMargins(0, 8, 0, 0);
  onThemeChange(heading, [heading] {
    const AppColors colors = AppConfig::colors();
    heading->setFont(
        fontFor(TextStyle{colors.bodyText, ThemeSizes::bodyMedium, 700, false, "", false}));
    heading->setColor(toQColor(colors.bodyText));
  });
  // An undated group keeps its (empty) heading line.
  heading->setMinimumHeight(8 + heading->fontMetrics().height());
  return heading;
}

QWidget* appointmentGroupGap() {
  auto* gap = new QWidget;
  gap->setObjectName(QStringLiteral("gap"));
  gap->setFixedHeight(AppointmentHistoryModel::gapHeight);
  return gap;
}

AppointmentHistoryList::AppointmentHistoryList(const AppointmentHistoryModel& model,
                                               std::string originLabel, double windowWidth,
                                               bool measuring,
                                               std::optional<AppointmentCardSize> cardSize,
                                               QWidget* parent)
    : QWidget(parent),
      appointments_(model.sharedAppointments()),
      originLabel_(std::move(originLabel)),
      cardSize_(cardSize),
      windowWidth_(windowWidth),
      measuring_(measuring),
      estimate_(kFirstEstimate) {
  // The fixed vertical policy makes an enclosing layout take the height from sizeHint, which is
  // the total of the rows.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  rows_.reserve(static_cast<std::size_t>(model.rowCount()));
  slots_.reserve(model.appointmentCount());
  for (int row = 0; row < model.rowCount(); ++row) {
    switch (model.kindAt(row)) {
      case AppointmentHistoryModel::ItemKind::heading: {
        QWidget* heading = appointmentGroupHeading(
            whenText(model.index(row).data().toString().toStdString()));
        heading->setParent(this);
        rows_.push_back({heading, measuredHeight(heading), -1});
        break;
      }
      case AppointmentHistoryModel::ItemKind::appointment: {
        QWidget* holder = nullptr;
        if (!measuring_) {
          // Hidden until its card comes: an empty slot is only a place in the list.
          holder = new QWidget(this);
          holder->setObjectName(QStringLiteral("cardSlot"));
          holder->hide();
        }
        // The row goes in before its slot: slots_.size() is then the index the slot is about to
        // get, and rows_.size() - 1 in the next statement is this row.
        rows_.push_back({holder, estimate_, static_cast<int>(slots_.size())});
        slots_.push_back({model.appointmentIndexAt(row), holder, nullptr, rows_.size() - 1});
        break;
      }
      case AppointmentHistoryModel::ItemKind::gap: {
        QWidget* gap = appointmentGroupGap();
        gap->setParent(this);
        rows_.push_back({gap, AppointmentHistoryModel::gapHeight, -1});
        break;
      }
    }
  }
  // Gives sizeHint its total before the first layout, in the measuring pass too.
  placeRows();
  if (!measuring_) {
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { onFocusChanged(now); });
  }
}

QList<AppointmentCard*> AppointmentHistoryList::cards() const {
  // built_ is in the order of building, which resizeEvent relies on, so a copy is sorted.
  std::vector<std::size_t> order = built_;
  std::sort(order.begin(), order.end());
  QList<AppointmentCard*> built;
  for (std::size_t index : order) built << slots_[index].card;
  return built;
}

QSize AppointmentHistoryList::sizeHint() const {
  return {200, tops_.empty() ? 0 : tops_.back()};
}

// The minimum is applied before the maximum, so the maximum wins if they conflict. A plain gap
// widget has a size hint of -1, and its fixed height, being both limits, replaces it.
int AppointmentHistoryList::measuredHeight(QWidget* widget) const {
  const int w = width() > 0 ? width() : static_cast<int>(windowWidth_);
  int height = widget->hasHeightForWidth() ? widget->heightForWidth(w) : widget->sizeHint().height();
  height = std::max(height, widget->minimumHeight());
  return std::min(height, widget->maximumHeight());
}

// Fills tops_ with the running sum of the heights: rows of 40, 250 and 250 give 0, 40, 290 and
// 540, one entry more than there are rows. The last entry is also where the final row ends, which
// lets the searches treat the rows alike.
void AppointmentHistoryList::placeRows() {
  const int previous = tops_.empty() ? -1 : tops_.back();
  tops_.resize(rows_.size() + 1);
  int y = 0;
  const int w = width();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    tops_[i] = y;
    const Row& row = rows_[i];
    // Rows already in place are skipped, their cards included, so a new card in an unmoved slot
    // depends on the geometry build() gave it.
    if (row.widget && row.widget->geometry() != QRect(0, y, w, row.height)) {
      row.widget->setGeometry(0, y, w, row.height);
      if (row.slot >= 0) {
        if (AppointmentCard* card = slots_[static_cast<std::size_t>(row.slot)].card) {
          card->setGeometry(0, 0, w, row.height);
        }
      }
    }
    y += row.height;
  }
  tops_.back() = y;
  // The enclosing layouts are troubled only when the total changed; the -1 of a first call differs
  // even from an empty list's 0.
  if (y != previous) updateGeometry();
}

void AppointmentHistoryList::queuePlacing() {
  if (placingQueued_) return;
  // A theme change can bring a layout request from each card; the flag folds those of one turn
  // into a single measuring of the built cards.
  placingQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    placingQueued_ = false;
    for (std::size_t index : built_) {
      Slot& slot = slots_[index];
      rows_[slot.row].height = measuredHeight(slot.card);
    }
    placeRows();
  });
}

bool AppointmentHistoryList::eventFilter(QObject* watched, QEvent* event) {
  // A card whose layout changes (a theme, its fonts) is measured again.
  if (event->type() == QEvent::LayoutRequest && qobject_cast<AppointmentCard*>(watched)) {
    queuePlacing();
  }
  return QWidget::eventFilter(watched, event);
}

// The scroll area is looked for here because the list may get its place in the widget tree only
// after construction. Once area_ is set, later shows do not connect the scroll bar again.
void AppointmentHistoryList::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!area_) {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
      if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
        area_ = area;
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this,
                &AppointmentHistoryList::queueBuild);
        break;
      }
    }
  }
  // buildNextCard gives up while the list is hidden, so each show has to start the building anew.
  queueBuild();
}

void AppointmentHistoryList::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (event->oldSize().width() != event->size().width()) {
    // Another width: headings and cards are measured again, and the empty slots follow the
    // first card built.
    for (Row& row : rows_) {
      if (row.slot < 0) {
        if (row.widget) row.height = measuredHeight(row.widget);
        continue;
      }
      if (AppointmentCard* card = slots_[static_cast<std::size_t>(row.slot)].card) {
        row.height = measuredHeight(card);
      }
    }
    if (!built_.empty()) {
      // built_.front() is the earliest built card still kept. The floor of 1 matters because
      // buildNextCard passes over rows without height, and such a slot would stay empty.
      estimate_ = std::max(1, rows_[slots_[built_.front()].row].height);
      for (Row& row : rows_) {
        if (row.slot >= 0 && !slots_[static_cast<std::size_t>(row.slot)].card) row.height = estimate_;
      }
    }
  }
  placeRows();
  queueBuild();
}

void AppointmentHistoryList::queueBuild() {
  if (queued_ || measuring_) return;
  queued_ = true;
  // The list is the timer's context, so a pending call is dropped if the list is destroyed first.
  QTimer::singleShot(0, this, &AppointmentHistoryList::buildNextCard);
}

void AppointmentHistoryList::buildNextCard() {
  // Cleared ahead of the early returns; otherwise a turn that finds the list hidden would block
  // every later queueBuild.
  queued_ = false;
  if (measuring_ || !isVisible() || rows_.empty()) return;
  // A height the enclosing layouts have not applied yet leaves the list where the old one
  // put it (a column centres a fixed-height row in its old room): apply it first.
  if (appliedTotal_ != tops_.back()) {
    // Noted before the events are sent: if handling them changes the total again, the next turn
    // sees a difference and applies that one too.
    appliedTotal_ = tops_.back();
    // One pass per enclosing layout.
    for (int pass = 0; pass < 4; ++pass) {
      // A null receiver delivers the pending layout requests of every object in this thread, and
      // handling one may post another to its parent.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
  }
  // The rows in view, found by their tops: the rows lie in list order.
  int top = 0;
  int bottom = height();
  if (area_) {
    QWidget* viewport = area_->viewport();
    // The view in list coordinates: scrolled down by 600 in a viewport 800 high, it spans 600 to
    // 1400.
    top = mapFrom(viewport, QPoint(0, 0)).y();
    bottom = top + viewport->height();
  }
  // The first row whose bottom lies below the view's top.
  auto first = std::upper_bound(tops_.begin() + 1, tops_.end(), top);
  // With tops 0, 40, 290, 540 and a view top of 100, the search stops at 290, index 2, and the
  // loop starts at row 1, which spans 40 to 290. A view top at or past the total gives
  // rows_.size(), and the loop does not run.
  for (std::size_t i = static_cast<std::size_t>(first - tops_.begin()) - 1;
       i < rows_.size() && tops_[i] < bottom; ++i) {
    const Row& row = rows_[i];
    if (row.slot < 0 || row.height <= 0) continue;
    Slot& slot = slots_[static_cast<std::size_t>(row.slot)];
    if (!slot.card) {
      build(slot);
      // The new card may have moved the rows below it, so the scan stops here and the next turn
      // searches the fresh tops.
      queueBuild();
      return;
    }
  }
  // Every card in view is built: the photos of the next view's cards are asked for, so they
  // are there when those cards scroll in.
  askPhotosAhead(bottom, bottom + (bottom - top));
}

// Uses the same search as buildNextCard on the stretch below the view: a view of 600 to 1400 asks
// for 1400 to 2200.
void AppointmentHistoryList::askPhotosAhead(int from, int to) {
  if (from >= to) return;
  NetworkImageCache& photos = NetworkImageCache::instance();
  auto first = std::upper_bound(tops_.begin() + 1, tops_.end(), from);
  for (std::size_t i = static_cast<std::size_t>(first - tops_.begin()) - 1;
       i < rows_.size() && tops_[i] < to; ++i) {
    const Row& row = rows_[i];
    if (row.slot < 0) continue;
    const Slot& slot = slots_[static_cast<std::size_t>(row.slot)];
    if (slot.card) continue;
    const PatientAppointment& appointment = (*appointments_)[slot.appointment];
    for (const SearchBase* record :
         {static_cast<const SearchBase*>(&appointment.doctor),
          static_cast<const SearchBase*>(&appointment.location)}) {
      if (const std::optional<QString> url = photoUrlOf(*record)) photos.requestAhead(*url);
    }
  }
}

void AppointmentHistoryList::onFocusChanged(QWidget* now) {
  if (measuring_ || !now || !isAncestorOf(now)) return;
  for (std::size_t index : built_) {
    if (!slots_[index].holder->isAncestorOf(now)) continue;
    // Neighbours are taken by slot, so a heading between two groups is stepped over. build()
    // changes built_, which invalidates the loop over it; only the copied index is used from here
    // on, and the return ends the loop.
    if (index > 0 && !slots_[index - 1].card) build(slots_[index - 1]);
    if (index + 1 < slots_.size() && !slots_[index + 1].card) build(slots_[index + 1]);
    return;
  }
}

void AppointmentHistoryList::build(Slot& slot) {
  // The index comes from the slot's address, so the argument must be an element of slots_, never a
  // copy.
  const std::size_t index = static_cast<std::size_t>(&slot - slots_.data());
  auto* card = new AppointmentCard((*appointments_)[slot.appointment], originLabel_, cardSize_,
                                   windowWidth_);
  connectAppointmentCard(card);
  card->setParent(slot.holder);
  // Polishing now lets the styled fonts count in the height measured next.
  card->ensurePolished();
  const int height = std::max(1, measuredHeight(card));
  rows_[slot.row].height = height;
  card->setGeometry(0, 0, width(), height);
  card->installEventFilter(this);
  slot.card = card;
  built_.push_back(index);
  if (!estimated_) {
    // The first card tells the height to expect of the others.
    estimated_ = true;
    // A card measuring 310 raises the empty slots from 250 to 310 at once. Later cards change only
    // their own row, so the list's length settles early.
    estimate_ = height;
    for (Row& row : rows_) {
      if (row.slot >= 0 && !slots_[static_cast<std::size_t>(row.slot)].card) row.height = estimate_;
    }
  }
  // Needs slot.card and built_ up to date, and runs before placeRows.
  dropFarCards(index);
  placeRows();
  slot.holder->show();
  card->show();
}

void AppointmentHistoryList::dropFarCards(std::size_t near) {
  while (built_.size() > kKeptCards) {
    const auto distance = [near](std::size_t index) {
      // The indexes are unsigned, so the smaller is subtracted from the larger. With near at 100,
      // slot 20 is 80 away and slot 150 is 50 away, so slot 20 goes first. The card just built is
      // at distance 0 and stays.
      return index > near ? index - near : near - index;
    };
    auto farthest = std::max_element(built_.begin(), built_.end(),
                                     [&](std::size_t a, std::size_t b) {
                                       return distance(a) < distance(b);
                                     });
    Slot& slot = slots_[*farthest];
    QWidget* focus = QApplication::focusWidget();
    // Stopping here lets the list hold more than kKeptCards for a while; the next build tries
    // again.
    if (focus && slot.card->isAncestorOf(focus)) return;  // never the card in use
    // The slot keeps the card's height, so nothing below it moves.
    slot.holder->hide();
    slot.card->removeEventFilter(this);
    // Deleted from the event loop, since the card may still be handling an event further up the
    // stack.
    slot.card->deleteLater();
    // A null card marks the slot as empty, so buildNextCard builds it again when it comes back
    // into view.
    slot.card = nullptr;
    built_.erase(farthest);
  }
}
