/*
 * Shows search matches as provider cards without keeping a live widget in every row. The delegate
 * builds a real card widget, lays it out at the row's width in a hidden holder and renders it into
 * the list; measuring, painting and hit-testing all get that widget from cardFor(), so they agree
 * on where each part lies. Built cards are limited in number, while measured heights stay until
 * the width, the theme or the model changes. The view adds what painted cards can't do themselves:
 * it tells a click on an address from a click on the row, handles the extra keys and requests
 * photos ahead of scrolling.
 */
#include "screens/search/search_results_view.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

#include "style/theme.h"
#include "viewmodels/search_results_model.h"
#include "widgets/accessible_parts.h"
#include "widgets/links.h"
#include "widgets/network_image.h"
#include "widgets/provider_cards.h"

namespace {

// Upper limit of built cards. An evicted row keeps its entry in heights_, so dropping its card
// does not cause a new measurement, only a rebuild when the card is next needed.
constexpr std::size_t kKeptCards = 40;

// Tries the row as a doctor, then as a location. A row that is neither gives nullptr, which
// callers must expect.
std::unique_ptr<QWidget> buildCard(const SearchResultsModel& model, int row) {
  if (const Doctor* doctor = model.doctorAt(row)) {
    return std::make_unique<DoctorCard>(*doctor, "Matches");
  }
  if (const Location* location = model.locationAt(row)) {
    return std::make_unique<LocationCard>(*location);
  }
  return nullptr;
}

}  // namespace

ProviderCardDelegate::ProviderCardDelegate(SearchResultsModel* model, QListView* view)
    : QStyledItemDelegate(view), model_(model), view_(view), holder_(std::make_unique<QWidget>()) {
  holder_->setObjectName(QStringLiteral("cardHolder"));
  holder_->setAttribute(Qt::WA_DontShowOnScreen);
  // The holder's own window is never looked at: it must not repaint its stack of kept
  // cards whenever one changes (the cards are drawn by render() into the list instead).
  holder_->resize(1, 1);
}

ProviderCardDelegate::~ProviderCardDelegate() = default;

// Cards and heights go together, since a height is only right for the card it was measured on.
// Pointers obtained from cardFor() are dead after this.
void ProviderCardDelegate::reset() {
  cards_.clear();
  recent_.clear();
  heights_.clear();
  heightsWidth_ = -1;
}

// Returns a borrowed pointer: the delegate owns the card and may delete it on reset() or when
// other rows push it out. Use it at once and don't store it.
QWidget* ProviderCardDelegate::cardFor(int row, int width) const {
  auto found = cards_.find(row);
  if (found == cards_.end()) {
    std::unique_ptr<QWidget> card = buildCard(*model_, row);
    if (!card) return nullptr;
    // Laid out like a shown widget but never put on screen: it is only rendered.
    if (!holder_->isVisible()) holder_->show();
    // Changing the parent leaves a widget hidden, so show() has to come after setParent().
    card->setParent(holder_.get());
    card->show();
    // The width of -1 matches no row, so a new card always passes through the layout step below.
    found = cards_.emplace(row, Kept{std::move(card), -1}).first;
    recent_.push_front(row);
    // With 40 cards kept, a 41st removes the one used longest ago. The new card has just gone to
    // the front, so it can't be the one removed. Erasing the entry deletes the widget, which also
    // takes it out of the holder.
    while (recent_.size() > kKeptCards) {
      cards_.erase(recent_.back());
      recent_.pop_back();
    }
  } else {
    // Using a kept card moves it to the front; recent_ and cards_ hold the same rows at all times.
    recent_.remove(row);
    recent_.push_front(row);
  }
  Kept& kept = found->second;
  if (kept.width != width) {
    // Wrapped text makes the height depend on the width, so a layout that supports it is asked for
    // the height at exactly this width. Other cards use their size hint.
    QLayout* layout = kept.card->layout();
    const int height = layout && layout->hasHeightForWidth()
                           ? layout->totalHeightForWidth(width)
                           : kept.card->sizeHint().height();
    kept.card->resize(width, height);
    // Puts the children in their final places now, before the card is drawn or searched for a
    // link.
    if (layout) layout->activate();
    kept.width = width;
  }
  return kept.card.get();
}

QSize ProviderCardDelegate::sizeHint(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  (void)option;
  // Cards take the whole width of the list.
  const int width = std::max(view_->viewport()->width(), 200);
  // Heights belong to a single width. When the viewport goes from 400 to 385, say because a scroll
  // bar appeared, all of them are dropped and measured again as rows are asked for.
  if (width != heightsWidth_) {
    heights_.clear();
    heightsWidth_ = width;
  }
  auto known = heights_.find(index.row());
  if (known != heights_.end()) return {width, known->second};
  QWidget* card = cardFor(index.row(), width);
  // An unreadable row still gets 24 px, room for the message paint() puts there.
  const int height = card ? card->height() : 24;
  heights_[index.row()] = height;
  return {width, height};
}

void ProviderCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  QWidget* card = cardFor(index.row(), option.rect.width());
  painter->save();
  if (!card) {
    painter->setPen(QColor(0xF4, 0x43, 0x36));
    painter->drawText(option.rect, Qt::AlignCenter,
                      QCoreApplication::translate("SearchResultsView", "This match could not be read."));
    painter->restore();
    return;
  }
  // The row's rectangle decides: a card of another height is fitted to it, so drawing and
  // hit-testing cover the same area.
  if (card->height() != option.rect.height()) card->resize(option.rect.width(), option.rect.height());
  painter->translate(option.rect.topLeft());
  // DrawChildren leaves out the card's window background, so the list's own base colour shows
  // around its parts.
  card->render(painter, QPoint(), QRegion(), QWidget::DrawChildren);
  painter->translate(-option.rect.topLeft());
  if (option.state & QStyle::State_HasFocus) {
    QPen pen(toQColor(AppConfig::colors().linkText), 2);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(option.rect).adjusted(3, 3, -3, -3), 8, 8);
  }
  painter->restore();
}

SearchResultsView::SearchResultsView(SearchResultsModel* model, QWidget* parent)
    : QListView(parent), model_(model), delegate_(new ProviderCardDelegate(model, this)) {
  setObjectName(QStringLiteral("searchResults"));
  setAccessibleName(QCoreApplication::translate("SearchResultsView", "Matches"));
  setModel(model_);
  setItemDelegate(delegate_);
  setUniformItemSizes(false);
  // Rows are measured in steps: the first rows paint before the rest are measured. Measuring
  // a row builds its card (a few ms), so a step is a few rows, well within a frame.
  setLayoutMode(QListView::Batched);
  setBatchSize(3);
  setResizeMode(QListView::Adjust);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  verticalScrollBar()->setSingleStep(24);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(false);
  startListsAtFirstItem(this);
  onThemeChange(this, [this] {
    delegate_->reset();
    QPalette p = palette();
    p.setColor(QPalette::Base, toQColor(AppConfig::colors().screenBackground));
    setPalette(p);
    // The heights went with the cards, so the rows have to be laid out and measured again.
    scheduleDelayedItemsLayout();
  });
  // The caches are keyed by row number alone, and after a reset the same number may stand for
  // another record. New answers must therefore arrive as a model reset.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { delegate_->reset(); });
  // A photo that arrives repaints the rows showing it.
  connect(&NetworkImageCache::instance(), &NetworkImageCache::finished, this,
          [this] { viewport()->update(); });
  connect(this, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
    if (!addressClick_) emit rowOpened(index.row());
  });
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    // QListView emits clicked from within its release handling, while mouseReleaseEvent() still
    // holds addressClick_ set.
    if (addressClick_) return;
    // Where a single click already activates, `activated` has opened the row.
    if (!style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, this)) {
      emit rowOpened(index.row());
    }
  });
}

void SearchResultsView::paintEvent(QPaintEvent* event) {
  QListView::paintEvent(event);
  // After the paint: what it showed asked for its photos first.
  if (lookAheadQueued_) return;
  lookAheadQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the work, so that a paint caused by it can queue the next look-ahead. Paints
    // that come before the timer fires share one.
    lookAheadQueued_ = false;
    askPhotosAhead();
  });
}

void SearchResultsView::askPhotosAhead() {
  const int height = viewport()->height();
  if (height <= 0) return;
  const QModelIndex top = indexAt(QPoint(viewport()->width() / 2, 0));
  NetworkImageCache& photos = NetworkImageCache::instance();
  // With a view 600 px high, rows ending above 600 are skipped, rows starting below 1200 are
  // requested and the first one starting at 1200 or later ends the loop. Without a row at the top
  // edge the search starts at row 0.
  for (int row = top.isValid() ? top.row() : 0; row < model_->rowCount(); ++row) {
    const QRect rect = visualRect(model_->index(row, 0));
    // Rows not laid out yet wait for the paint that follows their layout.
    if (!rect.isValid() || rect.top() >= 2 * height) break;
    if (rect.bottom() < height) continue;  // in view: its paint asked
    std::optional<QString> url;
    if (const Doctor* doctor = model_->doctorAt(row)) url = photoUrlOf(*doctor);
    else if (const Location* location = model_->locationAt(row)) url = photoUrlOf(*location);
    if (url) photos.requestAhead(*url);
  }
}

void SearchResultsView::resizeEvent(QResizeEvent* event) {
  QListView::resizeEvent(event);
  // Only a new width changes how cards wrap; a change of height alone keeps everything built.
  if (event->oldSize().width() != event->size().width()) delegate_->reset();
}

// Translates the point into the card: a click at (120, 250) on a row starting at (0, 200) looks at
// (120, 50) in its card.
ClickableAddress* SearchResultsView::addressAt(const QPoint& viewportPos) const {
  const QModelIndex index = indexAt(viewportPos);
  if (!index.isValid()) return nullptr;
  const QRect rect = visualRect(index);
  QWidget* card = delegate_->cardFor(index.row(), rect.width());
  if (!card) return nullptr;
  // The painted card is the kept widget at the row's width: the same point hits the same part.
  for (QWidget* hit = card->childAt(viewportPos - rect.topLeft()); hit && hit != card;
       hit = hit->parentWidget()) {
    // childAt() gives the innermost widget, which may lie inside the link, so the parents are
    // tried as well, up to the card.
    if (auto* address = qobject_cast<ClickableAddress*>(hit)) return address;
  }
  return nullptr;
}

bool SearchResultsView::openDirections(int row) {
  if (row < 0 || row >= model_->rowCount()) return false;
  const QModelIndex index = model_->index(row);
  // A row that is not laid out yet has an empty rectangle; its card is then built at the
  // viewport's width.
  QWidget* card = delegate_->cardFor(row, visualRect(index).width() > 0 ? visualRect(index).width()
                                                                         : viewport()->width());
  auto* address = card ? card->findChild<ClickableAddress*>() : nullptr;
  if (!address) return false;
  // Sent before the attempt, so listeners hear of it whatever openDirections() returns.
  emit directionsOpened(row);
  return address->openDirections();
}

void SearchResultsView::keyPressEvent(QKeyEvent* event) {
  const QModelIndex current = currentIndex();
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Enter on the number pad carries the keypad modifier; without masking it, Ctrl with that key
  // would not compare equal to Ctrl.
  const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (current.isValid() && enter && modifiers == Qt::ControlModifier) {
    // The key is consumed even when the row has no address, so Ctrl+Enter doesn't go on to open
    // the detail.
    openDirections(current.row());
    event->accept();
    return;
  }
  // Space opens the card like Enter, as on every other control.
  if (current.isValid() && event->key() == Qt::Key_Space && modifiers == Qt::NoModifier) {
    emit rowOpened(current.row());
    event->accept();
    return;
  }
  QListView::keyPressEvent(event);
}

void SearchResultsView::mousePressEvent(QMouseEvent* event) {
  // Remembers the link under a left press; another button or a press beside a link clears it.
  pressedAddress_ = event->button() == Qt::LeftButton ? addressAt(event->position().toPoint())
                                                      : nullptr;
  QListView::mousePressEvent(event);
}

void SearchResultsView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  ClickableAddress* address = event->button() == Qt::LeftButton ? addressAt(pos) : nullptr;
  const QModelIndex index = indexAt(pos);
  // Counts as a link click only if press and release meet the same link. pressedAddress_ is
  // compared and never dereferenced, since its card may have been dropped in between.
  addressClick_ = address && address == pressedAddress_;
  pressedAddress_ = nullptr;
  QListView::mouseReleaseEvent(event);
  if (addressClick_) {
    // Cleared before the signal goes out, so anything that runs in response finds the view ready
    // for ordinary clicks.
    addressClick_ = false;
    emit directionsOpened(index.row());
    address->openDirections();
    return;
  }
}
