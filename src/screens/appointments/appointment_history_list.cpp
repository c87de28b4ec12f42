#include "screens/appointments/appointment_history_list.h"

#include <QAbstractScrollArea>
#include <QApplication>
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
                                               bool measuring, QWidget* parent)
    : QWidget(parent),
      originLabel_(std::move(originLabel)),
      windowWidth_(windowWidth),
      measuring_(measuring) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (int row = 0; row < model.rowCount(); ++row) {
    switch (model.kindAt(row)) {
      case AppointmentHistoryModel::ItemKind::heading:
        layout->addWidget(appointmentGroupHeading(model.index(row).data().toString()));
        break;
      case AppointmentHistoryModel::ItemKind::appointment: {
        auto* holder = new QWidget;
        holder->setObjectName(QStringLiteral("cardSlot"));
        auto* slotLayout = new QVBoxLayout(holder);
        slotLayout->setContentsMargins(0, 0, 0, 0);
        holder->setFixedHeight(kFirstEstimate);
        layout->addWidget(holder);
        slots_.push_back({model.appointmentAt(row), holder, nullptr});
        break;
      }
      case AppointmentHistoryModel::ItemKind::gap:
        layout->addWidget(appointmentGroupGap());
        break;
    }
  }
  if (!measuring_) {
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { onFocusChanged(now); });
  }
}

int AppointmentHistoryList::builtCards() const {
  int built = 0;
  for (const Slot& slot : slots_) built += slot.card ? 1 : 0;
  return built;
}

QList<AppointmentCard*> AppointmentHistoryList::cards() const {
  QList<AppointmentCard*> built;
  for (const Slot& slot : slots_) {
    if (slot.card) built << slot.card;
  }
  return built;
}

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
  queueBuild();
}

void AppointmentHistoryList::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  queueBuild();
}

void AppointmentHistoryList::queueBuild() {
  if (queued_ || measuring_) return;
  queued_ = true;
  QTimer::singleShot(0, this, &AppointmentHistoryList::buildNextCard);
}

void AppointmentHistoryList::buildNextCard() {
  queued_ = false;
  if (measuring_ || !isVisible()) return;
  // The slots in view, found by position: the slots lie in list order, so a binary search
  // finds the first one, whatever the length of the list (a widget's visible region would
  // weigh it against every sibling).
  int top = 0;
  int bottom = height();
  if (area_) {
    QWidget* viewport = area_->viewport();
    top = mapFrom(viewport, QPoint(0, 0)).y();
    bottom = top + viewport->height();
  }
  auto slot = std::partition_point(slots_.begin(), slots_.end(), [top](const Slot& s) {
    return s.holder->geometry().bottom() < top;
  });
  for (; slot != slots_.end() && slot->holder->y() < bottom; ++slot) {
    if (!slot->card && slot->holder->height() > 0) {
      build(*slot);
      queueBuild();
      return;
    }
  }
}

void AppointmentHistoryList::onFocusChanged(QWidget* now) {
  if (measuring_ || !now || !isAncestorOf(now)) return;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i].holder->isAncestorOf(now)) continue;
    if (i > 0 && !slots_[i - 1].card) build(slots_[i - 1]);
    if (i + 1 < slots_.size() && !slots_[i + 1].card) build(slots_[i + 1]);
    return;
  }
}

void AppointmentHistoryList::build(Slot& slot) {
  auto* card = new AppointmentCard(slot.appointment, originLabel_, std::nullopt, windowWidth_);
  connectAppointmentCard(card);
  slot.holder->setMinimumHeight(0);
  slot.holder->setMaximumHeight(QWIDGETSIZE_MAX);
  slot.holder->layout()->addWidget(card);
  card->show();
  slot.card = card;
  built_.push_back(static_cast<std::size_t>(&slot - slots_.data()));
  dropFarCards(static_cast<std::size_t>(&slot - slots_.data()));
  if (!estimated_) {
    // The first card tells the height to expect of the others.
    estimated_ = true;
    const int height = std::max(1, slot.holder->sizeHint().height());
    for (Slot& other : slots_) {
      if (!other.card) other.holder->setFixedHeight(height);
    }
  }
}

void AppointmentHistoryList::dropFarCards(std::size_t near) {
  while (built_.size() > kKeptCards) {
    const auto distance = [near](std::size_t index) {
      return index > near ? index - near : near - index;
    };
    auto farthest = std::max_element(built_.begin(), built_.end(),
                                     [&](std::size_t a, std::size_t b) {
                                       return distance(a) < distance(b);
                                     });
    Slot& slot = slots_[*farthest];
    QWidget* focus = QApplication::focusWidget();
    if (focus && slot.card->isAncestorOf(focus)) return;  // never the card in use
    slot.holder->setFixedHeight(slot.holder->height());
    slot.card->deleteLater();
    slot.card->hide();
    slot.holder->layout()->removeWidget(slot.card);
    slot.card = nullptr;
    built_.erase(farthest);
  }
}
