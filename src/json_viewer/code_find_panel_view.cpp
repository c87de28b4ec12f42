/*
 * Shows the find and replace bar and keeps it in step with a CodeFindController, which holds the
 * texts, options, matches and open state. Field edits, button clicks and the keys caught by the
 * event filter call the controller. Its changed() signal leads back to sync(), which sets height,
 * visibility, texts, toggles, counter and enabled buttons from the controller's state. The close
 * button and Escape both close the controller first and then emit closed().
 */
#include "json_viewer/code_find_panel_view.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "style/theme.h"
#include "json_viewer/code_find_controller.h"
#include "json_viewer/json_viewer_icons.h"

namespace {

constexpr int kMarginRight = 10;
const QColor kIconColor(255, 255, 255, 153);  // white at 60 %
const char* kCheckedColor = "#2196F3";          // blue
const char* kUncheckedColor = "#4D4D4D";
// Whole pixels for setFixedSize() in input(), which is outside the class and so finds this
// constant. Inside the member functions the same name means the class's own, unrounded constant.
const int kInputWidth = static_cast<int>(std::lround(CodeFindPanelView::kInputWidth));
const int kToggleWidth = static_cast<int>(std::lround(CodeFindPanelView::kToggleWidth));

QLineEdit* input(const QString& name, const QString& accessibleName) {
  auto* edit = new QLineEdit();
  edit->setObjectName(name);
  edit->setAccessibleName(accessibleName);
  edit->setFixedSize(kInputWidth, CodeFindPanelView::kRowHeight);
  // Filled, a 1-wide black outline with square corners; text padded 5 across, 2.5 down.
  edit->setStyleSheet(QStringLiteral(
      "QLineEdit { background: #2D2D2D; color: white; border: 1px solid black; border-radius: 0;"
      " padding: 2px 5px; font-size: 13px; selection-background-color: #264F78; }"));
  edit->setClearButtonEnabled(false);
  return edit;
}

}  // namespace

CodeFindPanelView::CodeFindPanelView(CodeFindController* findController, QWidget* parent)
    : QWidget(parent), controller_(findController) {
  setObjectName(QStringLiteral("codeFindPanel"));
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, kMarginRight, 0);
  outer->setSpacing(0);
  outer->addStretch(1);

  auto* column = new QWidget();
  column->setFixedWidth(kPanelWidth);
  auto* rows = new QVBoxLayout(column);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);

  auto* findRow = new QWidget();
  findRow->setFixedHeight(kRowHeight);
  auto* findLayout = new QHBoxLayout(findRow);
  findLayout->setContentsMargins(0, 0, 0, 0);
  findLayout->setSpacing(0);
  findInput_ = input(QStringLiteral("findInput"), QCoreApplication::translate("CodeFindPanelView", "Find"));
  // Keeps the typed text clear of the two toggles, which lie over the field's right end.
  findInput_->setTextMargins(0, 0, 45, 0);
  caseToggle_ = toggle(QStringLiteral("Aa"), QStringLiteral("caseSensitiveToggle"));
  regexToggle_ = toggle(QStringLiteral(".*"), QStringLiteral("regexToggle"));
  caseToggle_->setParent(findInput_);
  regexToggle_->setParent(findInput_);
  // No layout places the toggles, so their positions are computed. The regex toggle ends 1 pixel
  // short of the field's right edge and the case toggle sits one toggle width further left. That
  // pixel, and the 2 taken off the height, leave the field's border visible.
  caseToggle_->setGeometry(kInputWidth - 2 * kToggleWidth - 1, 1, kToggleWidth, kRowHeight - 2);
  regexToggle_->setGeometry(kInputWidth - kToggleWidth - 1, 1, kToggleWidth, kRowHeight - 2);
  caseToggle_->setAccessibleDescription(QCoreApplication::translate("CodeFindPanelView", "Match case"));
  regexToggle_->setAccessibleDescription(QCoreApplication::translate("CodeFindPanelView", "Use regular expression"));
  findLayout->addWidget(findInput_);
  counter_ = new QLabel(QCoreApplication::translate("CodeFindPanelView", "none"));
  counter_->setObjectName(QStringLiteral("findCounter"));
  counter_->setAlignment(Qt::AlignCenter);
  counter_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 153); font-size: 12px;"));
  // Takes the width left over, so the buttons stay in place when the counter's text changes.
  findLayout->addWidget(counter_, 1);
  previous_ = iconButton(JsonViewerIcons::arrowUpward, QCoreApplication::translate("CodeFindPanelView", "Previous"),
                         QStringLiteral("findPrevious"));
  next_ = iconButton(JsonViewerIcons::arrowDownward, QCoreApplication::translate("CodeFindPanelView", "Next"),
                     QStringLiteral("findNext"));
  close_ = iconButton(MaterialIcon::close, QCoreApplication::translate("CodeFindPanelView", "Close"), QStringLiteral("findClose"));
  findLayout->addWidget(previous_);
  findLayout->addWidget(next_);
  findLayout->addWidget(close_);
  rows->addWidget(findRow);

  replaceRow_ = new QWidget();
  replaceRow_->setFixedHeight(kRowHeight);
  auto* replaceLayout = new QHBoxLayout(replaceRow_);
  replaceLayout->setContentsMargins(0, 0, 0, 0);
  replaceLayout->setSpacing(0);
  replaceInput_ = input(QStringLiteral("replaceInput"), QCoreApplication::translate("CodeFindPanelView", "Replace"));
  replaceLayout->addWidget(replaceInput_);
  replace_ = iconButton(MaterialIcon::check, QCoreApplication::translate("CodeFindPanelView", "Replace"), QStringLiteral("replaceOne"));
  replaceAll_ = iconButton(JsonViewerIcons::doneAll, QCoreApplication::translate("CodeFindPanelView", "Replace All"),
                           QStringLiteral("replaceAll"));
  replaceLayout->addWidget(replace_);
  replaceLayout->addWidget(replaceAll_);
  replaceLayout->addStretch(1);
  rows->addWidget(replaceRow_);
  rows->addStretch(1);

  // Scrollable sideways when the editor is narrower than the panel.
  scroller_ = new QScrollArea();
  scroller_->setFrameShape(QFrame::NoFrame);
  scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller_->setWidget(column);
  // The column keeps its fixed width in a narrower viewport, so it scrolls instead of being
  // squeezed.
  scroller_->setWidgetResizable(false);
  scroller_->setAlignment(Qt::AlignTop | Qt::AlignRight);
  scroller_->setMaximumWidth(kPanelWidth);
  scroller_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  scroller_->viewport()->setAutoFillBackground(false);
  // Has to follow setWidget(), which turns this property on for the widget it takes; set earlier,
  // it would be undone and the column would paint its background.
  column->setAutoFillBackground(false);
  outer->addWidget(scroller_, 0, Qt::AlignTop | Qt::AlignRight);

  connect(findInput_, &QLineEdit::textChanged, controller_, &CodeFindController::setFindText);
  connect(replaceInput_, &QLineEdit::textChanged, controller_,
          &CodeFindController::setReplaceText);
  connect(caseToggle_, &QToolButton::clicked, controller_,
          &CodeFindController::toggleCaseSensitive);
  connect(regexToggle_, &QToolButton::clicked, controller_, &CodeFindController::toggleRegex);
  connect(previous_, &QToolButton::clicked, controller_, &CodeFindController::previous);
  connect(next_, &QToolButton::clicked, controller_, &CodeFindController::next);
  connect(replace_, &QToolButton::clicked, controller_, &CodeFindController::replace);
  connect(replaceAll_, &QToolButton::clicked, controller_, &CodeFindController::replaceAll);
  connect(close_, &QToolButton::clicked, this, [this] {
    controller_->close();
    emit closed();
  });
  connect(controller_, &CodeFindController::changed, this, &CodeFindPanelView::sync);
  findInput_->installEventFilter(this);
  replaceInput_->installEventFilter(this);
  // No changed() has arrived yet, so the first state is read here; a controller that is not open
  // gives a hidden panel of height 0.
  sync();
}

QToolButton* CodeFindPanelView::iconButton(MaterialIcon icon, const QString& tooltip,
                                           const QString& name) {
  auto* button = new QToolButton();
  button->setObjectName(name);
  button->setIcon(materialIcon(icon, kIconColor, kIconSize));
  button->setIconSize(QSize(kIconSize, kIconSize));
  button->setToolTip(tooltip);
  button->setAccessibleName(tooltip);
  button->setAutoRaise(true);
  button->setMaximumSize(kButtonSize, kButtonSize);
  button->setFixedSize(kButtonSize, kButtonSize);
  // Reachable with Tab but not focused by a click, so a field that has the focus keeps it and
  // Enter goes on working there.
  button->setFocusPolicy(Qt::TabFocus);
  button->setStyleSheet(QStringLiteral(
      "QToolButton { border: none; border-radius: 15px; background: transparent; }"
      "QToolButton:hover { background: rgba(255, 255, 255, 30); }"
      "QToolButton:pressed { background: rgba(255, 255, 255, 60); }"));
  return button;
}

// Leaves the checked state and the colours to sync(). Without a focus policy, a click does not
// take the cursor out of the field.
QToolButton* CodeFindPanelView::toggle(const QString& text, const QString& name) {
  auto* button = new QToolButton();
  button->setObjectName(name);
  button->setText(text);
  button->setAccessibleName(text);
  button->setCheckable(true);
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// Closed gives 0, find alone one row, find and replace two. sizeHint() and sync() both take the
// height from here, so they agree.
int CodeFindPanelView::preferredHeight() const {
  if (!controller_->isOpen()) return 0;
  return controller_->isReplaceMode() ? 2 * kRowHeight : kRowHeight;
}

QSize CodeFindPanelView::sizeHint() const { return QSize(kPanelWidth + kMarginRight, preferredHeight()); }

// The controller opens first, so that its changed() can make the panel visible before the field is
// given the focus. With the old text selected, the first key typed replaces it.
void CodeFindPanelView::openSearch(bool replaceMode) {
  controller_->open(replaceMode);
  findInput_->setFocus();
  findInput_->selectAll();
}

void CodeFindPanelView::sync() {
  const int height = preferredHeight();
  setFixedHeight(height);
  setVisible(height > 0);
  scroller_->setFixedHeight(height);
  replaceRow_->setVisible(controller_->isReplaceMode());
  // setText() moves the cursor to the end even when the text is the same. Typing comes back here
  // through changed(), so without the comparison a letter typed in the middle of the text would
  // throw the cursor to its end.
  if (findInput_->text() != controller_->findText()) findInput_->setText(controller_->findText());
  if (replaceInput_->text() != controller_->replaceText())
    replaceInput_->setText(controller_->replaceText());
  // A click has already flipped the button; this sets it to what the controller holds.
  // setChecked() does not emit clicked(), so the option is not toggled again.
  auto toggleStyle = [](QToolButton* button, bool on) {
    button->setChecked(on);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent;"
                                         " font-size: 13px; color: %1; }")
                              .arg(on ? kCheckedColor : kUncheckedColor));
  };
  toggleStyle(caseToggle_, controller_->caseSensitive());
  toggleStyle(regexToggle_, controller_->regex());
  const auto result = controller_->result();
  // The controller counts from 0 and the label from 1: current 0 with count 12 reads "1/12".
  counter_->setText(result ? QStringLiteral("%1/%2").arg(result->current + 1).arg(result->count)
                           : QCoreApplication::translate("CodeFindPanelView", "none"));
  previous_->setEnabled(result.has_value());
  next_->setEnabled(result.has_value());
  replace_->setEnabled(result.has_value());
  replaceAll_->setEnabled(result.has_value());
  close_->setEnabled(true);
  // The size hint depends on the controller's state, so the parent's layout has to be told to ask
  // for it again.
  updateGeometry();
}

// Sees the events of the two fields before they do; returning true keeps the key from the field
// and its parents. In the replace field Enter replaces, with or without Shift. In the find field
// Enter goes to the next match and Shift+Enter to the previous one. Escape closes from either
// field, and other events go on to the base class.
bool CodeFindPanelView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      controller_->close();
      emit closed();
      return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (watched == replaceInput_) {
        controller_->replace();
      } else if (key->modifiers() & Qt::ShiftModifier) {
        controller_->previous();
      } else {
        controller_->next();
      }
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
