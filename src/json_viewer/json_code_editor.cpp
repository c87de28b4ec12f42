#include "json_viewer/json_code_editor.h"

#include <QCoreApplication>
#include <Qsci/qscilexerjson.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScreen>

#include <algorithm>
#include <limits>

#include "style/theme.h"
#include "json_viewer/json_document.h"
#include "json_viewer/json_viewer_types.h"

namespace {

const QColor kBackground(0x1E, 0x1E, 0x1E);

// Text colors with opacity, laid over the editor's background (Scintilla draws opaque text).
QColor over(Argb color) {
  const QColor c = toQColor(color);
  const double a = c.alphaF();
  auto mix = [a](int top, int bottom) { return static_cast<int>(std::lround(top * a + bottom * (1 - a))); };
  return QColor(mix(c.red(), kBackground.red()), mix(c.green(), kBackground.green()),
                mix(c.blue(), kBackground.blue()));
}

// Scintilla sizes fonts in points; the styles give logical pixels.
QFont editorFont(const std::string& family, double pixels, int weight, bool italic = false) {
  TextStyle style;
  style.fontFamily = family;
  style.size = pixels;
  style.weight = weight;
  QFont font = fontFor(style);
  // Scintilla takes one family name: the one the list resolves to on this system.
  font.setFamily(QFontInfo(font).family());
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  font.setPointSizeF(pixels * 72.0 / dpi);
  font.setItalic(italic);
  return font;
}

// Lexer style of QsciLexerJSON to the highlight class that colors it.
struct StyleClass {
  int style;
  const char* highlightClass;
};
constexpr StyleClass kStyleClasses[] = {
    {QsciLexerJSON::Default, "root"},
    {QsciLexerJSON::Number, "number"},
    {QsciLexerJSON::String, "string"},
    {QsciLexerJSON::UnclosedString, "string"},
    {QsciLexerJSON::Property, "attr"},  // keys
    {QsciLexerJSON::EscapeSequence, "string"},
    {QsciLexerJSON::CommentLine, "comment"},
    {QsciLexerJSON::CommentBlock, "comment"},
    {QsciLexerJSON::Operator, "punctuation"},
    {QsciLexerJSON::IRI, "string"},
    {QsciLexerJSON::IRICompact, "string"},
    {QsciLexerJSON::Keyword, "literal"},  // true, false, null
    {QsciLexerJSON::KeywordLD, "keyword"},
    {QsciLexerJSON::Error, "deletion"},
};

// Lines styled above and below the screen, so that a small scroll paints styled text.
constexpr std::int64_t kStyledMarginLines = 20;

// The editor as a screen reader sees it: an editable text named "JSON editor" whose value
// is the caret's line. QScintilla's own accessible counts the characters from the start of
// the text to the caret on every caret move and repaint, which takes a tenth of a second
// near the end of a 25 MB document.
class JsonEditorAccessible : public QAccessibleWidget {
 public:
  explicit JsonEditorAccessible(JsonCodeEditor* editor)
      : QAccessibleWidget(editor, QAccessible::EditableText) {}

  QString text(QAccessible::Text kind) const override {
    const auto* editor = static_cast<const JsonCodeEditor*>(widget());
    const int line = editor->focusedLine();
    if (kind == QAccessible::Value) {
      QString text = editor->text(line);
      while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
      return text;
    }
    if (kind == QAccessible::Description) {
      return QCoreApplication::translate("JsonCodeEditor", "Line %1 of %2")
          .arg(line + 1)
          .arg(editor->lines());
    }
    return QAccessibleWidget::text(kind);
  }
};

QAccessibleInterface* editorAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("JsonCodeEditor") && object && object->isWidgetType()) {
    return new JsonEditorAccessible(static_cast<JsonCodeEditor*>(object));
  }
  return nullptr;
}

// Installed when the library loads, before any editor (or its base) can be asked for one.
const bool kAccessibleFactoryInstalled = [] {
  QAccessible::installFactory(editorAccessibleFactory);
  return true;
}();

}  // namespace

JsonCodeEditor::JsonCodeEditor(QWidget* parent) : QsciScintilla(parent) {
  (void)kAccessibleFactoryInstalled;
  setObjectName(QStringLiteral("jsonCodeEditor"));
  setAccessibleName(QCoreApplication::translate("JsonCodeEditor", "JSON editor"));
  setUtf8(true);
  setEolMode(EolUnix);
  setWrapMode(WrapNone);
  setTabWidth(2);
  setIndentationsUseTabs(false);
  setAutoIndent(true);
  setFrameShape(QFrame::NoFrame);
  SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1UL);
  const QString scrollBarStyle = QStringLiteral(
      "QScrollBar { background: #1E1E1E; border: none; margin: 0; }"
      "QScrollBar:vertical { width: 10px; } QScrollBar:horizontal { height: 10px; }"
      "QScrollBar::handle { background: #4D4D4D; border-radius: 5px; min-width: 20px; min-height: 20px; }"
      "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
      "QScrollBar::add-page, QScrollBar::sub-page { background: none; }");
  verticalScrollBar()->setStyleSheet(scrollBarStyle);
  horizontalScrollBar()->setStyleSheet(scrollBarStyle);
  SendScintilla(SCI_SETSCROLLWIDTH, 1UL);
  lexer_ = new QsciLexerJSON(this);
  applyTheme();
  setLexer(lexer_);
  applyGutter();
  connect(this, &QsciScintilla::cursorPositionChanged, this, &JsonCodeEditor::onCursorMoved);
  connect(this, &QsciScintilla::linesChanged, this, &JsonCodeEditor::updateLineNumberWidth);
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int type, const char*, int, int, int, int, int, int, int) {
            onModified(position, type);
          });
}

void JsonCodeEditor::applyTheme() {
  const auto& theme = editorHighlightTheme();
  const HighlightStyle& root = theme.at("root");
  const QColor paper = toQColor(*root.background);
  lexer_->setDefaultPaper(paper);
  lexer_->setDefaultColor(toQColor(*root.color));
  lexer_->setDefaultFont(editorFont(root.fontFamily, *root.size, *root.weight));
  for (const StyleClass& entry : kStyleClasses) {
    const HighlightStyle& s = theme.at(entry.highlightClass);
    lexer_->setColor(toQColor(s.color.value_or(*root.color)), entry.style);
    lexer_->setPaper(paper, entry.style);
    lexer_->setFont(editorFont(root.fontFamily, *root.size, s.weight.value_or(*root.weight),
                               s.italic),
                    entry.style);
  }
  // Without the lexer (large documents) the text keeps the root style.
  setPaper(paper);
  setColor(toQColor(*root.color));
  setFont(editorFont(root.fontFamily, *root.size, *root.weight));
  setCaretWidth(2);
  setCaretForegroundColor(QColor(0xC0, 0xC0, 0xC0));
  setCaretLineVisible(false);
  setSelectionBackgroundColor(QColor(0x26, 0x4F, 0x78));
  setMatchedBraceBackgroundColor(QColor(0x3A, 0x3D, 0x41));
  setMatchedBraceForegroundColor(toQColor(*root.color));
}

void JsonCodeEditor::applyGutter() {
  const QColor numberColor = over(AppConfig::colors().jsonEditorLineNumberStyle().color);
  setMargins(5);
  setMarginsBackgroundColor(kBackground);
  setMarginsForegroundColor(numberColor);
  const TextStyle numberStyle = AppConfig::colors().jsonEditorLineNumberStyle();
  setMarginsFont(editorFont(numberStyle.fontFamily, numberStyle.size, numberStyle.weight));
  // 0: line numbers.
  setMarginType(0, NumberMargin);
  setMarginLineNumbers(0, true);
  numberDigits_ = 0;
  updateLineNumberWidth();
  // 1: unused.
  setMarginWidth(1, 0);
  // 2: fold markers, in the line-number color.
  setFolding(BoxedTreeFoldStyle, 2);
  setMarginWidth(2, 20);
  setFoldMarginColors(kBackground, kBackground);
  for (int marker = static_cast<int>(SC_MARKNUM_FOLDEREND);
       marker <= static_cast<int>(SC_MARKNUM_FOLDEROPEN); ++marker) {
    setMarkerForegroundColor(kBackground, marker);
    setMarkerBackgroundColor(numberColor, marker);
  }
  // 3: the 1-wide line between gutter and text, white at 60 %.
  setMarginType(3, SymbolMarginColor);
  setMarginBackgroundColor(3, over(0x99FFFFFF));
  setMarginWidth(3, 1);
  setMarginMarkerMask(3, 0);
  // 4: 10 of space before the text.
  setMarginType(4, SymbolMarginColor);
  setMarginBackgroundColor(4, kBackground);
  setMarginWidth(4, 10);
  setMarginMarkerMask(4, 0);
  // No padding around the text itself.
  SendScintilla(SCI_SETMARGINLEFT, 0UL, 0L);
  SendScintilla(SCI_SETMARGINRIGHT, 0UL, 0L);
}

void JsonCodeEditor::updateLineNumberWidth() {
  int digits = 4;
  for (int n = lines(); n >= 10000; n /= 10) ++digits;
  if (digits == numberDigits_) return;
  numberDigits_ = digits;
  const TextStyle numberStyle = AppConfig::colors().jsonEditorFocusedLineNumberStyle();
  const QFontMetrics metrics(
      editorFont(numberStyle.fontFamily, numberStyle.size, numberStyle.weight));
  setMarginWidth(0, metrics.horizontalAdvance(QString(digits, QChar('9'))) + 8);
}

bool JsonCodeEditor::loadUtf8(std::string_view text) {
  const bool styled = text.size() <= kStylingLimitBytes;
  if (styled != styled_) {
    styled_ = styled;
    setLexer(styled ? lexer_ : nullptr);
    if (!styled) applyTheme();
    applyGutter();
  }
  // Matching a brace scans to its partner, which for the outer braces of a large document
  // is the whole text on every caret move.
  setBraceMatching(text.size() <= kBraceMatchLimitBytes ? SloppyBraceMatch : NoBraceMatch);
  // Lines are styled when shown (styleShownLines), never the whole text in the background.
  SendScintilla(SCI_SETIDLESTYLING, static_cast<unsigned long>(SC_IDLESTYLING_NONE));
  lineStates_ = nullptr;
  statesValidBefore_ = 0;
  styledRuns_.clear();
  SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
  // No change notifications while loading: their listeners would copy the whole text
  // (into a QString) for nothing.
  const long eventMask = SendScintilla(SCI_GETMODEVENTMASK);
  SendScintilla(SCI_SETMODEVENTMASK, 0UL);
  SendScintilla(SCI_CLEARALL);
  SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(text.size() + 1));
  SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.data());
  SendScintilla(SCI_SETMODEVENTMASK, static_cast<unsigned long>(eventMask));
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
  SendScintilla(SCI_SETSAVEPOINT);
  SendScintilla(SCI_GOTOPOS, 0UL);
  updateLineNumberWidth();
  emit textChanged();
  return styled_;
}

std::size_t JsonCodeEditor::byteLength() const {
  return static_cast<std::size_t>(SendScintilla(SCI_GETLENGTH));
}

std::string_view JsonCodeEditor::utf8View() const {
  const std::size_t length = byteLength();
  if (length == 0) return {};
  const char* data = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
  return data ? std::string_view(data, length) : std::string_view();
}

std::string JsonCodeEditor::utf8Text() const { return std::string(utf8View()); }

void JsonCodeEditor::keyPressEvent(QKeyEvent* event) {
  const auto mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier |
                                          Qt::ShiftModifier | Qt::MetaModifier);
  if (mods == Qt::ControlModifier && (event->key() == Qt::Key_F || event->key() == Qt::Key_H)) {
    emit findRequested(event->key() == Qt::Key_H);
    return;
  }
  if (mods == Qt::NoModifier && event->key() == Qt::Key_Escape) {
    emit closeFindRequested();
    return;
  }
  QsciScintilla::keyPressEvent(event);
}

QRect JsonCodeEditor::lineNumberRect(int line) const {
  if (line < 0 || !SendScintilla(SCI_GETLINEVISIBLE, static_cast<unsigned long>(line)))
    return {};
  const long position = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const int y = static_cast<int>(SendScintilla(SCI_POINTYFROMPOSITION, 0UL, position));
  const int height = static_cast<int>(SendScintilla(SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
  return QRect(0, y, marginWidth(0), height);
}

int JsonCodeEditor::focusedLine() const {
  return static_cast<int>(SendScintilla(
      SCI_LINEFROMPOSITION, static_cast<unsigned long>(SendScintilla(SCI_GETCURRENTPOS))));
}

void JsonCodeEditor::onCursorMoved(int line, int) {
  if (line == focusedLine_) return;
  viewport()->update(lineNumberRect(focusedLine_));
  focusedLine_ = line;
  viewport()->update(lineNumberRect(focusedLine_));
}

void JsonCodeEditor::setLineStates(LineStates states) {
  lineStates_ = std::move(states);
  statesValidBefore_ = lineStates_ ? std::numeric_limits<std::int64_t>::max() : 0;
}

JsonCodeEditor::LineStates JsonCodeEditor::statesOf(std::shared_ptr<const JsonDocument> document) {
  return [document = std::move(document)](std::int64_t line) -> std::optional<LineStart> {
    const jsonlines::LineIndex& index = document->index();
    if (line < 0 || static_cast<std::uint64_t>(line) >= index.lineCount()) return std::nullopt;
    const jsonlines::Cursor cursor = index.cursorAt(static_cast<std::uint64_t>(line));
    const std::string_view text = index.text();
    if (cursor.offset >= text.size()) return std::nullopt;
    // A line's level is its indent; a closing bracket's own container is still open.
    const char first = text[cursor.offset];
    const int closer = first == '}' || first == ']' ? 1 : 0;
    return LineStart{static_cast<int>(cursor.level) + closer, false};
  };
}

std::int64_t JsonCodeEditor::styledLineCount() const {
  std::int64_t count = 0;
  for (const auto& [first, end] : styledRuns_) count += end - first;
  return count;
}

bool JsonCodeEditor::isLineStyled(std::int64_t line) const {
  auto run = styledRuns_.upper_bound(line);
  if (run == styledRuns_.begin()) return false;
  --run;
  return line < run->second;
}

void JsonCodeEditor::markStyled(std::int64_t first, std::int64_t end) {
  if (first >= end) return;
  // Merge with every run that touches [first, end).
  auto run = styledRuns_.upper_bound(first);
  if (run != styledRuns_.begin() && std::prev(run)->second >= first) --run;
  while (run != styledRuns_.end() && run->first <= end) {
    first = std::min(first, run->first);
    end = std::max(end, run->second);
    run = styledRuns_.erase(run);
  }
  styledRuns_.emplace(first, end);
}

void JsonCodeEditor::forgetStylingFrom(std::int64_t line) {
  auto run = styledRuns_.lower_bound(line);
  styledRuns_.erase(run, styledRuns_.end());
  if (!styledRuns_.empty()) {
    auto last = std::prev(styledRuns_.end());
    last->second = std::min(last->second, line);
    if (last->second <= last->first) styledRuns_.erase(last);
  }
}

void JsonCodeEditor::onModified(int position, int modificationType) {
  if (!(modificationType & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))) return;
  // Lines from the edited one down moved or changed: their styling and states are stale.
  const auto line = static_cast<std::int64_t>(
      SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
  forgetStylingFrom(line);
  statesValidBefore_ = std::min(statesValidBefore_, line);
}

void JsonCodeEditor::styleShownLines() {
  if (!styled_) return;
  const std::int64_t total = lines();
  if (total <= 0) return;
  const auto firstShown = static_cast<std::int64_t>(SendScintilla(
      SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(SendScintilla(SCI_GETFIRSTVISIBLELINE))));
  const auto lastShown = static_cast<std::int64_t>(SendScintilla(
      SCI_DOCLINEFROMVISIBLE,
      static_cast<unsigned long>(SendScintilla(SCI_GETFIRSTVISIBLELINE) +
                                 SendScintilla(SCI_LINESONSCREEN) + 1)));
  const std::int64_t first = std::max<std::int64_t>(0, firstShown - kStyledMarginLines);
  const std::int64_t end = std::min(total, std::max(firstShown, lastShown) + kStyledMarginLines + 1);
  const auto lineStart = [this](std::int64_t line) {
    return SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  };
  std::int64_t start = first;
  while (start < end && isLineStyled(start)) ++start;
  if (start < end) {
    if (start > 0 && !isLineStyled(start - 1)) {
      std::optional<LineStart> state;
      if (lineStates_ && start < statesValidBefore_) state = lineStates_(start);
      if (state) {
        // The lexer reads its starting state from the line above: the style of its last
        // character and the fold level it hands on (the brackets open at its end).
        const long level = SC_FOLDLEVELBASE + state->depth;
        SendScintilla(SCI_SETFOLDLEVEL, static_cast<unsigned long>(start - 1), (level << 16) | level);
        SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(lineStart(start) - 1), 0L);
        SendScintilla(SCI_SETSTYLING, 1UL,
                      static_cast<long>(state->insideString ? QsciLexerJSON::String
                                                            : QsciLexerJSON::Default));
      } else {
        // No known state: go on from the last styled line above (or the top).
        auto run = styledRuns_.upper_bound(start);
        start = run == styledRuns_.begin() ? 0 : std::prev(run)->second;
      }
    }
    SendScintilla(SCI_COLOURISE, static_cast<unsigned long>(lineStart(start)), lineStart(end));
    markStyled(start, end);
  }
  // Scintilla styles on its own from its mark of styled text up to what it paints; the
  // mark goes below the screen so that it has nothing left to do there.
  const long endPosition = end >= total ? static_cast<long>(byteLength()) : lineStart(end);
  if (SendScintilla(SCI_GETENDSTYLED) < endPosition) {
    SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(endPosition), 0L);
  }
}

void JsonCodeEditor::paintEvent(QPaintEvent* event) {
  styleShownLines();
  QsciScintilla::paintEvent(event);
  // The caret's line number in the focused style, over the one Scintilla drew.
  focusedLine_ = focusedLine();
  const QRect rect = lineNumberRect(focusedLine_);
  if (rect.isEmpty() || rect.bottom() < 0 || rect.top() > viewport()->height()) return;
  const TextStyle style = AppConfig::colors().jsonEditorFocusedLineNumberStyle();
  QPainter painter(viewport());
  painter.fillRect(rect, kBackground);
  painter.setFont(editorFont(style.fontFamily, style.size, style.weight));
  painter.setPen(toQColor(style.color));
  painter.drawText(rect.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(focusedLine_ + 1));
}
