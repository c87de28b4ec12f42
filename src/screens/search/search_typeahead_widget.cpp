/*
 * Offers suggestions while the user types and reports what was finally chosen. Edits start a
 * debounce timer, its timeout sends a numbered request, and the model decides by that number
 * whether an answer is still wanted before the drop-down opens. Picking a row, submitting the
 * typed text and clearing the field all end the same way: the timer is stopped, the model cleared,
 * the drop-down hidden and onSelected_ called last. The drop-down is a child of the window rather
 * than of this widget, so its place, visibility and deletion are handled here by hand. Keys for
 * both the field and the list pass through one event filter.
 */
#include "screens/search/search_typeahead_widget.h"

#include <QCoreApplication>
#include <QApplication>
#include <algorithm>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "services/search_typeahead_service.h"
#include "services/service_error.h"
#include "style/fonts.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "widgets/accessible_parts.h"
#include "widgets/announcement.h"
#include "widgets/text_field.h"

namespace {

constexpr auto kBackspaceIcon = MaterialIcon::backspace;
// Used both by the delegate for each row and by placeDropDown() for the total height, so the two
// can't drift apart.
constexpr int kRowHeight = 48;
// Further suggestions are reached by scrolling the list.
constexpr int kMaxVisibleRows = 6;

// Title (the match) above the subtitle (its group), in the section-heading text colour.
class SuggestionDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The same height for each row is required, because the list is set to uniform item sizes and
  // doesn't measure rows one by one.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), kRowHeight};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const AppColors colors = AppConfig::colors();
    painter->save();
    const QRect r = option.rect;
    if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) {
      QColor highlight = toQColor(colors.linkText);
      // 40 of 255 is about 16% opacity, so the text stays readable over the tint. Selected and
      // hovered rows look alike; the focus frame tells the keyboard's row apart.
      highlight.setAlpha(40);
      painter->fillRect(r, highlight);
    }
    if (option.state & QStyle::State_HasFocus) {
      painter->setPen(QPen(toQColor(colors.linkText), 1));
      // A 1 px outline is drawn one pixel beyond the rectangle's right and bottom, so both are
      // pulled in to keep it inside the row.
      painter->drawRect(r.adjusted(0, 0, -1, -1));
    }
    const QColor text = toQColor(colors.sectionHeadingText);
    painter->setPen(text);
    painter->setFont(robotoFont(15, 400));
    // The 48 px of a row are split into 4 of space, 22 for the title, 18 for the subtitle and 4 of
    // space. The title is shortened to the width left between 16 px margins.
    const QRect title(r.left() + 16, r.top() + 4, r.width() - 32, 22);
    painter->drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight,
                                                        title.width()));
    QColor subtitle = text;
    subtitle.setAlphaF(0.7);
    painter->setPen(subtitle);
    painter->setFont(robotoFont(12, 400));
    painter->drawText(QRect(r.left() + 16, r.top() + 26, r.width() - 32, 18),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(TypeaheadSuggestionsModel::SubtitleRole).toString());
    painter->restore();
  }
};

}  // namespace

SearchTypeaheadWidget::SearchTypeaheadWidget(QString hint, bool includeDoctors,
                                             bool includeLocations, OnSelected onSelected,
                                             QWidget* parent)
    : QWidget(parent),
      hintText(std::move(hint)),
      onSelected_(std::move(onSelected)),
      model_(new TypeaheadSuggestionsModel(typeaheadShowing(includeDoctors, includeLocations),
                                           this)),
      field_(new DecoratedTextField(
          [] {
            FieldDecoration decoration = AppConfig::colors().textFieldUnderlineDecoration();
            decoration.label =
                QCoreApplication::translate("SearchTypeaheadWidget", "What are you searching for?")
                    .toStdString();
            return decoration;
          },
          [] {
            TextStyle style = AppConfig::colors().textFieldStyle();
            style.size = 14;
            style.weight = 500;
            return style;
          })),
      clear_(new QToolButton),
      debounce_(new QTimer(this)) {
  setObjectName(QStringLiteral("SearchTypeaheadWidget"));
  clog.info("SearchTypeaheadWidget: " + hintText.toStdString());
  setAccessibleName(hintText);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 2, 10, 10);
  layout->addWidget(field_);
  // Says when suggestions failed; typing again asks again.
  failureLine_ = new QLabel;
  failureLine_->setObjectName(QStringLiteral("typeaheadFailure"));
  failureLine_->setWordWrap(true);
  // Plain text keeps the label from reading markup into whatever message it is given.
  failureLine_->setTextFormat(Qt::PlainText);
  failureLine_->hide();
  layout->addWidget(failureLine_);
  onThemeChange(failureLine_, [this] {
    TextStyle style = AppConfig::colors().bodyTextStyle();
    style.color = AppConfig::colors().mutedText;
    style.size = 12;
    applyTextStyle(failureLine_, style);
  });
  field_->lineEdit()->setAccessibleName(hintText);
  field_->lineEdit()->setObjectName(QStringLiteral("typeaheadText"));
  clear_->setObjectName(QStringLiteral("clearSearch"));
  clear_->setAccessibleName(QCoreApplication::translate("SearchTypeaheadWidget", "Clear search"));
  clear_->setToolTip(QCoreApplication::translate("SearchTypeaheadWidget", "Clear search"));
  clear_->setAutoRaise(true);
  clear_->setFocusPolicy(Qt::StrongFocus);
  onThemeChange(clear_, [this] {
    clear_->setIcon(materialIcon(kBackspaceIcon, toQColor(AppConfig::colors().sectionHeadingText), 20));
  });
  field_->setSuffix(clear_);
  connect(clear_, &QToolButton::clicked, this, &SearchTypeaheadWidget::clearText);

  debounce_->setSingleShot(true);
  debounce_->setInterval(kDebounceMs);
  connect(debounce_, &QTimer::timeout, this, &SearchTypeaheadWidget::requestSuggestions);
  // QLineEdit emits textEdited for the user's edits but not for setText(), so filling in a chosen
  // suggestion or clearing the field doesn't start a new lookup.
  connect(field_->lineEdit(), &QLineEdit::textEdited, this, &SearchTypeaheadWidget::onTextEdited);
  field_->lineEdit()->installEventFilter(this);

  // The drop-down floats over the screen below the field; it is placed when shown.
  auto* dropDown = new QWidget;
  // Created without a parent; placeDropDown() hands it to the window. Until then only the
  // destructor would free it.
  dropDown->setObjectName(QStringLiteral("typeaheadDropDown"));
  dropDown_ = dropDown;
  auto* shadow = new QGraphicsDropShadowEffect(dropDown);
  shadow->setBlurRadius(8);
  shadow->setOffset(0, 2);
  dropDown->setGraphicsEffect(shadow);
  auto* dropLayout = new QVBoxLayout(dropDown);
  dropLayout->setContentsMargins(0, 4, 0, 4);
  list_ = new QListView(dropDown);
  list_->setObjectName(QStringLiteral("typeaheadSuggestions"));
  list_->setAccessibleName(QCoreApplication::translate("SearchTypeaheadWidget", "Suggestions"));
  list_->setModel(model_);
  list_->setItemDelegate(new SuggestionDelegate(list_));
  list_->setFrameShape(QFrame::NoFrame);
  list_->setUniformItemSizes(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setMouseTracking(true);
  // The list needs the filter too, since Enter, Escape, Tab and Up on the first row have to lead
  // back to the field.
  list_->installEventFilter(this);
  startListsAtFirstItem(list_);
  noMatches_ = new QLabel(QCoreApplication::translate("SearchTypeaheadWidget", "No matches found"), dropDown);
  noMatches_->setObjectName(QStringLiteral("noMatches"));
  noMatches_->setAlignment(Qt::AlignCenter);
  noMatches_->setContentsMargins(8, 8, 8, 8);
  noMatches_->setFocusPolicy(Qt::NoFocus);
  dropLayout->addWidget(list_);
  dropLayout->addWidget(noMatches_);
  onThemeChange(dropDown, [dropDown, this, shadow] {
    const AppColors colors = AppConfig::colors();
    dropDown->setStyleSheet(QStringLiteral("#typeaheadDropDown { background: %1; border-radius: 10px; }")
                                .arg(cssColor(colors.screenBackground)));
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    noMatches_->setFont(robotoFont(ThemeSizes::titleMedium, 500));
    QPalette palette = noMatches_->palette();
    palette.setColor(QPalette::WindowText, toQColor(colors.sectionHeadingText));
    noMatches_->setPalette(palette);
    shadow->setColor(toQColor(colors.panelShadow));
  });
  dropDown->hide();
  // Mouse and keyboard choices both end in chooseRow().
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { chooseRow(index.row()); });
}

// The drop-down is not among this widget's children, so it has to be deleted here. If the window
// went first and took it along, the guarded pointer is already null.
SearchTypeaheadWidget::~SearchTypeaheadWidget() {
  if (dropDown_) delete dropDown_.data();
}

QLineEdit* SearchTypeaheadWidget::lineEdit() const { return field_->lineEdit(); }
QString SearchTypeaheadWidget::text() const { return field_->text(); }

bool SearchTypeaheadWidget::dropDownVisible() const { return dropDown_ && dropDown_->isVisible(); }

// Runs on each edit. Two characters close everything, while a third starts the wait for a lookup.
void SearchTypeaheadWidget::onTextEdited() {
  if (text().size() < 3) {
    // Too short to ask: nothing shown, and any answer on its way is dropped.
    debounce_->stop();
    model_->clear();
    hideDropDown();
    showFailureLine(QString());
    return;
  }
  // Starting a running timer begins the wait anew, so quick typing of "card" leads to a single
  // request, for the text present when it fires.
  debounce_->start();
}

// Reads the field when the timer fires, not when it was started, and gives each request a number
// by which a late answer can be recognised.
void SearchTypeaheadWidget::requestSuggestions() {
  const QString typed = text();
  if (typed.size() < 3) return;
  const int request = model_->beginRequest(typed);
  // Each flag is true unless the widget shows only the other kind: showing just doctors gives true
  // and false, showing both gives true and true.
  TypeaheadParameters parameters(typed.toStdString(), showing() != TypeaheadShowing::locations,
                                 showing() != TypeaheadShowing::doctors);
  // The lambda captures nothing and takes its state as parameters, because those are kept in the
  // coroutine's frame. Captures would live in the temporary lambda, which is gone once the
  // coroutine has suspended and this statement has ended.
  [](QPointer<SearchTypeaheadWidget> self, int request,
     TypeaheadParameters parameters) -> QCoro::Task<void> {
    std::vector<TypeaheadSuggestion> suggestions;
    std::optional<ServiceError> failure;
    try {
      // Local to the coroutine, so the service lives until the answer has arrived.
      TypeaheadService service;
      suggestions = co_await service.getTypeaheadSuggestions(std::move(parameters));
    } catch (const std::exception& e) {
      // Only stored here and handled after the try block, so that success and failure alike first
      // pass the check that the widget still exists.
      failure = serviceErrorOf(e);
    }
    // The widget can be destroyed during the wait. Nothing may touch self before this test.
    if (!self) co_return;
    if (failure) {
      // Only the newest request's failure is news; an older one was overtaken.
      if (request != self->model_->latestRequest()) co_return;
      clog.warning("Typeahead suggestions failed (" + kindName(failure->kind()) +
                   "): " + failure->detail());
      self->hideDropDown();
      self->showFailureLine(QCoreApplication::translate("SearchTypeaheadWidget",
                                           "Suggestions are not available right now. Type again to "
                                           "try again."));
      co_return;
    }
    // If the model turns the answer down, the failure line and the drop-down stay as they are.
    if (self->model_->setSuggestions(request, suggestions)) {
      self->showFailureLine(QString());
      self->showDropDown();
    }
  }(QPointer<SearchTypeaheadWidget>(this), request, std::move(parameters));
}

// An empty text hides the line, which is how callers take an old message away.
void SearchTypeaheadWidget::showFailureLine(const QString& text) {
  failureLine_->setText(text);
  failureLine_->setAccessibleName(text);
  failureLine_->setVisible(!text.isEmpty());
}

void SearchTypeaheadWidget::showDropDown() {
  // An answer may arrive after the page was left or the text was shortened; then nothing opens.
  if (!dropDown_ || !isVisible() || text().size() < 3) return;
  const bool empty = model_->rowCount() == 0;
  // Has to be read before the visibility changes below, which would overwrite the state it asks
  // about.
  const bool noMatchesWasShown = dropDown_->isVisible() && noMatches_->isVisibleTo(dropDown_);
  list_->setVisible(!empty);
  noMatches_->setVisible(empty);
  // Names the text the answer belongs to, as the field may have moved on since the request.
  const QString typed = model_->requestText();
  noMatches_->setAccessibleName(QCoreApplication::translate("SearchTypeaheadWidget", "No matches found for search term %1").arg(typed));
  // Placing comes before showing, since a change of parent hides the drop-down.
  placeDropDown();
  dropDown_->show();
  // Brings it above the other children of the window, which could otherwise cover it.
  dropDown_->raise();
  // Spoken when it appears; typing on while nothing matches stays quiet.
  if (empty && !noMatchesWasShown) announce(this, noMatches_->accessibleName());
}

void SearchTypeaheadWidget::hideDropDown() {
  if (!dropDown_) return;
  // Read before hiding, because a hidden widget loses the focus. Only a drop-down that held it
  // sends it back to the field; otherwise the focus is left alone.
  const bool hadFocus = dropDown_->isAncestorOf(QApplication::focusWidget());
  dropDown_->hide();
  if (hadFocus) focusField();
}

// As a child of the window the drop-down can reach beyond this widget's edges, and its position is
// given in window coordinates. The parent is checked each time in case this widget has moved to
// another window.
void SearchTypeaheadWidget::placeDropDown() {
  QWidget* host = window();
  if (dropDown_->parentWidget() != host) dropDown_->setParent(host);
  const QPoint below = field_->mapTo(host, QPoint(0, field_->height()));
  const int rows = std::min(model_->rowCount(), kMaxVisibleRows);
  // Two rows give 2 * 48 + 8 + 2 = 106 px, and nine are cut to six, giving 298. The 8 covers the
  // layout's top and bottom margins of 4 each. With no rows the height comes from the "No matches
  // found" label.
  const int height = rows > 0 ? rows * kRowHeight + 8 + 2 : noMatches_->sizeHint().height() + 8;
  dropDown_->setGeometry(below.x(), below.y(), field_->width(), height);
}

void SearchTypeaheadWidget::focusField() {
  // Back in the field the typed text stays as it is, the cursor at its end.
  lineEdit()->setFocus();
  lineEdit()->deselect();
  lineEdit()->end(false);
}

// The suggestion is fetched before the model is cleared, as the row means nothing afterwards. A
// row without one, such as -1 when the list has no current item, is ignored.
void SearchTypeaheadWidget::chooseRow(int row) {
  SuggestionPtr suggestion = model_->suggestion(row);
  if (!suggestion) return;
  // A lookup still waiting would otherwise reopen the drop-down over the choice just made.
  debounce_->stop();
  field_->setText(QString::fromStdString(suggestion->matchString));
  model_->clear();
  hideDropDown();
  focusField();
  // Called last, when field, model and focus are settled, so the receiver may use this widget
  // freely.
  if (onSelected_) onSelected_(TypeaheadSelection(suggestion));
}

// Searches for the text as typed. The three-character minimum applies to suggestions only, so "ab"
// can be submitted, while an empty field does nothing.
void SearchTypeaheadWidget::submitText() {
  const QString typed = text();
  if (typed.isEmpty()) return;
  debounce_->stop();
  model_->clear();
  hideDropDown();
  if (onSelected_) onSelected_(TypeaheadSelection(typed.toStdString()));
}

void SearchTypeaheadWidget::clearText() {
  debounce_->stop();
  field_->setText(QString());
  model_->clear();
  hideDropDown();
  focusField();
  // A default-made selection tells the receiver that the search was emptied. It is sent even if
  // the field was already empty.
  if (onSelected_) onSelected_(TypeaheadSelection());
}

void SearchTypeaheadWidget::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A child of the window doesn't disappear with this widget, for example on a change of tab. It
  // is hidden directly and not through hideDropDown(), which might set the focus on a field that
  // is going away.
  if (dropDown_) dropDown_->hide();
}

// Returning true consumes the key; whatever is not handled goes on to the field or list as usual.
bool SearchTypeaheadWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (watched == lineEdit()) {
    switch (key->key()) {
      case Qt::Key_Down:
        // Down enters the list only when it has rows; with just the "No matches found" label
        // showing, the key stays with the field.
        if (dropDownVisible() && model_->rowCount() > 0) {
          list_->setFocus();
          list_->setCurrentIndex(model_->index(0));
          return true;
        }
        break;
      case Qt::Key_Escape:
        // Escape is taken only while there is something to close, so otherwise it can still serve
        // the surrounding screen.
        if (dropDownVisible()) {
          hideDropDown();
          return true;
        }
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        submitText();
        return true;
      default: break;
    }
  } else if (watched == list_) {
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        chooseRow(list_->currentIndex().row());
        return true;
      case Qt::Key_Escape:
        hideDropDown();
        return true;
      case Qt::Key_Up:
        // From the first row, or with no current row (-1), Up returns to the field. From lower
        // rows the list moves as usual.
        if (list_->currentIndex().row() <= 0) {
          focusField();
          return true;
        }
        break;
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        // The list has the focus here, so hiding returns it to the field. The key is consumed, and
        // a second Tab then moves on from there.
        hideDropDown();
        return true;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}
