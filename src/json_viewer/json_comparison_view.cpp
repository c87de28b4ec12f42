/*
 * Shows the structural differences between two JSON values as a coloured list, with the old and
 * new value of the selected entry in two panes below. compare() computes the changes and rebuilds
 * three parallel sequences, the changes, their path segments and the list rows, so one row number
 * indexes them alike. The selection lives in the list widget: buttons, shortcuts and
 * selectChange() move its current row, and the resulting row signal runs showSelected(), which
 * fills the panes and emits changeSelected.
 */
#include "json_viewer/json_comparison_view.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "style/fonts.h"
#include "style/theme.h"

namespace {

const QColor kAdded(0x98, 0xC3, 0x79);
const QColor kRemoved(0xE0, 0x6C, 0x75);
const QColor kChanged(0xD1, 0x9A, 0x66);

// Indent -1 keeps the dump on one line, as a list row needs. The replace handler substitutes
// invalid UTF-8, where the default handler would throw.
QString shortValue(const Json& value) {
  QString text = QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
  // The result never exceeds 80 UTF-16 units: a text of 80 stays whole, one of 81 becomes its
  // first 77 plus three dots.
  if (text.size() > 80) text = text.left(77) + QStringLiteral("...");
  return text;
}

// A change's kind as read out ("added", "removed", "changed").
QString shownKind(jsoncompare::ChangeKind kind) {
  switch (kind) {
    case jsoncompare::ChangeKind::added: return QCoreApplication::translate("JsonComparisonView", "added");
    case jsoncompare::ChangeKind::removed: return QCoreApplication::translate("JsonComparisonView", "removed");
    case jsoncompare::ChangeKind::changed: break;
  }
  return QCoreApplication::translate("JsonComparisonView", "changed");
}

// `present` separates a side that has no value from one that holds JSON null: the first shows
// "(none)", the second "null".
QString prettyValue(const Json& value, bool present) {
  if (!present) return QCoreApplication::translate("JsonComparisonView", "(none)");
  return QString::fromStdString(value.dump(2, ' ', false, Json::error_handler_t::replace));
}

QPlainTextEdit* valuePane(const QString& name) {
  auto* pane = new QPlainTextEdit();
  pane->setObjectName(name);
  pane->setReadOnly(true);
  // The object name also picks the accessible name, so renaming "previousValue" in the constructor
  // alone would make that pane read out as the current value.
  pane->setAccessibleName(name == QStringLiteral("previousValue") ? QCoreApplication::translate("JsonComparisonView", "Previous value")
                                                                  : QCoreApplication::translate("JsonComparisonView", "Current value"));
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(12);
  pane->setFont(font);
  pane->setStyleSheet(QStringLiteral(
      "QPlainTextEdit { background: #1E1E1E; color: white; border: 1px solid #3C3C3C; }"));
  return pane;
}

QToolButton* stepButton(MaterialIcon icon, const QString& text, const QString& name) {
  auto* button = new QToolButton();
  button->setObjectName(name);
  button->setText(text);
  button->setAccessibleName(text);
  button->setIcon(materialIcon(icon, Qt::white, 16));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Takes focus by Tab and by click. With no border drawn, the shared hover and focus background
  // in the style sheet is what marks the focused button.
  button->setFocusPolicy(Qt::StrongFocus);
  button->setStyleSheet(QStringLiteral(
      "QToolButton { color: white; border: none; padding: 3px 6px; background: transparent; }"
      "QToolButton:hover, QToolButton:focus { background: rgba(255, 255, 255, 40); }"
      "QToolButton:disabled { color: #6D6D6D; }"));
  return button;
}

}  // namespace

// The child widgets are created without a parent; the layouts installed under `column` hand them
// to this view, which then owns and deletes them.
JsonComparisonView::JsonComparisonView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("jsonComparison"));
  fillBackground(this, 0xFF1E1E1E);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  auto* header = new QHBoxLayout();
  count_ = new QLabel();
  count_->setObjectName(QStringLiteral("changeCount"));
  count_->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
  header->addWidget(count_, 1);
  previous_ = stepButton(MaterialIcon::arrowUpward, QCoreApplication::translate("JsonComparisonView", "Previous Change"),
                         QStringLiteral("previousChange"));
  previous_->setToolTip(QCoreApplication::translate("JsonComparisonView", "Previous Change (Shift+F7)"));
  next_ = stepButton(MaterialIcon::arrowDownward, QCoreApplication::translate("JsonComparisonView", "Next Change"),
                     QStringLiteral("nextChange"));
  next_->setToolTip(QCoreApplication::translate("JsonComparisonView", "Next Change (F7)"));
  header->addWidget(previous_);
  header->addWidget(next_);
  column->addLayout(header);

  list_ = new QListWidget();
  list_->setObjectName(QStringLiteral("changeList"));
  list_->setAccessibleName(QCoreApplication::translate("JsonComparisonView", "Changes"));
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(12);
  list_->setFont(font);
  list_->setStyleSheet(QStringLiteral(
      "QListWidget { background: #1E1E1E; border: 1px solid #3C3C3C; }"
      "QListWidget::item:selected { background: #094771; }"));
  column->addWidget(list_, 1);

  auto* sides = new QHBoxLayout();
  auto* beforeColumn = new QVBoxLayout();
  auto* beforeTitle = new QLabel(QCoreApplication::translate("JsonComparisonView", "Previous"));
  beforeTitle->setStyleSheet(QStringLiteral("color: #9D9D9D;"));
  before_ = valuePane(QStringLiteral("previousValue"));
  beforeColumn->addWidget(beforeTitle);
  beforeColumn->addWidget(before_);
  auto* afterColumn = new QVBoxLayout();
  auto* afterTitle = new QLabel(QCoreApplication::translate("JsonComparisonView", "Current"));
  afterTitle->setStyleSheet(QStringLiteral("color: #9D9D9D;"));
  after_ = valuePane(QStringLiteral("currentValue"));
  afterColumn->addWidget(afterTitle);
  afterColumn->addWidget(after_);
  sides->addLayout(beforeColumn);
  sides->addLayout(afterColumn);
  column->addLayout(sides, 1);

  connect(next_, &QToolButton::clicked, this, &JsonComparisonView::nextChange);
  connect(previous_, &QToolButton::clicked, this, &JsonComparisonView::previousChange);
  // The row argument is dropped because showSelected() reads the current row itself, which lets
  // compare() call it directly too.
  connect(list_, &QListWidget::currentRowChanged, this, [this] { showSelected(); });
  auto* nextKey = new QShortcut(QKeySequence(Qt::Key_F7), this);
  // Limits F7 to times when the focus is in this view or one of its children, so the key stays
  // free elsewhere in the window.
  nextKey->setContext(Qt::WidgetWithChildrenShortcut);
  connect(nextKey, &QShortcut::activated, this, &JsonComparisonView::nextChange);
  auto* previousKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7), this);
  previousKey->setContext(Qt::WidgetWithChildrenShortcut);
  connect(previousKey, &QShortcut::activated, this, &JsonComparisonView::previousChange);
}

// Replaces the earlier result completely. When there are changes, changeSelected is emitted for
// the first one before this returns.
void JsonComparisonView::compare(const Json& previous, const Json& current) {
  changes_ = jsoncompare::compare(previous, current);
  paths_.clear();
  list_->clear();
  for (const jsoncompare::Change& change : changes_) {
    // A removed place exists only in the previous data, so its pointer has to be resolved there;
    // added and changed places are resolved in the current data.
    const Json& where = change.kind == jsoncompare::ChangeKind::removed ? previous : current;
    paths_.push_back(jsonpath::segmentsOf(where, change.pointer));
    const QString path = QString::fromStdString(jsonpath::pathText(paths_.back()));
    QString text;
    QColor color;
    switch (change.kind) {
      case jsoncompare::ChangeKind::added:
        // The arguments go into one arg() call, which substitutes them in a single pass. With
        // chained calls, a "%2" inside a path or value would be taken for a placeholder.
        text = QCoreApplication::translate("JsonComparisonView", "+ added    %1  %2").arg(path, shortValue(change.after));
        color = kAdded;
        break;
      case jsoncompare::ChangeKind::removed:
        text = QCoreApplication::translate("JsonComparisonView", "- removed  %1  %2").arg(path, shortValue(change.before));
        color = kRemoved;
        break;
      case jsoncompare::ChangeKind::changed:
        text = QCoreApplication::translate("JsonComparisonView", "~ changed  %1  %2 -> %3")
                   .arg(path, shortValue(change.before), shortValue(change.after));
        color = kChanged;
        break;
    }
    auto* item = new QListWidgetItem(text, list_);
    item->setForeground(color);
    // Gives screen readers the kind and path alone, without the leading sign, the padding and the
    // shortened values of the visible row.
    item->setData(Qt::AccessibleTextRole,
                  QCoreApplication::translate("JsonComparisonView", "%1: %2").arg(shownKind(change.kind), path));
  }
  const int n = changeCount();
  count_->setText(n == 0 ? QCoreApplication::translate("JsonComparisonView", "No changes since the previous data")
                         : QCoreApplication::translate("JsonComparisonView",
                                                       "%n change(s) since the previous data", nullptr, n));
  count_->setAccessibleName(count_->text());
  // With a single change, stepping would wrap back to the same row, so the buttons are enabled
  // from two changes on.
  previous_->setEnabled(n > 1);
  next_->setEnabled(n > 1);
  if (n > 0) {
    // Must follow the loop: the row signal runs showSelected(), which reads `changes_` and
    // `paths_` at that row.
    list_->setCurrentRow(0);
  } else {
    // An empty list has no row to select, so the panes are emptied by a direct call.
    showSelected();
  }
}

QString JsonComparisonView::pathOf(int i) const {
  if (i < 0 || i >= static_cast<int>(paths_.size())) return {};
  return QString::fromStdString(jsonpath::pathText(paths_[static_cast<std::size_t>(i)]));
}

int JsonComparisonView::currentChange() const { return list_->currentRow(); }

void JsonComparisonView::selectChange(int i) {
  // An index out of range is ignored. Selecting the row that is already current sends no row
  // signal, so changeSelected is not repeated.
  if (i >= 0 && i < changeCount()) list_->setCurrentRow(i);
}

void JsonComparisonView::nextChange() {
  const int n = changeCount();
  // Wraps from the last change to the first: with 3 changes, row 2 gives (2 + 1) % 3 = 0. With no
  // current row (-1) it starts at 0. The check on n also prevents a modulo by zero.
  if (n > 0) selectChange((currentChange() + 1) % n);
}

void JsonComparisonView::previousChange() {
  const int n = changeCount();
  // Adding n keeps the left operand from going negative at row 0, since % keeps the sign in C++:
  // with 3 changes, (0 - 1 + 3) % 3 = 2, the last one.
  if (n > 0) selectChange((currentChange() - 1 + n) % n);
}

void JsonComparisonView::showSelected() {
  const int i = currentChange();
  // The row is -1 when nothing is selected; the panes are then cleared and changeSelected is not
  // emitted.
  if (i < 0 || i >= changeCount()) {
    before_->clear();
    after_->clear();
    return;
  }
  const jsoncompare::Change& change = changes_[static_cast<std::size_t>(i)];
  before_->setPlainText(prettyValue(change.before, change.kind != jsoncompare::ChangeKind::added));
  after_->setPlainText(prettyValue(change.after, change.kind != jsoncompare::ChangeKind::removed));
  emit changeSelected(paths_[static_cast<std::size_t>(i)]);
}

void JsonComparisonView::keyPressEvent(QKeyEvent* event) {
  // Keys arrive here when the focused child leaves them unhandled. Returning without the base call
  // keeps Escape accepted, so it does not travel on to the parent widget.
  if (event->key() == Qt::Key_Escape) {
    emit closeRequested();
    return;
  }
  QWidget::keyPressEvent(event);
}
