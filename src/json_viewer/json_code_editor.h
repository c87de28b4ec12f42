#pragma once

// The code editor of the JSON viewer's edit mode: QScintilla with the JSON lexer styled by
// the highlight theme, line numbers (the caret's line drawn in the focused style), folding,
// and a thin line between the gutter and the text.
//
// Text goes in and out as UTF-8 bytes, never through a QString: a large document is
// appended in one call with undo collection off. Above `kStylingLimitBytes` the editor
// runs without the lexer, since styling and folding would make it slow.

#include <Qsci/qsciscintilla.h>

#include <string>
#include <string_view>

class QsciLexerJSON;

class JsonCodeEditor : public QsciScintilla {
  Q_OBJECT
 public:
  static constexpr std::size_t kStylingLimitBytes = 25u * 1024u * 1024u;
  static constexpr std::size_t kBraceMatchLimitBytes = 2u * 1024u * 1024u;

  explicit JsonCodeEditor(QWidget* parent = nullptr);

  // Replaces the whole text (no undo history). Returns whether highlighting is on.
  bool loadUtf8(std::string_view text);
  // The text as UTF-8 bytes.
  std::string utf8Text() const;
  // A view of the editor's own buffer; valid until the next change of the text.
  std::string_view utf8View() const;
  std::size_t byteLength() const;
  bool isStyled() const { return styled_; }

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

  QsciLexerJSON* lexer_ = nullptr;
  bool styled_ = true;
  int focusedLine_ = 0;
  int numberDigits_ = 0;
};
