#include "json_viewer/json_code_editor.h"

#include <Qsci/qscilexerjson.h>

#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScreen>

#include "style/theme.h"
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

}  // namespace

JsonCodeEditor::JsonCodeEditor(QWidget* parent) : QsciScintilla(parent) {
  setObjectName(QStringLiteral("jsonCodeEditor"));
  setAccessibleName(QStringLiteral("JSON editor"));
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
  // Style the rest of the document in idle time, so that a later jump is quick.
  SendScintilla(SCI_SETIDLESTYLING, static_cast<unsigned long>(SC_IDLESTYLING_ALL));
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

void JsonCodeEditor::paintEvent(QPaintEvent* event) {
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
