/*
 * Shows a JSON document as colored, wrapped lines and paints only those in view. The scroll bar's
 * value is the number of the first line shown; visibleLines() starts there and lays out one line
 * after another through cachedLine(), each line handing over the cursor of the next. Painting, hit
 * testing, geometry and the screen reader text all go through that walk, so they agree on what is
 * where. While a document is still being indexed, a timer widens the scroll range as lines arrive.
 * Layouts are cached by line number alone, so a change of document, style or width must go through
 * invalidateLayouts().
 */
#include "json_viewer/colored_json_viewer.h"

#include <QCoreApplication>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cmath>

#include "style/theme.h"

namespace {

const QColor kCurrentLineColor(0x2A, 0x2D, 0x2E);

// QTextLayout starts a new row at U+2028 but not at a plain newline, hence the replacement
// character.
QString shownText(const std::string& text) {
  QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  // A line break inside a value breaks the shown line (within the same entry).
  shown.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
  // Runs after the CR LF pairs are gone; otherwise one pair would turn into two breaks and show an
  // empty row.
  shown.replace(QChar('\n'), QChar::LineSeparator);
  shown.replace(QChar('\r'), QChar::LineSeparator);
  return shown;
}

// Screen readers get the text of the lines in view.
class ColoredJsonAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ColoredJsonAccessible(ColoredJsonViewer* view)
      : QAccessibleWidget(view, QAccessible::StaticText) {}

  // Assistive tools reach the text methods only through this cast; the base class does not know
  // about the second interface.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.multiLine = true;
    return s;
  }
  QString text(QAccessible::Text type) const override {
    if (type == QAccessible::Value) return all();
    return QAccessibleWidget::text(type);
  }

  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  // Offsets count from the first character in view, not from the start of the document, so the
  // same offset means other text after a scroll. The end is exclusive.
  QString text(int start, int end) const override { return all().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(all().size()); }
  // Walks the lines in view until the one holding the offset and returns a box at the start of its
  // text, one row high and one average character wide, in screen coordinates. With the lines "{"
  // and "    "a" : 1", offsets 0 and 1 fall on the first line and offset 2 on the second.
  QRect characterRect(int offset) const override {
    const QStringList lines = view()->visibleLineTexts();
    const std::uint64_t first = view()->firstVisibleLine();
    int at = 0;
    for (int i = 0; i < lines.size(); ++i) {
      const int length = static_cast<int>(lines[i].size());
      if (offset <= at + length) {
        auto geometry = view()->lineGeometry(first + static_cast<std::uint64_t>(i));
        if (!geometry) break;
        const QFontMetrics metrics(view()->font());
        const QRect local(geometry->textX, geometry->top, metrics.averageCharWidth(),
                          geometry->height / std::max(1, geometry->rows));
        return QRect(view()->viewport()->mapToGlobal(local.topLeft()), local.size());
      }
      // The extra one is the newline that all() puts between lines; offsetAtPoint() must count the
      // same way.
      at += length + 1;
    }
    return {};
  }
  // The reverse lookup works by line: it gives the offset of the first character of the line under
  // the point, or -1 when no line in view covers that height.
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = view()->viewport()->mapFromGlobal(point);
    const QStringList lines = view()->visibleLineTexts();
    const std::uint64_t first = view()->firstVisibleLine();
    int at = 0;
    for (int i = 0; i < lines.size(); ++i) {
      auto geometry = view()->lineGeometry(first + static_cast<std::uint64_t>(i));
      if (geometry && local.y() >= geometry->top && local.y() < geometry->top + geometry->height)
        return at;
      at += static_cast<int>(lines[i].size()) + 1;
    }
    return -1;
  }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

 private:
  ColoredJsonViewer* view() const { return static_cast<ColoredJsonViewer*>(widget()); }
  QString all() const { return view()->visibleLineTexts().join(QChar('\n')); }
};

// Returning null for other classes lets Qt ask its remaining factories. The name check is what
// makes the cast to the viewer valid.
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("ColoredJsonViewer") && object && object->isWidgetType())
    return new ColoredJsonAccessible(static_cast<ColoredJsonViewer*>(object));
  return nullptr;
}

}  // namespace

ColoredJsonViewer::ColoredJsonViewer(QWidget* parent) : QAbstractScrollArea(parent) {
  // Accessibility factories are global to the process, so the first viewer installs this one and
  // later viewers skip it.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(accessibleFactory);
    return true;
  }();
  (void)factoryInstalled;
  setObjectName(QStringLiteral("coloredJsonViewer"));
  setAccessibleName(QCoreApplication::translate("ColoredJsonViewer", "JSON"));
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The bar counts lines, so one step is one line, however many rows it wraps to.
  verticalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setStyleSheet(QStringLiteral(
      "QScrollBar:vertical { background: #1E1E1E; width: 10px; margin: 0; border: none; }"
      "QScrollBar::handle:vertical { background: #4D4D4D; border-radius: 5px; min-height: 20px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
  // Entries are inserted at the default cost of 1, so this is a limit of 4096 lines. It must stay
  // well above the number of lines a view can hold, because visibleLines() keeps raw pointers to
  // entries while it adds more.
  layouts_.setMaxCost(4096);
  indexPoll_.setInterval(50);
  connect(&indexPoll_, &QTimer::timeout, this, &ColoredJsonViewer::pollIndex);
  setProperties(JsonViewerProperties::defaultProperties());
}

ColoredJsonViewer::~ColoredJsonViewer() = default;

void ColoredJsonViewer::setProperties(const JsonViewerProperties& p) {
  properties_ = std::make_unique<JsonViewerProperties>(p);
  background_ = toQColor(p.backgroundColor());
  keyColor_ = toQColor(p.keyColor());
  colonColor_ = toQColor(p.colonColor());
  commaColor_ = toQColor(p.commaColor());
  stringColor_ = toQColor(p.stringColor());
  intColor_ = toQColor(p.intColor());
  doubleColor_ = toQColor(p.doubleColor());
  boolColor_ = toQColor(p.boolColor());
  nullColor_ = toQColor(p.nullColor());
  curlyColor_ = toQColor(p.curlyBracketColor());
  squareColor_ = toQColor(p.squareBracketColor());
  textColor_ = toQColor(p.textStyle().color);
  indentLength_ = p.indentLength();
  font_ = fontFor(p.textStyle());
  // If the configured family is missing, the hint steers the fallback to a fixed-width font, so
  // the blanks of an indent keep matching the width of other characters.
  font_.setStyleHint(QFont::Monospace);
  setFont(font_);
  spaceWidth_ = std::max(1, QFontMetrics(font_).horizontalAdvance(QChar(' ')));
  QPalette palette = viewport()->palette();
  palette.setColor(QPalette::Window, background_);
  palette.setColor(QPalette::Base, background_);
  viewport()->setPalette(palette);
  // paintEvent() fills the whole viewport itself, so a fill by Qt beforehand would be wasted.
  viewport()->setAutoFillBackground(false);
  // Cached layouts carry the old font, colors and indent. This comes last because the new scroll
  // range is measured with the new font.
  invalidateLayouts();
}

void ColoredJsonViewer::setJsonString(std::string jsonString) {
  setDocument(JsonDocument::fromText(std::move(jsonString)));
}

// The document is swapped before the layouts are dropped, since the new scroll range is computed
// from it. For a null or already finished document, indexed() is emitted before this returns, so
// listeners must be connected beforehand. The current line goes back to 0 without
// currentLineChanged().
void ColoredJsonViewer::setDocument(std::shared_ptr<JsonDocument> document) {
  document_ = std::move(document);
  knownLineCount_ = lineCount();
  currentLine_ = 0;
  invalidateLayouts();
  verticalScrollBar()->setValue(0);
  if (document_ && !document_->finished()) {
    indexPoll_.start();
  } else {
    indexPoll_.stop();
    emit indexed();
  }
}

std::uint64_t ColoredJsonViewer::lineCount() const {
  return document_ ? document_->index().lineCount() : 0;
}

std::uint64_t ColoredJsonViewer::firstVisibleLine() const {
  return static_cast<std::uint64_t>(std::max(0, verticalScrollBar()->value()));
}

void ColoredJsonViewer::scrollToLine(std::uint64_t line) {
  // The bar works in int, so the line is capped first; the bar then clamps it to its range, and a
  // line on the last page simply shows that page.
  verticalScrollBar()->setValue(static_cast<int>(std::min<std::uint64_t>(line, INT_MAX)));
}

void ColoredJsonViewer::scrollToEnd() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }

// Stays empty until indexing has finished, so the lines found so far are shown in the meantime.
QString ColoredJsonViewer::errorText() const {
  if (!document_ || !document_->finished()) return {};
  auto error = document_->index().error();
  return error ? QString::fromStdString(error->message) : QString();
}

QColor ColoredJsonViewer::colorFor(jsonlines::LineKind kind) const {
  using K = jsonlines::LineKind;
  switch (kind) {
    case K::string: return stringColor_;
    case K::integer: return intColor_;
    case K::real: return doubleColor_;
    case K::boolean: return boolColor_;
    case K::null: return nullColor_;
    case K::openObject:
    case K::emptyObject:
    case K::closeObject: return curlyColor_;
    case K::openArray:
    case K::emptyArray:
    case K::closeArray: return squareColor_;
  }
  return textColor_;
}

// With 4 blanks of 7 pixels per level, level 3 starts at 84. In a viewport 200 wide the limit is
// 200 - 140 = 60, so the text starts at 60 instead. The product is taken in 64 bits so that
// extreme levels do not overflow.
int ColoredJsonViewer::textXFor(std::uint32_t level) const {
  const long long indent = static_cast<long long>(level) * indentLength_ * spaceWidth_;
  // Very deep nesting still leaves room for some text.
  const long long limit = std::max(0, viewport()->width() - 20 * spaceWidth_);
  return static_cast<int>(std::min(indent, limit));
}

// Leaves out the leading, as QTextLine does by default, so it equals an unwrapped row in this
// font. Callers divide by it, hence the minimum of 1.
int ColoredJsonViewer::rowHeight() const {
  const QFontMetrics metrics(font_);
  return std::max(1, metrics.ascent() + metrics.descent());
}

// The cursor must be the one belonging to the line: on a cache hit it is ignored, on a miss the
// line is read from it. The cache owns the result, which stays valid until it is evicted or the
// layouts are invalidated.
ColoredJsonViewer::CachedLine* ColoredJsonViewer::cachedLine(std::uint64_t line,
                                                             jsonlines::Cursor at) const {
  if (CachedLine* hit = layouts_.object(line)) return hit;
  auto entry = std::make_unique<CachedLine>();
  const jsonlines::Line model =
      jsonlines::readLine(document_->bytes(), at, &entry->next, kMaxShownValueBytes);
  QString text;
  QList<QTextLayout::FormatRange> formats;
  // Each piece starts where the text so far ends, so the color ranges cover the line without gaps.
  // For key a and value 1 they are 0 to 3 for the quoted key, 3 to 6 for the colon with its
  // blanks, and 6 to 7 for the value.
  auto add = [&](const QString& part, const QColor& color) {
    QTextLayout::FormatRange range;
    range.start = static_cast<int>(text.size());
    range.length = static_cast<int>(part.size());
    range.format.setForeground(color);
    formats.append(range);
    entry->runs.emplace_back(QString(part).replace(QChar::LineSeparator, QChar('\n')), color);
    text += part;
  };
  if (model.hasKey) {
    add(QStringLiteral("\"") + shownText(model.key) + QStringLiteral("\""), keyColor_);
    add(QStringLiteral(" : "), colonColor_);
  }
  add(shownText(model.value), colorFor(model.kind));
  if (model.elidedBytes > 0)
    add(QCoreApplication::translate("ColoredJsonViewer", " \u2026 %1 more bytes").arg(model.elidedBytes),
        commaColor_);
  if (model.trailingComma) add(QStringLiteral(","), commaColor_);

  // The layout gets no indent blanks; it is drawn shifted by textX, which puts wrapped rows under
  // the first one. Only the plain text below carries the blanks, and their number is not capped as
  // textX is.
  entry->textX = textXFor(model.level);
  entry->text = QString(model.level * indentLength_, QChar(' ')) + text;
  entry->text.replace(QChar::LineSeparator, QChar('\n'));
  QTextLayout& layout = entry->layout;
  layout.setFont(font_);
  layout.setText(text);
  layout.setFormats(formats);
  QTextOption option;
  // There is no horizontal scrolling, so a word longer than the row has to break in the middle.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  // Keeps the rows at least 8 blanks wide, even in a viewport narrower than that.
  const int width = std::max(viewport()->width() - entry->textX, 8 * spaceWidth_);
  qreal height = 0;
  layout.beginLayout();
  for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
    row.setLineWidth(width);
    row.setPosition(QPointF(0, height));
    height += row.height();
  }
  layout.endLayout();
  // Rounded up so that the next line cannot overlap this one. No line is lower than one row, which
  // updateScrollRange() relies on.
  entry->height = std::max(rowHeight(), static_cast<int>(std::ceil(height)));
  ++layoutsBuilt_;
  CachedLine* raw = entry.get();
  // The cache takes ownership here, so the plain pointer was taken before the release.
  layouts_.insert(line, entry.release());
  return raw;
}

// Looks up the cursor of the first line in the index once and then follows the cursors left by
// each line. Tops are relative to the viewport, and the last line may reach below its edge.
std::vector<ColoredJsonViewer::VisibleLine> ColoredJsonViewer::visibleLines() const {
  std::vector<VisibleLine> result;
  const std::uint64_t count = lineCount();
  std::uint64_t line = firstVisibleLine();
  if (!document_ || line >= count || !errorText().isEmpty()) return result;
  jsonlines::Cursor cursor = document_->index().cursorAt(line);
  const int bottom = viewport()->height();
  for (int top = 0; line < count && top < bottom; ++line) {
    const CachedLine* entry = cachedLine(line, cursor);
    result.push_back({line, entry, top});
    top += entry->height;
    if (!entry->next) break;
    cursor = *entry->next;
  }
  return result;
}

QStringList ColoredJsonViewer::visibleLineTexts() const {
  QStringList texts;
  for (const VisibleLine& v : visibleLines()) texts << v.cached->text;
  return texts;
}

std::optional<ColoredJsonViewer::LineGeometry> ColoredJsonViewer::lineGeometry(
    std::uint64_t line) const {
  for (const VisibleLine& v : visibleLines()) {
    if (v.line == line)
      return LineGeometry{v.cached->textX, v.top, v.cached->height, v.cached->layout.lineCount()};
  }
  return std::nullopt;
}

std::vector<std::pair<QString, QColor>> ColoredJsonViewer::lineRuns(std::uint64_t line) const {
  for (const VisibleLine& v : visibleLines()) {
    if (v.line == line) return v.cached->runs;
  }
  return {};
}

// The width is recorded for resizeEvent() to compare against, and the cache is emptied before the
// range is measured so that no old height is used.
void ColoredJsonViewer::invalidateLayouts() {
  layouts_.clear();
  layoutWidth_ = viewport()->width();
  updateScrollRange();
  viewport()->update();
}

void ColoredJsonViewer::updateScrollRange() {
  QScrollBar* bar = verticalScrollBar();
  const std::uint64_t count = lineCount();
  const int height = viewport()->height();
  const int row = rowHeight();
  bar->setPageStep(std::max(1, height / row));
  // Also guards the code below, which needs a document and computes count - 1.
  if (count == 0 || !errorText().isEmpty()) {
    bar->setRange(0, 0);
    return;
  }
  // The last page: the first line from which the rest fits in the view.
  const std::uint64_t span = static_cast<std::uint64_t>(height / row) + 2;
  const std::uint64_t start = count > span ? count - span : 0;
  std::vector<int> heights;
  jsonlines::Cursor cursor = document_->index().cursorAt(start);
  for (std::uint64_t line = start; line < count; ++line) {
    const CachedLine* entry = cachedLine(line, cursor);
    heights.push_back(entry->height);
    if (!entry->next) break;
    cursor = *entry->next;
  }
  // Moves up from the end while the next line above still fits. In the same example ten lines use
  // up 200, top stops at 90, and the range is 0 to 90. It counts from the lines really measured,
  // as the loop above may end early.
  std::uint64_t top = start + heights.size();
  int used = 0;
  while (top > start && used + heights[top - start - 1] <= height) {
    used += heights[top - start - 1];
    --top;
  }
  // A last line taller than the view fits nowhere, and top would stay one past the end; this keeps
  // that line reachable.
  top = std::min(top, count - 1);
  bar->setRange(0, static_cast<int>(std::min<std::uint64_t>(top, INT_MAX)));
}

void ColoredJsonViewer::pollIndex() {
  if (!document_) {
    indexPoll_.stop();
    return;
  }
  // Read before the line count. If indexing ends between the two reads, the next tick still picks
  // up the final count; in the opposite order, polling could stop with an outdated one.
  const bool finished = document_->finished();
  const std::uint64_t count = lineCount();
  // The finishing tick updates even with an unchanged count, because an error becomes visible only
  // then and empties the scroll range.
  if (count != knownLineCount_ || finished) {
    knownLineCount_ = count;
    updateScrollRange();
    viewport()->update();
  }
  if (finished) {
    indexPoll_.stop();
    // Emitted after the range covers the whole document, so a listener can scroll to any line.
    emit indexed();
  }
}

void ColoredJsonViewer::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), background_);
  const QString error = errorText();
  if (!error.isEmpty()) {
    painter.setFont(font_);
    painter.setPen(toQColor(NamedColors::red500));
    painter.drawText(viewport()->rect().adjusted(4, 4, -4, -4), Qt::TextWordWrap, error);
  } else {
    for (const VisibleLine& v : visibleLines()) {
      // The highlight goes under the text, so it is filled before the layout is drawn.
      if (v.line == currentLine_)
        painter.fillRect(QRect(0, v.top, viewport()->width(), v.cached->height), kCurrentLineColor);
      v.cached->layout.draw(&painter, QPointF(v.cached->textX, v.top));
    }
  }
  // Ended before the signal, so that no painter is active on the viewport while listeners run.
  painter.end();
  emit painted();
}

void ColoredJsonViewer::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Wrapping depends on the width alone; after a change of height the layouts stay and only the
  // last page is measured again.
  if (viewport()->width() != layoutWidth_) {
    invalidateLayouts();
  } else {
    updateScrollRange();
  }
}

// The deltas are in lines of differing heights, not pixels, so the view is repainted rather than
// shifted.
void ColoredJsonViewer::scrollContentsBy(int, int) {
  viewport()->update();
  if (QAccessible::isActive()) {
    QAccessibleEvent event(this, QAccessible::VisibleDataChanged);
    QAccessible::updateAccessibility(&event);
  }
}

void ColoredJsonViewer::keyPressEvent(QKeyEvent* event) {
  const std::uint64_t count = lineCount();
  // A page is one row short of the view, so some context remains: 200 high with rows of 20 moves
  // by 9 lines.
  const auto page = static_cast<std::uint64_t>(std::max(1, viewport()->height() / rowHeight() - 1));
  switch (event->key()) {
    case Qt::Key_Home:
      scrollToLine(0);
      setCurrentLine(0);
      return;
    case Qt::Key_End:
      scrollToEnd();
      if (count > 0) setCurrentLine(count - 1);
      return;
    case Qt::Key_Up:
      // The line number is unsigned, so going up from 0 would wrap around to a huge value; Page Up
      // has the same guard.
      if (currentLine_ > 0) setCurrentLine(currentLine_ - 1);
      return;
    case Qt::Key_Down:
      setCurrentLine(currentLine_ + 1);
      // Going past the end is fine here, as setCurrentLine() clamps to the last line.
      return;
    case Qt::Key_PageUp:
      setCurrentLine(currentLine_ > page ? currentLine_ - page : 0);
      return;
    case Qt::Key_PageDown:
      setCurrentLine(currentLine_ + page);
      return;
    default:
      QAbstractScrollArea::keyPressEvent(event);
  }
}

void ColoredJsonViewer::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  // A click below the last line leaves the current line as it was.
  if (auto line = lineAtY(event->position().toPoint().y())) setCurrentLine(*line);
  QAbstractScrollArea::mousePressEvent(event);
}

std::optional<std::uint64_t> ColoredJsonViewer::lineAtY(int y) const {
  for (const VisibleLine& v : visibleLines()) {
    if (y >= v.top && y < v.top + v.cached->height) return v.line;
  }
  return std::nullopt;
}

void ColoredJsonViewer::setCurrentLine(std::uint64_t line) {
  const std::uint64_t count = lineCount();
  if (count == 0) return;
  line = std::min(line, count - 1);
  const std::uint64_t first = firstVisibleLine();
  if (line < first) {
    scrollToLine(line);
  } else {
    // Scrolled down until the line is wholly in view.
    const auto visible = visibleLines();
    const bool shown = std::any_of(visible.begin(), visible.end(), [&](const VisibleLine& v) {
      return v.line == line && v.top + v.cached->height <= viewport()->height();
    });
    if (!shown) {
      const auto fit = static_cast<std::uint64_t>(std::max(1, viewport()->height() / rowHeight()));
      scrollToLine(line + 1 > fit ? line + 1 - fit : 0);
    }
  }
  // Compared before the assignment. Choosing the current line again still scrolls it into view but
  // sends no signal.
  const bool moved = line != currentLine_;
  currentLine_ = line;
  viewport()->update();
  if (moved) emit currentLineChanged(line);
}
