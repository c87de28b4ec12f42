#pragma once

// The code editor of the JSON viewer's edit mode: QScintilla with the JSON lexer styled by
// the highlight theme, line numbers (the caret's line drawn in the focused style), folding,
// and a thin line between the gutter and the text.
//
// Text goes in and out as UTF-8 bytes, never through a QString: a large document is
// appended in one call with undo collection off. Above `kStylingLimitBytes` the editor
// runs without the lexer, since styling and folding would make it slow.
//
// Only the lines about to be painted are styled. A run of lines below unstyled ones starts
// from the state a `LineStates` source gives for its first line (the viewer's line index
// knows it for the text as loaded), so a jump to the end styles one screen, not the text
// above it. Without a known state the run starts at the last styled line above.

#include <Qsci/qsciscintilla.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class JsonDocument;
class QsciLexerJSON;

class JsonCodeEditor : public QsciScintilla {
  Q_OBJECT
 public:
  static constexpr std::size_t kStylingLimitBytes = 25u * 1024u * 1024u;
  static constexpr std::size_t kBraceMatchLimitBytes = 2u * 1024u * 1024u;

  // The lexer's state where a line starts: the open brackets before its first token, and
  // whether it starts inside a string (never, for a line of valid JSON).
  struct LineStart {
    int depth = 0;
    bool insideString = false;
  };
  using LineStates = std::function<std::optional<LineStart>(std::int64_t line)>;

  explicit JsonCodeEditor(QWidget* parent = nullptr);

  // Replaces the whole text (no undo history). Returns whether highlighting is on.
  bool loadUtf8(std::string_view text);
  // The text as UTF-8 bytes.
  std::string utf8Text() const;
  // A view of the editor's own buffer; valid until the next change of the text.
  std::string_view utf8View() const;
  std::size_t byteLength() const;
  bool isStyled() const { return styled_; }
  // The state of each line of the text as loaded; valid until the first edit (then only for
  // the lines above it). Set after loadUtf8, which forgets the previous source.
  void setLineStates(LineStates states);
  // The states of the lines of `document` as its index knows them, for a text laid out one
  // index line per text line (the document itself when formatted, or its pretty print).
  static LineStates statesOf(std::shared_ptr<const JsonDocument> document);
  // Lines styled by the lexer so far (for tests and benchmarks).
  std::int64_t styledLineCount() const;
  // Whether line `line` has been styled since the last load or the edit above it.
  bool isLineStyled(std::int64_t line) const;

  // The caret's line as shown in the gutter (0-based).
  int focusedLine() const;

 signals:
  // Ctrl+F (find) and Ctrl+H (replace) in the text.
  void findRequested(bool replaceMode);
  // Escape in the text.
  void closeFindRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void applyTheme();
  void applyGutter();
  void updateLineNumberWidth();
  void onCursorMoved(int line, int index);
  QRect lineNumberRect(int line) const;
  // Styles the unstyled lines of the screen (with a margin) before a paint.
  void styleShownLines();
  void onModified(int position, int modificationType);
  void markStyled(std::int64_t first, std::int64_t end);
  void forgetStylingFrom(std::int64_t line);

  QsciLexerJSON* lexer_ = nullptr;
  bool styled_ = true;
  int focusedLine_ = 0;
  int numberDigits_ = 0;
  LineStates lineStates_;
  // Lines at and below this one were edited since the states were given.
  std::int64_t statesValidBefore_ = 0;
  // Styled runs of lines: first line -> end line (exclusive), disjoint.
  std::map<std::int64_t, std::int64_t> styledRuns_;
};
