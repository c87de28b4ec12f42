// The JSON inspector in the viewer: the path line (view and edit mode, Copy Path, segments
// that select their node), "Compare with Previous" (after Ctrl+R, and on the dashboard after
// a booking), "Copy Redacted" / "Save Redacted..." per record kind on the reference
// service's demo patient, a refused edit staying in edit mode, and screenshots.

#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "app/my_app.h"
#include "app/screen_router.h"
#include "models/search_detail_response.h"
#include "shell/navigator.h"
#include "shell/router.h"
#include "shell/task_page.h"
#include "json_viewer/colored_json_viewer.h"
#include "json_viewer/json_code_editor.h"
#include "json_viewer/json_comparison_view.h"
#include "json_viewer/json_document.h"
#include "json_viewer/json_path_bar.h"
#include "json_viewer/json_viewer.h"
#include "json_viewer/keyboard_shortcuts.h"
#include "models/patient.h"
#include "models/schedule_selections.h"
#include "platform/platform_interfaces.h"
#include "screens/dashboard/patient_dashboard.h"
#include "services/http_client.h"
#include "services/patient_service.h"
#include "services/provider_schedule_service.h"
#include "services/web_context.h"
#include "support/reference_service.h"
#include "support/test_support.h"
#include "ui/ui_test_helpers.h"
#include "utilities/json_redact.h"

// Json values compared, both printed on a mismatch.
#define QCOMPARE_JSON(actual, expected)                                                   \
  QVERIFY2((actual) == (expected),                                                         \
           (Json(actual).dump() + "\n  expected " + Json(expected).dump()).c_str())

namespace {

// The path checks below read this name rather than the visible text, since the label shortens its
// text when space is tight. No accessible node gives an empty string.
QString accessibleName(QWidget* widget) {
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
  return node ? node->text(QAccessible::Name) : QString();
}

// The address is taken by value because a coroutine keeps its parameters in its own frame; a
// reference could dangle after the first suspension. The client also lives in that frame until the
// answer has arrived.
QCoro::Task<Json> fetchJson(QString url) {
  HttpClient client;
  HttpResponse response = co_await client.get(url);
  co_return response.json();
}

// Runs the coroutine to its end, so tests can fetch a raw service answer in one expression.
Json getJson(const QString& url) { return testing_support::runTask(fetchJson(url)); }

// Built to need every kind of path step: nested objects, array positions beyond 0, an array within
// an array, a member name with a space and one with letters outside ASCII. Tests below depend on
// these exact positions and texts, so a changed value here also changes their expected paths and
// line distances.
const Json kPathDocument = Json::parse(R"({
  "detail": {"locations": [{"phones": []}, {"phones": [{"number": "1"}]},
                           {"phones": [{"number": "562-555-0100", "type": "office"}]}]},
  "first name": "Maria",
  "größe": [1, [2, 3]]
})");

// The first line of the colored view whose text holds `needle`.
std::optional<std::uint64_t> lineHolding(ColoredJsonViewer* view, const std::string& needle) {
  // Key and value are joined with a space and searched as one text, so a needle can match either.
  // Later lines with the same text are not reported, hence needles should be unique in the
  // document; no match gives nullopt.
  const jsonlines::LineIndex& index = view->document()->index();
  const auto lines = index.lines(0, index.lineCount());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if ((lines[i].key + " " + lines[i].value).find(needle) != std::string::npos) return i;
  }
  return std::nullopt;
}

// Scrolls `line` into view and clicks it.
bool clickLine(ColoredJsonViewer* view, std::uint64_t line) {
  // Scrolling comes first because a line's geometry is optional and has to be available for the
  // click. The click lands 4 pixels into the text at half the line's height: a line with top 40
  // and height 20 is hit at y = 50. The result tells whether the cursor really moved there, not
  // just whether a click was sent.
  view->scrollToLine(line);
  auto geometry = view->lineGeometry(line);
  if (!geometry) return false;
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    QPoint(geometry->textX + 4, geometry->top + geometry->height / 2));
  return view->currentLine() == line;
}

QString pathLine(JsonViewer* viewer) { return accessibleName(viewer->pathBar()->label()); }

// Hands back the pointer it was given, so a new viewer can be shown and wrapped in a unique_ptr in
// one expression. The window must be active, not merely visible, because the tests send keys to
// focused widgets. Null means it did not become active, and each caller checks for that.
JsonViewer* showViewer(JsonViewer* viewer) {
  viewer->resize(900, 700);
  viewer->show();
  viewer->activateWindow();
  if (!QTest::qWaitForWindowActive(viewer)) return nullptr;
  return viewer;
}

// The short wait lets the widget repaint in the new theme before the picture is taken. The dark
// theme stays on afterwards; later pictures are unaffected, since each call sets its own theme
// first.
void saveBothThemes(QWidget* widget, const QString& name) {
  for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
    switchTheme(theme);
    QTest::qWait(30);
    ui_test::saveScreenshot(widget, name + QStringLiteral("_") + ui_test::themeName());
    PS_VERIFY_ACCESSIBLE(widget);
  }
}

}  // namespace

// Most tests drive a viewer on small documents written in place; two use the reference service and
// the demo patient's data. What they share is the recording clipboard, which keeps its texts from
// test to test. A test therefore clears the list before the copy it checks, or reads just the last
// entry. Captured variables are declared before the viewer that calls back into them, so they are
// destroyed after it.
class JsonInspectorTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    installScreenRouter();
    testing_support::isolateContext();
    // The test keeps one reference to the recorder and gives the other to the application, so
    // copied texts can be read here and the system clipboard is left alone.
    clipboard_ = std::make_shared<RecordingClipboard>();
    Clipboard::setInstance(clipboard_);
  }

  void pathLineFollowsTheCursorInViewMode() {
    std::unique_ptr<JsonViewer> viewer(showViewer(new JsonViewer(kPathDocument, QStringLiteral("Paths"))));
    QVERIFY(viewer);
    ColoredJsonViewer* view = viewer->coloredView();
    // Before any click the path is that of the root.
    QCOMPARE(pathLine(viewer.get()), QStringLiteral("Path: $"));
    view->setFocus();
    const auto number = lineHolding(view, "562-555-0100");
    QVERIFY(number);
    QVERIFY(clickLine(view, *number));
    // The number sits in the third location and its first phone, and positions count from 0, hence
    // locations[2] and phones[0].
    QCOMPARE(pathLine(viewer.get()), QStringLiteral("Path: $.detail.locations[2].phones[0].number"));
    // The arrow keys move the cursor: the next line is the member "type".
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(viewer->currentPath(), QStringLiteral("$.detail.locations[2].phones[0].type"));
    const auto name = lineHolding(view, "first name");
    QVERIFY(name);
    QVERIFY(clickLine(view, *name));
    // A name with a space cannot follow a dot, so it is written in quotes and brackets.
    QCOMPARE(viewer->currentPath(), QStringLiteral("$[\"first name\"]"));
    // The digit 3 occurs in a single value of the document, the last element of the inner array.
    const auto inner = lineHolding(view, "3");
    QVERIFY(inner);
    view->setCurrentLine(*inner);
    // The first [1] picks the inner array [2, 3] as the second element, the second [1] picks the 3
    // within it.
    QCOMPARE(viewer->currentPath(), QStringLiteral("$[\"größe\"][1][1]"));
    // Copy Path, by the key and by the button.
    clipboard_->texts.clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // The whole list is compared, so one key press has to make exactly one copy.
    QCOMPARE(clipboard_->texts, QStringList{QStringLiteral("$[\"größe\"][1][1]")});
    view->setCurrentLine(*number);
    viewer->pathBar()->copyButton()->click();
    QCOMPARE(clipboard_->texts.last(), QStringLiteral("$.detail.locations[2].phones[0].number"));
    QCOMPARE(accessibleName(viewer->pathBar()->copyButton()), QStringLiteral("Copy Path"));
    // A segment selects its node: "locations[2]" is three segments below the root.
    emit viewer->pathBar()->label()->linkActivated(QStringLiteral("node:3"));
    // The number in a link counts the segments from the root: $ is 0, .detail 1, .locations 2, [2]
    // 3, .phones 4, [0] 5 and .number 6.
    QCOMPARE(viewer->currentPath(), QStringLiteral("$.detail.locations[2]"));
    // Three lines separate the node from the number: the opening brace of phones[0], the line of
    // "phones" above it, and above that the opening brace of locations[2] itself.
    QCOMPARE(view->currentLine(), *lineHolding(view, "562-555-0100") - 3);
    emit viewer->pathBar()->label()->linkActivated(QStringLiteral("node:0"));
    QCOMPARE(view->currentLine(), std::uint64_t{0});
    QCOMPARE(viewer->currentPath(), QStringLiteral("$"));
    view->setCurrentLine(*number);
    saveBothThemes(viewer.get(), QStringLiteral("json_inspector_path"));
    // A bar too narrow for the path keeps its last segments after "$…"; the whole path stays
    // in the tooltip and the accessible name, and the kept links still select their nodes.
    QLabel* label = viewer->pathBar()->label();
    // The bar is first made wide enough for the whole path. That way the ellipsis checked next
    // comes from the narrowing and was not there before. Both waits are needed because the layout
    // follows the resize later.
    viewer->resize(1600, viewer->height());
    QTRY_VERIFY(!label->text().contains(QStringLiteral("\u2026")));
    viewer->resize(360, viewer->height());
    QTRY_VERIFY(label->text().contains(QStringLiteral("\u2026")));
    QVERIFY(label->text().contains(QStringLiteral("number")));
    // The label's text is markup with one link per segment, so a dropped segment is recognised by
    // its text between two tags.
    QVERIFY(!label->text().contains(QStringLiteral(">.detail<")));
    QCOMPARE(label->toolTip(), QStringLiteral("$.detail.locations[2].phones[0].number"));
    // The tools give their texts up to the path (their names stay for tooltips and readers).
    QCOMPARE(viewer->pathBar()->copyButton()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QCOMPARE(accessibleName(viewer->pathBar()->copyButton()), QStringLiteral("Copy Path"));
    // Icons without texts must leave the path at least half of the bar.
    QTRY_VERIFY(label->width() >= viewer->pathBar()->width() / 2);
    QCOMPARE(pathLine(viewer.get()), QStringLiteral("Path: $.detail.locations[2].phones[0].number"));
    emit label->linkActivated(QStringLiteral("node:5"));
    // Link numbers still count from the root although the first segments are not shown: 5 is
    // phones[0], as it would be in the wide bar.
    QCOMPARE(viewer->currentPath(), QStringLiteral("$.detail.locations[2].phones[0]"));
    saveBothThemes(viewer.get(), QStringLiteral("json_inspector_path_narrow"));
  }

  void pathLineFollowsTheCaretInEditMode() {
    std::unique_ptr<JsonViewer> viewer(showViewer(new JsonViewer(kPathDocument, QStringLiteral("Paths"))));
    QVERIFY(viewer);
    viewer->editJson();
    JsonCodeEditor* editor = viewer->editor();
    QVERIFY(editor);
    // The editor component counts caret positions in bytes of UTF-8. The search is done in the
    // same encoding, because "ö" and "ß" take two bytes each and a QString index would drift once
    // such letters come before it.
    const std::string text = editor->utf8Text();
    const auto at = text.find("0100");
    QVERIFY(at != std::string::npos);
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(at));
    // The path follows the caret with a delay, so it is waited for.
    QTRY_COMPARE(pathLine(viewer.get()), QStringLiteral("Path: $.detail.locations[2].phones[0].number"));
    // "phones" of that location selects the whole member, key to closing bracket.
    emit viewer->pathBar()->label()->linkActivated(QStringLiteral("node:4"));
    const QString selected = editor->selectedText();
    QVERIFY2(selected.startsWith(QStringLiteral("\"phones\": [")), qPrintable(selected));
    QVERIFY2(selected.endsWith(QStringLiteral("]")), qPrintable(selected));
    // Parsing the part from the first bracket on proves that the selection ends at the array's own
    // closing bracket: text missing or left over would not parse.
    QVERIFY(Json::parse(selected.mid(selected.indexOf('[')).toStdString()).is_array());
    // A caret after a syntax error has no path.
    editor->setText(QStringLiteral("{\"a\": [1, 2 3]}"));
    // Byte 13 lies just behind the 3, after the place where a comma is missing, so no path can be
    // given. Byte 8 lies just behind the 1, before the error, and still resolves to the first
    // element of "a".
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 13ul);
    QTRY_VERIFY(pathLine(viewer.get()).startsWith(QStringLiteral("Path: none")));
    QVERIFY(viewer->currentPath().isEmpty());
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 8ul);
    QTRY_COMPARE(viewer->currentPath(), QStringLiteral("$.a[0]"));
  }

  void compareAfterRefresh() {
    Json before = Json::parse(R"({"appointments":[{"id":"A1"},{"id":"A3"}],"name":"x","n":1})");
    Json after = Json::parse(R"({"n":1,"name":"x","appointments":[{"id":"A1"},{"id":"A2"},{"id":"A3"}]})");
    int refreshes = 0;
    // Stands in for the source of the data: it counts its calls and hands out the second document,
    // so the test knows that Ctrl+R asked exactly once.
    auto refresh = [&]() -> QCoro::Task<Json> {
      ++refreshes;
      co_return after;
    };
    // No apply callback is given, only the refresh. The viewer opens on `before`, which becomes
    // the previous data once the refresh has delivered.
    std::unique_ptr<JsonViewer> viewer(showViewer(new JsonViewer(
        before, QStringLiteral("Compare"), JsonViewerUsingLoadingScreen::no, JsonViewerToUse::internal,
        JsonEditorToUse::codeEditor, JsonViewEditMode::view, {}, refresh)));
    QVERIFY(viewer);
    // Nothing to compare with yet.
    QVERIFY(!viewer->compareWithPrevious());
    viewer->coloredView()->setFocus();
    QTest::keyClick(viewer->coloredView(), Qt::Key_R, Qt::ControlModifier);
    // The callback having run does not yet mean that the viewer has taken over the result. The
    // second wait covers that, and comparing before it would find nothing to compare with.
    QTRY_COMPARE(refreshes, 1);
    QTRY_VERIFY(viewer->previousData().has_value());
    QTest::keyClick(viewer->coloredView(), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(viewer->isComparing());
    JsonComparisonView* comparison = viewer->comparisonView();
    QCOMPARE(comparison->changeCount(), 1);  // the reordered members are no change
    QCOMPARE(accessibleName(comparison->countLabel()), QStringLiteral("1 change since the previous data"));
    // Elements are matched, not compared by position. Position by position, A3 would seem changed
    // to A2 and another A3 added, two changes; matching leaves A2 alone as added at position 1.
    QCOMPARE(comparison->pathOf(0), QStringLiteral("$.appointments[1]"));
    QVERIFY(comparison->list()->item(0)->text().startsWith(QStringLiteral("+ added")));
    // An added value has no earlier counterpart, so the previous side shows a placeholder.
    QCOMPARE(comparison->previousValue()->toPlainText(), QStringLiteral("(none)"));
    QVERIFY(comparison->currentValue()->toPlainText().contains(QStringLiteral("A2")));
    // While comparing, the viewer's path is that of the selected change.
    QCOMPARE(viewer->currentPath(), QStringLiteral("$.appointments[1]"));
    saveBothThemes(viewer.get(), QStringLiteral("json_inspector_compare"));
    // Escape returns to the view.
    QTest::keyClick(comparison->list(), Qt::Key_Escape);
    QVERIFY(!viewer->isComparing());
    QCOMPARE(viewer->coloredView()->isVisible(), true);
  }

  void nextAndPreviousChangeKeys() {
    // The documents differ in four ways: "a" changes, the 2 disappears from "b", "d" inside "c"
    // changes, and "e" is new.
    const Json before = Json::parse(R"({"a":1,"b":[1,2,3],"c":{"d":"x"}})");
    const Json after = Json::parse(R"({"a":2,"b":[1,3],"c":{"d":"y"},"e":true})");
    std::unique_ptr<JsonViewer> viewer(showViewer(new JsonViewer(after, QStringLiteral("Keys"))));
    QVERIFY(viewer);
    // Previous data can also be handed in directly, which makes a refresh unnecessary for this
    // test.
    viewer->setPreviousData(before);
    QVERIFY(viewer->compareWithPrevious());
    JsonComparisonView* comparison = viewer->comparisonView();
    QCOMPARE(comparison->changeCount(), 4);
    QStringList paths;
    for (int i = 0; i < 4; ++i) paths << comparison->pathOf(i);
    // The removed 2 is named by its position in the older array, since the newer one has no place
    // for it.
    QCOMPARE(paths, (QStringList{"$.a", "$.b[1]", "$.c.d", "$.e"}));
    QCOMPARE(comparison->currentChange(), 0);
    QTest::keyClick(comparison->list(), Qt::Key_F7);
    QCOMPARE(comparison->currentChange(), 1);
    QCOMPARE(viewer->currentPath(), QStringLiteral("$.b[1]"));
    QCOMPARE(comparison->previousValue()->toPlainText(), QStringLiteral("2"));
    // Two steps back from change 1 lead to 0 and then around to the end of the list.
    QTest::keyClick(comparison->list(), Qt::Key_F7, Qt::ShiftModifier);
    QTest::keyClick(comparison->list(), Qt::Key_F7, Qt::ShiftModifier);
    QCOMPARE(comparison->currentChange(), 3);  // wraps to the last
    comparison->nextButton()->click();
    // Going forward from the last change wraps as well, back to the first.
    QCOMPARE(comparison->currentChange(), 0);
    QCOMPARE(accessibleName(comparison->nextButton()), QStringLiteral("Next Change"));
  }

  void shortcutsHandThePreviousDataToTheViewer() {
    Navigator navigator;
    Json data = Json::parse(R"({"v":1})");
    auto* field = new QLabel(QStringLiteral("screen"));
    // The wrapper asks this callback for the data when it needs it. The variable is captured by
    // reference, so assigning to `data` below is all it takes to change what the screen shows.
    auto* shortcuts = new KeyboardShortcuts(field, QStringLiteral("Data"),
                                            [&]() -> std::optional<Json> { return data; });
    navigator.push(shortcuts, QStringLiteral("Screen"));
    navigator.resize(600, 400);
    navigator.show();
    QVERIFY(QTest::qWaitForWindowExposed(&navigator));
    QVERIFY(!shortcuts->previousData());
    JsonViewer* first = shortcuts->showDebugJSON(shortcuts);
    // Nothing different has been shown yet, so the first viewer gets no previous data.
    QVERIFY(first && !first->previousData());
    navigator.pop();
    // The data is replaced while the screen is on top again, as a screen would do between two
    // visits to the viewer.
    data = Json::parse(R"({"v":2})");
    JsonViewer* second = shortcuts->showDebugJSON(shortcuts);
    QVERIFY(second);
    QCOMPARE_JSON(second->previousData().value(), Json::parse(R"({"v":1})"));
    QCOMPARE_JSON(second->jsonData(), Json::parse(R"({"v":2})"));
    QVERIFY(second->compareWithPrevious());
    QCOMPARE(second->comparisonView()->pathOf(0), QStringLiteral("$.v"));
    // The same data again keeps the previous one.
    navigator.pop();
    // The data is still {"v":2}. Taking it over as its own predecessor would make a comparison
    // empty, so {"v":1} must survive.
    QVERIFY(shortcuts->showDebugJSON(shortcuts)->previousData().has_value());
  }

  // With a data version, showing the screen converts nothing; the data is converted when the
  // viewer opens, and "Compare with Previous" still gets the last data that differed.
  void versionedDataIsNotedWithoutConverting() {
    Navigator navigator;
    Json data = Json::parse(R"({"v":1})");
    std::uint64_t version = 1;
    int conversions = 0;
    auto* field = new QLabel(QStringLiteral("screen"));
    // The callback counts how often the data is turned into Json. That count is what this test is
    // about: noting that data was shown must not raise it.
    auto* shortcuts = new KeyboardShortcuts(field, QStringLiteral("Data"),
                                            [&]() -> std::optional<Json> {
                                              ++conversions;
                                              return data;
                                            });
    shortcuts->setDataVersion([&] { return version; });
    // What a screen does when it replaces its data.
    const auto replace = [&](const char* text) {
      // The old data is copied into the closure because `data` is overwritten two statements
      // later. The closure is handed over before the change and runs only if someone asks, and it
      // counts as a conversion then. The version rises last, which tells the wrapper that new data
      // is there.
      const Json replaced = data;
      shortcuts->keepReplacedData([&conversions, replaced] {
        ++conversions;
        return replaced;
      });
      data = Json::parse(text);
      ++version;
    };
    navigator.push(shortcuts, QStringLiteral("Screen"));
    navigator.resize(600, 400);
    navigator.show();
    QVERIFY(QTest::qWaitForWindowExposed(&navigator));
    // Hiding and showing again is one more occasion to note the data, and it has to cost no
    // conversion either.
    shortcuts->hide();
    shortcuts->show();
    replace(R"({"v":2})");
    shortcuts->recordShown();
    // Up to here the screen was shown twice and its data replaced once, all noted by version
    // number alone.
    QCOMPARE(conversions, 0);
    QCOMPARE_JSON(shortcuts->previousData().value(), Json::parse(R"({"v":1})"));
    // Asking for the previous data converts the replaced {"v":1} and the current {"v":2}. Both are
    // needed, because only a comparison tells whether they differ.
    QCOMPARE(conversions, 2);
    // New data equal to the shown one keeps the previous; the viewer gets the shown data.
    replace(R"({"v":2})");
    shortcuts->recordShown();
    replace(R"({"v":3})");
    shortcuts->recordShown();
    replace(R"({"v":3})");
    shortcuts->recordShown();
    JsonViewer* viewer = shortcuts->showDebugJSON(shortcuts);
    QVERIFY(viewer);
    QCOMPARE_JSON(viewer->jsonData(), Json::parse(R"({"v":3})"));
    // The versions held 1, 2, 2, 3 and 3 in turn. Looking back from the 3 on screen, the last data
    // that differs is the 2, although the version number changed once more in between.
    QCOMPARE_JSON(viewer->previousData().value(), Json::parse(R"({"v":2})"));
    // Shown again with the same version: nothing converted.
    navigator.pop();
    // The conversions made for the viewer are already in this count, so the comparison below
    // isolates the repeated showing.
    const int converted = conversions;
    shortcuts->recordShown();
    QCOMPARE(conversions, converted);
    QCOMPARE_JSON(shortcuts->previousData().value(), Json::parse(R"({"v":2})"));
  }

  void refusedEditStaysInEditMode() {
    std::vector<Json> applied;
    auto apply = [&](const Json& map) {
      // The exception comes before the record is stored, so a refused edit leaves `applied` empty.
      // Its text is what the viewer has to show.
      if (map.contains("bad")) throw std::runtime_error("the record has no name");
      applied.push_back(map);
    };
    std::unique_ptr<JsonViewer> viewer(showViewer(new JsonViewer(
        Json::parse(R"({"name":"old"})"), QStringLiteral("Refusal"), JsonViewerUsingLoadingScreen::no,
        JsonViewerToUse::internal, JsonEditorToUse::codeEditor, JsonViewEditMode::view, apply)));
    QVERIFY(viewer);
    viewer->editJson();
    const QString edit = QStringLiteral("{\"name\": \"new\", \"bad\": 1}");
    viewer->editor()->setText(edit);
    // A refusal returns false and does not let the exception out. Mode and typed text stay as they
    // were, so the user can correct the edit rather than type it again.
    QVERIFY(!viewer->saveChanges());
    QVERIFY(viewer->getCurrentMode() == JsonViewEditMode::edit);
    QCOMPARE(viewer->editor()->text(), edit);
    QVERIFY(viewer->saveError()->isVisible());
    QVERIFY(accessibleName(viewer->saveError()).contains(QStringLiteral("the record has no name")));
    // The viewer's own data may change only after the callback has accepted the edit.
    QCOMPARE_JSON(viewer->jsonData(), Json::parse(R"({"name":"old"})"));
    QVERIFY(applied.empty());
    // Leaving the edit shows the data as it was, and copies it as it was.
    viewer->discardChanges();
    QVERIFY(!viewer->saveError()->isVisible());
    QVERIFY(viewer->coloredView()->visibleLineTexts().join('\n').contains(QStringLiteral("\"old\"")));
    QVERIFY(!viewer->coloredView()->visibleLineTexts().join('\n').contains(QStringLiteral("\"new\"")));
    clipboard_->texts.clear();
    // Copying after the discard must use the kept data and not a leftover of the refused text.
    viewer->copyToClipboard();
    QVERIFY(!clipboard_->texts.last().contains(QStringLiteral("new")));
    // An accepted edit still saves.
    viewer->editJson();
    viewer->editor()->setText(QStringLiteral("{\"name\": \"new\"}"));
    QVERIFY(viewer->saveChanges());
    QVERIFY(viewer->getCurrentMode() == JsonViewEditMode::view);
    // One entry in total: the refused attempt did not count and the accepted one was applied once.
    QCOMPARE(applied.size(), std::size_t{1});
  }

  void saveRedactedNeverReplacesTheOpenedFile() {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("patient.json"));
    const QByteArray original = R"({"patient_id":"Z9","name":{"whole_name":"Ann Example"},"gender":"F"})";
    {
      // The inner block closes the file at its end, so the content is written out before the
      // viewer opens it.
      QFile file(source);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(original);
    }
    QString error;
    std::unique_ptr<JsonViewer> viewer(
        showViewer(JsonViewer::forDocument(JsonDocument::fromFile(source, &error), QStringLiteral("File"))));
    QVERIFY(viewer);
    QString offered;
    // The callback plays the part of the save dialog: it records the suggested name and answers
    // with `target`. The first answer is the opened file itself. The variable is captured by
    // reference, so changing it later changes the next answer.
    QString target = source;
    viewer->setRedactedSaveTarget([&](const QString& suggested) {
      offered = suggested;
      return target;
    });
    // Saving onto the opened file is refused, and the bytes read back below must equal the
    // original ones.
    QVERIFY(!viewer->saveRedacted());
    // The suggestion stays in the same folder and puts "-redacted" before the ending, so it
    // differs from the source name.
    QCOMPARE(offered, dir.filePath(QStringLiteral("patient-redacted.json")));
    {
      QFile file(source);
      QVERIFY(file.open(QIODevice::ReadOnly));
      QCOMPARE(file.readAll(), original);
    }
    target = offered;
    QVERIFY(viewer->saveRedacted());
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const Json redacted = Json::parse(saved.readAll().toStdString());
    // Identifier and name become markers that tell what kind of value stood there, while the
    // gender is kept.
    QCOMPARE(redacted["patient_id"].get<std::string>(), std::string("[identifier]"));
    QCOMPARE(redacted["name"]["whole_name"].get<std::string>(), std::string("[name]"));
    QCOMPARE(redacted["gender"].get<std::string>(), std::string("F"));
    clipboard_->texts.clear();
    viewer->copyRedacted();
    // Copying and saving must yield the same data. Both are parsed first, so differences in
    // spacing do not count.
    QCOMPARE_JSON(Json::parse(clipboard_->texts.last().toStdString()), redacted);
    // The redacted copy, opened in the viewer.
    std::unique_ptr<JsonViewer> shown(showViewer(
        JsonViewer::forDocument(JsonDocument::fromFile(target, &error), QStringLiteral("patient-redacted.json"))));
    QVERIFY(shown);
    saveBothThemes(shown.get(), QStringLiteral("json_inspector_redacted"));
  }

  void demoPatientOnTheDashboard() {
    ReferenceService service;
    QString error;
    if (!service.start({}, &error)) QFAIL(qPrintable(error));
    MyApp app(PackageInfo{"Provider Search", "provider-search", "2.4.6", "81"},
              service.baseUrl().toStdString());
    app.resize(900, 900);
    app.show();
    app.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&app));
    // The login is made directly and the dashboard is then launched through the router, so the
    // loading page in front of it is part of the test.
    QVERIFY(testing_support::runTask(webContext().login("maria.garcia@example.com", "Demo-Patient-1")));
    launchDashboard(app.navigator()->top());
    auto* page = qobject_cast<TaskPage*>(app.navigator()->top());
    QVERIFY(page);
    // The dashboard is the content of the loading page and can be fetched once that page is done.
    testing_support::waitUntil([page] { return !page->isLoading(); }, 20000);
    auto* dashboard = qobject_cast<PatientDashboard*>(page->content());
    QVERIFY(dashboard);
    testing_support::waitUntil([dashboard] { return dashboard->isShowingRealPass(); }, 10000);
    auto* shortcuts = dashboard->findChild<KeyboardShortcuts*>();
    QVERIFY(shortcuts);
    shortcuts->setFocus();

    // Ctrl+T, a click on her phone number: its path, and Copy Path copies it.
    QTest::keyClick(shortcuts, Qt::Key_T, Qt::ControlModifier);
    auto* viewer = qobject_cast<JsonViewer*>(app.navigator()->top());
    QVERIFY(viewer);
    // A copy, because it is used for comparisons after the viewer has been taken off the stack.
    // `phones` refers into it and lives as long.
    const Json shown = viewer->jsonData();
    const Json& phones = shown["phone_numbers"];
    // Starts at the size of the list, which no real position can equal, so the check after the
    // loop fails if the number was not found.
    std::size_t phoneIndex = phones.size();
    for (std::size_t i = 0; i < phones.size(); ++i)
      if (phones[i]["phone_number"] == "(562) 555-0148") phoneIndex = i;
    QVERIFY(phoneIndex < phones.size());
    // The freshly pushed viewer needs its final size before a line can be clicked; geometry taken
    // during the layout could point at another line.
    QTRY_VERIFY(viewer->coloredView()->viewport()->height() > 200);
    const auto phoneLine = lineHolding(viewer->coloredView(), "(562) 555-0148");
    QVERIFY(phoneLine);
    QVERIFY(clickLine(viewer->coloredView(), *phoneLine));
    const QString expected = QStringLiteral("$.phone_numbers[%1].phone_number").arg(phoneIndex);
    QCOMPARE(pathLine(viewer), QStringLiteral("Path: ") + expected);
    clipboard_->texts.clear();
    viewer->pathBar()->copyButton()->click();
    QCOMPARE(clipboard_->texts, QStringList{expected});

    // Copy Redacted: none of her personal values remain.
    viewer->findChild<QToolButton*>(QStringLiteral("copyRedacted"))->click();
    const QString redacted = clipboard_->texts.last();
    const Json redactedJson = Json::parse(redacted.toStdString());
    // The redacted copy is searched as plain text, so a value is found wherever it remains: in its
    // own field, under another record or inside a longer text.
    for (const char* personal :
         {"(562) 555-0148", "562-555-0131", "(562) 555-0163", "714-555-0119", "714.555.0122",
          "maria.garcia@example.com", "roberto.garcia@example.com", "maria.garcia", "1978-04-12",
          "2417 E 3rd St", "Apt 5", "PO Box 14820", "XXX-XX-4417", "VHP004417822", "XEB901155320",
          "GRP-88213", "W0051177"}) {
      QVERIFY2(!redacted.contains(QString::fromUtf8(personal)), personal);
    }
    QVERIFY(!redacted.contains(QString::fromStdString(shown["patient_id"].get<std::string>())));
    // Names: in her own records (the care team and the appointments' doctors are directory data).
    Json personalPart = Json::object();
    // The check for names is limited to these members. A doctor's name elsewhere may stay, and
    // searching the whole text could mistake it for one of the patient's.
    for (const char* key : {"name", "nok", "emergency_contacts", "user_name", "phone_numbers",
                            "email_addresses", "addresses"})
      personalPart[key] = redactedJson[key];
    const std::string personalText = personalPart.dump();
    for (const char* name : {"Maria", "Elena", "Garcia", "Roberto", "Lucia", "Morales"}) {
      QVERIFY2(personalText.find(name) == std::string::npos, name);
      // Makes sure that the name occurred in the original data; otherwise its absence afterwards
      // would prove nothing.
      QVERIFY(shown.dump().find(name) != std::string::npos);  // they were there before
    }
    QCOMPARE_JSON(redactedJson["care_team"], shown["care_team"]);
    // Redacting a second time changes nothing, so the markers are not taken for values to be
    // replaced.
    QCOMPARE_JSON(jsonredact::redact(redactedJson), redactedJson);
    app.navigator()->pop();

    // A booking, then Compare with Previous: the new appointment is the one change.
    QVERIFY(bookWithCareTeamDoctor());
    // The wrapper inside the same dashboard object is used again after the booking, so the
    // dashboard has to be redrawn before the viewer is opened.
    QTRY_VERIFY(dashboard->isShowingRealPass());
    shortcuts->setFocus();
    QTest::keyClick(shortcuts, Qt::Key_T, Qt::ControlModifier);
    viewer = qobject_cast<JsonViewer*>(app.navigator()->top());
    QVERIFY(viewer);
    QVERIFY(viewer->compareWithPrevious());
    JsonComparisonView* comparison = viewer->comparisonView();
    // One change in all means that the booking touched the appointments and nothing else. This
    // depends on the slot chosen by bookWithCareTeamDoctor(), which leaves the care team's data as
    // it was.
    QCOMPARE(comparison->changeCount(), 1);
    QCOMPARE(comparison->changes()[0].kind, jsoncompare::ChangeKind::added);
    QVERIFY(comparison->pathOf(0).startsWith(QStringLiteral("$.appointments[")));
    saveBothThemes(&app, QStringLiteral("json_inspector_dashboard_compare"));
    // The screens are taken off the stack before the service is stopped, so none of them is left
    // to make requests of it.
    app.navigator()->popToFirst();
    service.stop();
  }

  void redactionPerRecordKind() {
    ReferenceService service;
    QString error;
    if (!service.start({}, &error)) QFAIL(qPrintable(error));
    serviceBaseUrl = service.baseUrl().toStdString();
    QVERIFY(testing_support::runTask(webContext().login("maria.garcia@example.com", "Demo-Patient-1")));
    // Login alone brings no patient data; the record examined below is loaded by this second step.
    QVERIFY(testing_support::runTask(webContext().initializePatientContext()));
    const Json patient = webContext().patient().toJson();

    // Patient: identity, contact data, relations and record ids become markers.
    const Json redacted = jsonredact::redact(patient);
    QCOMPARE(redacted["name"]["whole_name"].get<std::string>(), std::string("[name]"));
    QCOMPARE(redacted["dob"].get<std::string>(), std::string("[date of birth]"));
    QCOMPARE(redacted["addresses"][0]["address_line_1"].get<std::string>(), std::string("[address]"));
    // Values that do not point to a person, like the state, the insurance name, the relationship
    // or a medication's name, must come through unchanged. Replacing too much would make the copy
    // useless for finding a problem.
    QCOMPARE_JSON(redacted["addresses"][0]["state"], patient["addresses"][0]["state"]);
    QCOMPARE(redacted["email_addresses"][0]["email_address"].get<std::string>(), std::string("[e-mail]"));
    QCOMPARE(redacted["insurances"][0]["member_id"].get<std::string>(), std::string("[identifier]"));
    QCOMPARE_JSON(redacted["insurances"][0]["insurance_name"], patient["insurances"][0]["insurance_name"]);
    QCOMPARE(redacted["nok"][0]["name"]["first_name"].get<std::string>(), std::string("[name]"));
    QCOMPARE_JSON(redacted["nok"][0]["relationship"], patient["nok"][0]["relationship"]);
    QCOMPARE(redacted["emergency_contacts"][0]["phone_numbers"][0]["phone_number"].get<std::string>(),
             std::string("[phone]"));
    QCOMPARE_JSON(redacted["medications"][0]["medication_name"], patient["medications"][0]["medication_name"]);
    QCOMPARE(redacted["allergies"][0]["reaction"].get<std::string>(), std::string("[free text]"));

    // Appointments: their ids and reasons; the doctor and the department address stay.
    QVERIFY(!patient["appointments"].empty());
    for (std::size_t i = 0; i < patient["appointments"].size(); ++i) {
      const Json& before = patient["appointments"][i];
      const Json& after = redacted["appointments"][i];
      // The id and the reason may be absent in some appointments. get<std::string>() throws on a
      // null value, so each is compared only where the original holds a text.
      if (before["appointment_id"].is_string())
        QCOMPARE(after["appointment_id"].get<std::string>(), std::string("[identifier]"));
      if (before["appointment_reason"].is_string())
        QCOMPARE(after["appointment_reason"].get<std::string>(), std::string("[free text]"));
      // These fields describe the doctor, the place and the time. They must be present in each
      // appointment, since reading a missing member of a constant Json value is not allowed.
      for (const char* kept : {"provider_name", "provider_id", "department_address_line1", "department_city",
                               "appointment_date_time", "specialty", "status"})
        QCOMPARE_JSON(after[kept], before[kept]);
    }
    // The care team is directory data.
    QVERIFY(!patient["care_team"].empty());
    QCOMPARE_JSON(redacted["care_team"], patient["care_team"]);
    QCOMPARE_JSON(jsonredact::redact(redacted), redacted);

    // The service's own form of the patient ("patient", "nok" and "emergency_contacts").
    Json answer{{"patient", patient}, {"nok", patient["nok"]}, {"emergency_contacts", patient["emergency_contacts"]}};
    // The same record one level deeper, with two of its lists repeated at the top: redaction has
    // to recognise the records by themselves and not by their place in the document.
    const Json redactedAnswer = jsonredact::redact(answer);
    QCOMPARE_JSON(redactedAnswer["patient"], redacted);
    QCOMPARE_JSON(redactedAnswer["nok"], redacted["nok"]);

    // Schedule, search answers and detail: public directory data, unchanged.
    // The schedule reader needs the doctor's practice locations: those of the detail.
    const SearchDetailServiceResponse doctorDetail = testing_support::runTask(
        webContext().loadDetail(webContext().patient().careTeam.careTeam.front().providerId));
    // The doctor is dereferenced in the next statement, so the test has to stop here if the detail
    // came without one.
    QVERIFY(doctorDetail.doctor);
    ProviderScheduleResponse schedule = testing_support::runTask(ProviderScheduleService().getProviderSchedule(
        ProviderScheduleServiceParameters(*doctorDetail.doctor)));
    QVERIFY(schedule.schedule);
    const Json scheduleJson = schedule.toJson();
    // Comparing the output with the input shows that no field of a schedule is mistaken for
    // personal data.
    QCOMPARE_JSON(jsonredact::redact(scheduleJson), scheduleJson);
    const QString base = service.baseUrl() + QStringLiteral("/api/v1/provider-search/");
    // One set of query parameters serves both searches and the detail.
    const QString near = QStringLiteral("longitude=-118.18131&latitude=33.78091&max_rows=20&max_radius_miles=100");
    for (const QString& kind : {QStringLiteral("doctors"), QStringLiteral("locations")}) {
      const Json search = getJson(base + kind + QStringLiteral("?") + near);
      // An empty answer would pass the next comparison without testing anything.
      QVERIFY(!search["matches"].empty());
      QCOMPARE_JSON(jsonredact::redact(search), search);
    }
    const Json detail = getJson(base + QStringLiteral("detail?ID=") + QString::fromStdString(doctorDetail.doctor->providerId) +
                                QStringLiteral("&") + near + QStringLiteral("&include_metadata=true"));
    QVERIFY(detail.contains("detail"));
    QCOMPARE_JSON(jsonredact::redact(detail), detail);
    service.stop();
  }

 private:
  // Books an open slot of a doctor already on her care team, then reloads as the
  // scheduling screen does after a booking.
  bool bookWithCareTeamDoctor() {
    // A copy of the list, because the refresh at the end of the booking replaces the care team
    // held by the context while this loop is still inside it.
    const std::vector<Doctor> team = webContext().patient().careTeam.careTeam;
    for (const Doctor& listed : team) {
      // The schedule reader needs the doctor's practice locations: those of the detail.
      const SearchDetailServiceResponse detail =
          testing_support::runTask(webContext().loadDetail(listed.providerId));
      // Doctors without a detail or a schedule are skipped, not treated as errors: one bookable
      // doctor is enough.
      if (!detail.doctor) continue;
      const Doctor member = *detail.doctor;
      auto doctor = std::make_shared<const Doctor>(member);
      ProviderScheduleResponse response = testing_support::runTask(
          ProviderScheduleService().getProviderSchedule(ProviderScheduleServiceParameters(member)));
      if (!response.schedule) continue;
      for (ScheduleDepartment& department : response.schedule->departments) {
        // Departments and visit types that cannot open a schedule are passed over before a slot is
        // looked for.
        if (!department.canOpenSchedule()) continue;
        for (ScheduleSpecialty& specialty : department.specialties) {
          for (ScheduleVisitType& visitType : specialty.visitTypes) {
            if (!visitType.canOpenSchedule()) continue;
            // The last open slot: the doctor's soonest slot, shown in the care team, stays.
            const auto slot = visitType.lastFutureTimeSlot();
            if (!slot) continue;
            ScheduleSelections selections(doctor);
            // Department, specialty and visit type are passed as addresses inside
            // response.schedule. The loops therefore use references, since the address of a loop
            // copy would point outside the schedule, and `response` has to live until the
            // appointment has been built from the selections.
            selections.updateSelections({.schedule = response.schedule, .doctor = doctor,
                                         .department = &department, .specialty = &specialty,
                                         .visitType = &visitType, .timeSlot = *slot});
            PatientService patients;
            testing_support::runTask(patients.addAppointment(selections.appointment()));
            // The lists are fetched after the appointment has been sent; the other way round they
            // would not contain it. setPatient() comes last and receives a new object made from
            // the refreshed data.
            testing_support::runTask(webContext().refreshAppointments());
            testing_support::runTask(webContext().refreshCareTeam());
            webContext().setPatient(std::make_shared<Patient>(webContext().patient()));
            // Leaving after the first booking keeps it to one new appointment, as the comparison
            // on the dashboard expects.
            return true;
          }
        }
      }
    }
    // Reached when no doctor of the team has an open slot; the calling test then fails at the
    // booking and not later at the comparison.
    return false;
  }

  // Owned jointly with the application's clipboard setting, so it stays alive for as long as
  // either side uses it.
  std::shared_ptr<RecordingClipboard> clipboard_;
};

// The generated moc code is included after the class because it is declared in this .cpp file, and
// the test functions are found through that code.
QTEST_MAIN(JsonInspectorTest)
#include "json_inspector_test.moc"
