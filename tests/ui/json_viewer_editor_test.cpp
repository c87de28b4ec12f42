// The code editor of the edit mode and its find and replace panel.

#include <Qsci/qscilexerjson.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include "json_viewer/code_find_controller.h"
#include "json_viewer/code_find_panel_view.h"
#include "json_viewer/json_code_editor.h"
#include "json_viewer/json_document.h"
#include "utilities/json_access.h"
#include "utilities/json_lines.h"

namespace {

// The editor with its panel above, as the edit mode lays them out.
struct EditorFixture {
  // The window owns the layout, and adding the editor and panel to that layout makes them its
  // children, so the raw pointers below need no delete. They stay valid for as long as the fixture
  // lives.
  QWidget window;
  JsonCodeEditor* editor;
  CodeFindController* controller;
  CodeFindPanelView* panel;

  // Builds and shows a live window because the panel tests check focus, visibility and real
  // heights, which need widgets that are laid out and on screen. The controller comes before the
  // panel because the panel's constructor takes it.
  explicit EditorFixture(std::string_view text) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    editor = new JsonCodeEditor();
    controller = new CodeFindController(editor, editor);
    panel = new CodeFindPanelView(controller);
    layout->addWidget(panel);
    layout->addWidget(editor, 1);
    // The two connections carry requests out of the editor: one to open a search goes to the
    // panel, one to close it goes to the controller. The shortcut tests send their keys to the
    // editor and depend on this wiring.
    QObject::connect(editor, &JsonCodeEditor::findRequested, panel, &CodeFindPanelView::openSearch);
    QObject::connect(editor, &JsonCodeEditor::closeFindRequested, controller,
                     &CodeFindController::close);
    editor->loadUtf8(text);
    window.resize(700, 400);
    window.show();
    window.activateWindow();
    // hasFocus() is true just in the active window. A platform that does not activate it gets a
    // warning here and the test goes on, so a later focus check may fail for that reason.
    if (!QTest::qWaitForWindowActive(&window)) qWarning("window not active");
    editor->setFocus();
  }

  // Looks the button up by object name and gives null when there is none, so a misspelled name
  // crashes the caller instead of failing a check.
  QToolButton* button(const char* name) const {
    return panel->findChild<QToolButton*>(QString::fromLatin1(name));
  }
  QString counter() const { return panel->counter()->text(); }
  // Sets the whole text at once, so the search sees the finished needle and not its prefixes as it
  // would with simulated typing.
  void find(const QString& text) {
    panel->findInput()->setText(text);
  }
};

const char* kSample = "{\n  \"alpha\": \"Abc\",\n  \"beta\": \"abc abc\",\n  \"n\": 42\n}";

// A formatted document of a few thousand lines: nesting, empty containers, literals,
// numbers, and strings holding brackets, quotes and backslashes.
std::string formattedDocument() {
  Json records = Json::array();
  for (int i = 0; i < 260; ++i) {
    Json record = Json::object();
    record["id"] = i;
    // Brackets, braces, quotes and a backslash inside a string must not count as structure. A
    // state scan that misread one of them would give wrong states to the lines after it.
    record["name"] = "Doctor \"" + std::to_string(i) + "\" [of {care}] \\ path";
    record["rating"] = 4.5;
    // Alternates true and false between records, so both literals occur, with null in the next
    // field.
    record["active"] = i % 2 == 0;
    record["note"] = nullptr;
    record["tags"] = Json::array({"a", "b]", "{c"});
    record["empty"] = Json::object();
    record["none"] = Json::array();
    record["locations"] = Json::array();
    for (int j = 0; j < 2; ++j) {
      record["locations"].push_back(
          Json{{"line", std::to_string(j) + " Main St"}, {"geo", Json::array({1.5, -2})}});
    }
    records.push_back(record);
  }
  // Dumped compactly first and then laid out by prettyPrint, so the line breaks are those of the
  // formatter and not of the Json library.
  return jsonlines::prettyPrint(Json{{"results", records}, {"total", 260}}.dump());
}

// The shown lines of `editor`, first to last.
std::pair<int, int> shownLines(JsonCodeEditor& editor) {
  // Scintilla counts this in display lines, which equal document lines as long as nothing is
  // folded or wrapped. The tests that use this helper fold nothing.
  const long top = editor.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
  const long count = editor.SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
  // The clamp covers a view taller than the text. With 5 lines, top 0 and room for 20, top + count
  // - 1 is 19 and the last shown line becomes 4.
  return {static_cast<int>(top), std::min(editor.lines() - 1, static_cast<int>(top + count - 1))};
}

// Moves the caret and the view, then calls repaint(), which paints at once, unlike update(), which
// waits for the event loop. The checks that follow can therefore read the styles of the shown
// lines straight away.
void jumpTo(JsonCodeEditor& editor, int line) {
  editor.setCursorPosition(line, 0);
  editor.ensureLineVisible(line);
  editor.viewport()->repaint();
}

// Compares the styles of every byte and the fold levels of lines [first, last] with the
// same text styled from the top.
void compareWithTopDownStyling(JsonCodeEditor& editor, int first, int last) {
  // The reference gets the editor's current text, so it includes edits made since the load, and it
  // is given no line states. Its styles therefore cannot inherit a mistake from the index.
  JsonCodeEditor reference;
  reference.loadUtf8(editor.utf8Text());
  // An end of -1 means the end of the document, so the whole text is styled from byte 0. The
  // suffixes match the unsigned long and long parameters of SendScintilla.
  reference.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
  for (int line = first; line <= last; ++line) {
    // A failing check returns from this helper alone, not from the test that called it. Callers
    // must look at QTest::currentTestFailed() before they go on to further steps.
    QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, line),
             reference.SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, line));
    const long from = editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    // The line end position lies before the line break, so the styles of the break characters are
    // not compared.
    const long to = editor.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
    for (long position = from; position < to; ++position) {
      const long style = editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, position);
      const long expected = reference.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, position);
      if (style != expected) {
        // Reports the byte offset within the line, not within the document, so the place can be
        // found by reading the line. For non-ASCII text it is a byte count and not a column.
        QFAIL(qPrintable(QStringLiteral("line %1, byte %2: style %3, top-down %4")
                             .arg(line).arg(position - from).arg(style).arg(expected)));
      }
    }
  }
}

}  // namespace

// Each test builds its own editor or fixture, so no state passes from one to the next. A slot
// whose name ends in _data supplies the rows for the test of the same name.
class JsonViewerEditorTest : public QObject {
  Q_OBJECT

 private slots:
  void loadsUtf8WithoutUndoHistory() {
    JsonCodeEditor editor;
    // The name mixes characters of two, three and four UTF-8 bytes. The last one also takes two
    // UTF-16 units in a QString, so a mix-up of bytes, units and characters would show in the
    // comparisons.
    const std::string text = "{\n  \"name\": \"Zoë 東京 😀\"\n}";
    QVERIFY(editor.loadUtf8(text));
    QCOMPARE(editor.utf8Text(), text);
    QCOMPARE(editor.text(), QString::fromUtf8(text.c_str()));
    // If the load went through the undo history, the first undo would empty the editor.
    QVERIFY(!editor.isUndoAvailable());
    QVERIFY(!editor.isModified());
    QVERIFY(editor.lexer());
    QCOMPARE(QString::fromLatin1(editor.lexer()->language()), QStringLiteral("JSON"));
    // Edits after the load are undoable again.
    editor.insertAt(QStringLiteral(" "), 0, 0);
    QVERIFY(editor.isUndoAvailable());
  }

  void keysAndStringsAreColoredByTheTheme() {
    JsonCodeEditor editor;
    // No text has been loaded yet, so this also shows that a new editor starts with its JSON lexer
    // in place.
    auto* lexer = qobject_cast<QsciLexerJSON*>(editor.lexer());
    QVERIFY(lexer);
    QCOMPARE(lexer->color(QsciLexerJSON::Property), QColor(0x9C, 0xDC, 0xFE));
    QCOMPARE(lexer->color(QsciLexerJSON::String), QColor(0xCE, 0x91, 0x78));
    QCOMPARE(lexer->color(QsciLexerJSON::Number), QColor(0xB5, 0xCE, 0xA8));
    QCOMPARE(lexer->color(QsciLexerJSON::Keyword), QColor(0x67, 0x96, 0xE6));
    QCOMPARE(lexer->color(QsciLexerJSON::Operator), QColor(0xC5, 0x86, 0xC0));
    QCOMPARE(lexer->color(QsciLexerJSON::CommentLine), QColor(0x59, 0x7E, 0x49));
    QCOMPARE(lexer->paper(QsciLexerJSON::Default), QColor(0x1E, 0x1E, 0x1E));
    QCOMPARE(lexer->font(QsciLexerJSON::CommentLine).weight(), QFont::ExtraBold);
    QCOMPARE(lexer->font(QsciLexerJSON::Number).weight(), QFont::Medium);
    // The gutter: numbers at least four digits wide, fold markers 20, the line 1, space 10.
    QVERIFY(editor.marginWidth(0) >= QFontMetrics(lexer->font(QsciLexerJSON::Default)).horizontalAdvance("0000"));
    QCOMPARE(editor.marginWidth(2), 20);
    QCOMPARE(editor.marginWidth(3), 1);
    QCOMPARE(editor.marginWidth(4), 10);
  }

  // The return value of loadUtf8 tells whether the text is styled, not whether it was loaded: past
  // the limit it is false, yet the whole text is in the editor.
  void largeTextOpensWithoutStyling() {
    JsonCodeEditor editor;
    std::string text = "[\n";
    const std::string row = "  \"0123456789012345678901234567890123456789\",\n";
    while (text.size() <= JsonCodeEditor::kStylingLimitBytes) text += row;
    // The loop ends with the text already past the limit, by at most one 46-byte row. The last
    // element has no comma, so the large text is still valid JSON.
    text += "  0\n]";
    QVERIFY(!editor.loadUtf8(text));
    QVERIFY(!editor.isStyled());
    QVERIFY(!editor.lexer());
    QCOMPARE(editor.byteLength(), text.size());
    QVERIFY(editor.utf8View() == text);
    // A small text afterwards gets its highlighting back.
    QVERIFY(editor.loadUtf8("{}"));
    QVERIFY(editor.lexer());
  }

  // A jump styles the lines it shows, starting from the state the index gives, exactly as
  // styling from the top would; the lines between stay unstyled.
  void aJumpStylesTheShownLinesFromTheIndexState_data() {
    QTest::addColumn<double>("where");  // a fraction of the text
    // The product equals the line count here, one past the last index, which is why the test
    // clamps the target to lines() - 1.
    QTest::newRow("last line") << 1.0;
    QTest::newRow("middle") << 0.5;
    QTest::newRow("a third") << 0.33;
  }
  void aJumpStylesTheShownLinesFromTheIndexState() {
    QFETCH(double, where);
    const std::string text = formattedDocument();
    auto document = JsonDocument::fromText(text);
    // The index is built apart from fromText, so the test waits for it before asking for the
    // states. Without the wait the result would depend on timing.
    document->waitUntilIndexed();
    QVERIFY(!document->index().error());
    QWidget host;
    host.resize(700, 400);
    auto* editor = new JsonCodeEditor(&host);
    editor->resize(700, 400);
    // The editor is loaded from the document's own bytes, because the states are given per line
    // and fit the text just when both have the same lines.
    QVERIFY(editor->loadUtf8(document->bytes()));
    editor->setLineStates(JsonCodeEditor::statesOf(document));
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    editor->viewport()->repaint();
    // The first paint styles the top of the text. The jump then has styled lines above it from
    // which styling could wrongly run on through the gap.
    QVERIFY(editor->isLineStyled(0));
    const int target = std::min(editor->lines() - 1, static_cast<int>(editor->lines() * where));
    jumpTo(*editor, target);
    const auto [first, last] = shownLines(*editor);
    QVERIFY(first <= target && target <= last);
    for (int line = first; line <= last; ++line) QVERIFY(editor->isLineStyled(line));
    QVERIFY(!editor->isLineStyled(target / 2));
    QVERIFY(editor->styledLineCount() < 200);
    // Guards the test itself: in a short text the first screen and the target could lie close
    // together, and the limit of 200 styled lines would prove little.
    QVERIFY(editor->lines() > 4000);
    compareWithTopDownStyling(*editor, first, last);
    if (QTest::currentTestFailed()) return;
  }

  // After an edit, the lines below it no longer match the index: a jump below styles on from
  // the last styled line above, still as styling from the top would.
  void afterAnEditTheLinesBelowAreStyledFromAbove() {
    const std::string text = formattedDocument();
    auto document = JsonDocument::fromText(text);
    document->waitUntilIndexed();
    QWidget host;
    host.resize(700, 400);
    auto* editor = new JsonCodeEditor(&host);
    editor->resize(700, 400);
    editor->loadUtf8(document->bytes());
    editor->setLineStates(JsonCodeEditor::statesOf(document));
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    editor->viewport()->repaint();
    // An unclosed bracket and an unclosed string near the top change every state below.
    editor->insertAt(QStringLiteral("  \"open\": [ \"unclosed\n"), 3, 0);
    // Taken after the insertion, so lines() already counts the new line.
    const int target = editor->lines() / 2;
    jumpTo(*editor, target);
    const auto [first, last] = shownLines(*editor);
    QVERIFY(first <= target && target <= last);
    compareWithTopDownStyling(*editor, first, last);
    if (QTest::currentTestFailed()) return;
    // And a jump back to the top repaints the edited lines styled.
    jumpTo(*editor, 0);
    const auto [top, bottom] = shownLines(*editor);
    compareWithTopDownStyling(*editor, top, bottom);
    if (QTest::currentTestFailed()) return;
  }

  // Screen readers get the caret's line, not QScintilla's count of every character before it.
  void theAccessibleReadsTheCaretLine() {
    EditorFixture f(kSample);
    f.editor->setCursorPosition(2, 0);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(f.editor);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("JSON editor"));
    QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("  \"beta\": \"abc abc\","));
    QCOMPARE(accessible->text(QAccessible::Description), QStringLiteral("Line 3 of 5"));
  }

  void focusedLineFollowsTheCaret() {
    EditorFixture f(kSample);
    QCOMPARE(f.editor->focusedLine(), 0);
    f.editor->setCursorPosition(3, 2);
    QCOMPARE(f.editor->focusedLine(), 3);
  }

  void panelOpensClosesAndChangesHeight() {
    EditorFixture f(kSample);
    // A closed panel must ask for no height as well as being hidden, or the layout would leave a
    // gap above the editor.
    QCOMPARE(f.panel->preferredHeight(), 0);
    QVERIFY(!f.panel->isVisible());
    QTest::keyClick(f.editor, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(f.controller->isOpen());
    QCOMPARE(f.panel->preferredHeight(), 36);
    QCOMPARE(f.panel->height(), 36);
    QVERIFY(f.panel->findInput()->hasFocus());
    QVERIFY(!f.panel->replaceInput()->isVisible());
    // Replace mode doubles the height.
    QTest::keyClick(f.editor, Qt::Key_H, Qt::ControlModifier);
    QVERIFY(f.controller->isReplaceMode());
    QCOMPARE(f.panel->preferredHeight(), 72);
    QCOMPARE(f.panel->height(), 72);
    QVERIFY(f.panel->replaceInput()->isVisible());
    // Escape in the find input closes; so does Escape in the text.
    QTest::keyClick(f.panel->findInput(), Qt::Key_Escape);
    QVERIFY(!f.controller->isOpen());
    QCOMPARE(f.panel->preferredHeight(), 0);
    QTest::keyClick(f.editor, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(f.editor, Qt::Key_Escape);
    QVERIFY(!f.controller->isOpen());
    // Geometry of the column.
    QTest::keyClick(f.editor, Qt::Key_H, Qt::ControlModifier);
    // Measured in replace mode, when both inputs are shown and laid out.
    QCOMPARE(f.panel->findInput()->size(), QSize(206, 36));
    QCOMPARE(f.panel->replaceInput()->size(), QSize(206, 36));
    QCOMPARE(f.panel->findInput()->parentWidget()->parentWidget()->width(), 360);
  }

  void noMatchShowsNoneAndDisablesButtons() {
    EditorFixture f(kSample);
    f.panel->openSearch(true);
    // An open panel with nothing typed shows the same counter as a needle without a match.
    QCOMPARE(f.counter(), QStringLiteral("none"));
    f.find(QStringLiteral("zzz"));
    QCOMPARE(f.counter(), QStringLiteral("none"));
    for (const char* name : {"findPrevious", "findNext", "replaceOne", "replaceAll"})
      QVERIFY2(!f.button(name)->isEnabled(), name);
    QVERIFY(f.button("findClose")->isEnabled());
    const std::pair<const char*, const char*> tooltips[] = {
        {"findPrevious", "Previous"}, {"findNext", "Next"},          {"findClose", "Close"},
        {"replaceOne", "Replace"},    {"replaceAll", "Replace All"},
    };
    // The accessible name must equal the tooltip, so that a screen reader announces the same words
    // that the pointer shows.
    for (const auto& [name, tip] : tooltips) {
      QCOMPARE(f.button(name)->toolTip(), QString::fromLatin1(tip));
      QCOMPARE(f.button(name)->accessibleName(), QString::fromLatin1(tip));
    }
    f.button("findClose")->click();
    QVERIFY(!f.controller->isOpen());
  }

  void countsAndStepsThroughMatches_data() {
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("pattern");
    QTest::addColumn<int>("count");
    QTest::newRow("any case") << "abc" << false << false << 3;
    QTest::newRow("with case") << "abc" << true << false << 2;
    QTest::newRow("pattern") << "\"[a-z]+\":" << false << true << 3;
    // The same needle as the row above with the pattern toggle off. The sample does not contain
    // these characters literally, so the count falls from 3 to 0.
    QTest::newRow("pattern as text") << "\"[a-z]+\":" << false << false << 0;
  }
  void countsAndStepsThroughMatches() {
    QFETCH(QString, needle);
    QFETCH(bool, matchCase);
    QFETCH(bool, pattern);
    QFETCH(int, count);
    EditorFixture f(kSample);
    f.panel->openSearch(false);
    // The toggles are clicked before the needle is set, so the first search already runs with the
    // options of the row.
    if (matchCase) f.panel->findChild<QToolButton*>("caseSensitiveToggle")->click();
    if (pattern) f.panel->findChild<QToolButton*>("regexToggle")->click();
    QCOMPARE(f.controller->caseSensitive(), matchCase);
    QCOMPARE(f.controller->regex(), pattern);
    f.find(needle);
    if (count == 0) {
      QCOMPARE(f.counter(), QStringLiteral("none"));
      return;
    }
    // Typing alone selects the first match. With three matches the counter then goes 1/3, 2/3,
    // back to 1/3, and round to 3/3.
    QCOMPARE(f.counter(), QStringLiteral("1/%1").arg(count));
    f.button("findNext")->click();
    QCOMPARE(f.counter(), QStringLiteral("%1/%2").arg(std::min(2, count)).arg(count));
    f.button("findPrevious")->click();
    QCOMPARE(f.counter(), QStringLiteral("1/%1").arg(count));
    f.button("findPrevious")->click();  // wraps to the last
    // arg() replaces each occurrence of %1, so a count of 3 gives 3/3.
    QCOMPARE(f.counter(), QStringLiteral("%1/%1").arg(count));
    QVERIFY(f.editor->hasSelectedText());
  }

  void replaceOneThenAllIsUndoable() {
    EditorFixture f(kSample);
    f.panel->openSearch(true);
    f.find(QStringLiteral("abc"));
    f.panel->replaceInput()->setText(QStringLiteral("xy"));
    // Case is ignored by default, so the first match is "Abc" and that one is replaced. Two
    // matches remain and the counter starts again at 1/2.
    f.button("replaceOne")->click();
    QCOMPARE(f.editor->text(),
             QStringLiteral("{\n  \"alpha\": \"xy\",\n  \"beta\": \"abc abc\",\n  \"n\": 42\n}"));
    QCOMPARE(f.counter(), QStringLiteral("1/2"));
    f.button("replaceAll")->click();
    QCOMPARE(f.editor->text(),
             QStringLiteral("{\n  \"alpha\": \"xy\",\n  \"beta\": \"xy xy\",\n  \"n\": 42\n}"));
    QCOMPARE(f.counter(), QStringLiteral("none"));
    // A single undo must bring back both replacements on the beta line while the earlier single
    // replacement stays.
    f.editor->undo();  // replace all is one step
    QCOMPARE(f.editor->text(),
             QStringLiteral("{\n  \"alpha\": \"xy\",\n  \"beta\": \"abc abc\",\n  \"n\": 42\n}"));
  }

  void patternReplaceUsesGroups() {
    EditorFixture f(kSample);
    f.panel->openSearch(true);
    f.panel->findChild<QToolButton*>("regexToggle")->click();
    f.find(QStringLiteral("\"(\\w+)\": 42"));
    QCOMPARE(f.counter(), QStringLiteral("1/1"));
    // \1 stands for what the group matched, here n, so "n": 42 becomes "n": 43. If it were
    // inserted as plain text, the key would read \1.
    f.panel->replaceInput()->setText(QStringLiteral("\"\\1\": 43"));
    f.button("replaceAll")->click();
    QVERIFY(f.editor->text().contains(QStringLiteral("\"n\": 43")));
  }
};

// QTEST_MAIN supplies main() with a QApplication, which widgets need. The class with Q_OBJECT is
// defined in a .cpp file, so its moc output is included after it.
QTEST_MAIN(JsonViewerEditorTest)
#include "json_viewer_editor_test.moc"
