// The JSON viewer page: modes and their log lines, loading screen rule, actions, saving,
// discarding, refreshing, and the failure notice of a save.

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "platform/platform_interfaces.h"
#include "support/test_support.h"
#include "widgets/app_bar.h"
#include "json_viewer/colored_json_viewer.h"
#include "json_viewer/json_code_editor.h"
#include "json_viewer/json_document.h"
#include "json_viewer/json_viewer.h"
#include "widgets/loading_screen.h"
#include "widgets/ui_zoom.h"
#include "style/theme.h"
#include "ui_test_helpers.h"

using testing_support::LogCapture;

namespace {

// Data whose two-blank pretty text has exactly `characters` characters.
Json dataOfPrettyLength(std::size_t characters) {
  // {\n  "k": "<s>"\n}  is 13 characters around s.
  Json data = Json::object();
  // The subtraction is unsigned, so characters must be at least 13; a smaller number would wrap
  // around to a huge length. The smallest row used here is 20, which leaves 7 letters between the
  // quotes.
  data["k"] = std::string(characters - 13, 'x');
  return data;
}

// Gives the tooltips of the shown action buttons, without the back button, in the order
// findChildren returns them. Callers compare whole lists, so a button that appears, disappears or
// moves fails the test.
QStringList visibleButtons(JsonViewer& page) {
  QStringList names;
  const auto buttons = page.appBar()->findChildren<QToolButton*>();
  for (QToolButton* button : buttons) {
    if (button->isVisibleTo(&page) && button != page.appBar()->backButton())
      names << button->toolTip();
  }
  return names;
}

// Searches from the window, so a notice is found wherever it hangs in that window's tree. Hidden
// labels are skipped; tests that expect a one-element list therefore also check that no earlier
// notice is still showing.
QStringList snackbarTexts(QWidget* page) {
  QStringList texts;
  for (QLabel* label : page->window()->findChildren<QLabel*>(QStringLiteral("snackbar")))
    if (!label->isHidden()) texts << label->text();
  return texts;
}

// Turns an enum value into its logged name, so a failed comparison prints words such as
// BuildMode.viewer instead of a number.
template <typename E>
QString textOf(E value) {
  return QString::fromStdString(toString(value));
}

// Looks up by object name, not by tooltip, and returns null when the page has no such button. One
// test relies on that null to prove that the refresh action is absent.
QToolButton* button(JsonViewer& page, const char* name) {
  return page.findChild<QToolButton*>(QString::fromLatin1(name));
}

}  // namespace

// Each private slot is one test, and a slot ending in _data supplies the rows for the slot of the
// same name. Qt Test calls init and cleanup around every test and every data row, so the recording
// clipboard does not carry over between them.
class JsonViewerPageTest : public QObject {
  Q_OBJECT

  std::shared_ptr<RecordingClipboard> clipboard_;

 private slots:
  // A new recorder each time means its list of texts starts empty; some tests compare the whole
  // list, not just the last entry.
  void init() {
    clipboard_ = std::make_shared<RecordingClipboard>();
    Clipboard::setInstance(clipboard_);
  }
  void cleanup() { Clipboard::setInstance(nullptr); }

  void modeChangesAndReadsAreLogged() {
    // The capture has to exist before the page, because the lines counted below are written while
    // the page is being constructed. The page is not shown in this test.
    LogCapture log;
    JsonViewer page(Json::object(), "Data");
    const auto entries = log.plainEntries();
    int setLines = 0, getLines = 0;
    for (const std::string& entry : entries) {
      // Comparing the find result with 0 accepts the text only at the start of the entry. The part
      // after "from" names the caller and is left out, so the count does not depend on who made
      // the call.
      if (entry.find("JsonViewerState: currentMode set to JsonViewEditMode.view from ") == 0) ++setLines;
      if (entry.find("JsonViewerState: getCurrentMode JsonViewEditMode.view called from ") == 0) ++getLines;
    }
    QCOMPARE(setLines, 1);
    QCOMPARE(getLines, 2);  // one redraw reads the mode twice
    // The expected text stops at the colon before the line number, so moving code within that
    // source file does not break the check.
    QVERIFY(log.contains("from JsonViewer::initState (./src/json_viewer/json_viewer.cpp:"));
    page.editJson();
    QVERIFY(log.contains("JsonViewerState: currentMode set to JsonViewEditMode.edit from JsonViewer::editJson"));
    QCOMPARE(log.count("JsonViewerState: getCurrentMode JsonViewEditMode.edit called from"), 2);
  }

  void loadingScreenRule_data() {
    // The enum travels through the table as an int, which needs no metatype registration, and is
    // cast back when the page is built.
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("characters");
    QTest::addColumn<bool>("loading");
    const int yes = static_cast<int>(JsonViewerUsingLoadingScreen::yes);
    const int no = static_cast<int>(JsonViewerUsingLoadingScreen::no);
    const int automatic = static_cast<int>(JsonViewerUsingLoadingScreen::auto_);
    // These two rows pin the limit from both sides: exactly 100,000 characters still builds the
    // viewer at once, and one more brings up the loading screen. The next two rows show that an
    // explicit yes or no overrides the size.
    QTest::newRow("auto at 100,000") << automatic << 100000 << false;
    QTest::newRow("auto at 100,001") << automatic << 100001 << true;
    QTest::newRow("yes on small data") << yes << 20 << true;
    QTest::newRow("no on large data") << no << 300000 << false;
  }
  void loadingScreenRule() {
    QFETCH(int, choice);
    QFETCH(int, characters);
    QFETCH(bool, loading);
    JsonViewer page(dataOfPrettyLength(static_cast<std::size_t>(characters)), "Big",
                    static_cast<JsonViewerUsingLoadingScreen>(choice));
    // Guards the rows themselves: if the pretty format gained or lost a character, the two rows at
    // the limit would no longer test the limit.
    QCOMPARE(page.jsonText().size(), static_cast<std::size_t>(characters));
    page.resize(500, 400);
    page.show();
    // Read straight after show, with no wait in between, so this sees the mode the page chose
    // before any timer could change it.
    QCOMPARE(page.buildMode() == BuildMode::loading, loading);
    if (!loading) {
      QVERIFY(!page.loadingScreen());
      QVERIFY(page.coloredView()->isVisible());
      return;
    }
    QVERIFY(page.loadingScreen());
    QCOMPARE(page.loadingScreen()->message(), QStringLiteral("Loading JSON Viewer..."));
    QCOMPARE(page.loadingScreen()->title(), QStringLiteral("Loading..."));
    QVERIFY(!page.coloredView());  // nothing else is built while loading
    // After the first frame the page still waits (the 200 ms), then shows the viewer.
    QCoreApplication::processEvents();
    QCOMPARE(textOf(page.buildMode()), QStringLiteral("BuildMode.loading"));
    QTRY_COMPARE(textOf(page.buildMode()), QStringLiteral("BuildMode.viewer"));
    QVERIFY(page.coloredView()->isVisible());
    // Polled separately, because the loading screen may go away slightly later than the mode
    // changes.
    QTRY_VERIFY(!page.loadingScreen());
  }

  void emptyMapShowsBracesInViewAndEditor() {
    JsonViewer page(Json::object(), "Empty");
    page.resize(500, 400);
    page.show();
    // An empty object is drawn as a single line with both braces, not as an opening and a closing
    // line.
    QCOMPARE(page.coloredView()->visibleLineTexts(), QStringList{"{}"});
    page.editJson();
    QVERIFY(page.editor());
    QCOMPARE(page.editor()->utf8Text(), std::string("{}"));
  }

  void actionsAndTitlePerMode() {
    bool refreshed = false;
    // The empty braces stand for no save handler; the callback after them is what makes the
    // refresh action appear. The flag it sets is declared before the page, so it outlives the
    // callback that refers to it.
    JsonViewer withRefresh(Json::object(), "Data", JsonViewerUsingLoadingScreen::no,
                           JsonViewerToUse::internal, JsonEditorToUse::codeEditor,
                           JsonViewEditMode::view, {}, [&]() -> QCoro::Task<Json> {
                             refreshed = true;
                             co_return Json::object();
                           });
    withRefresh.resize(600, 400);
    withRefresh.show();
    QCOMPARE(withRefresh.appBar()->title(), QStringLiteral("Data"));
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    QCOMPARE(visibleButtons(withRefresh),
             (QStringList{"Edit JSON", "Refresh Data", "Copy to clipboard"}));
    withRefresh.editJson();
    QCOMPARE(withRefresh.appBar()->title(), QStringLiteral("Editing Data"));
    QCOMPARE(visibleButtons(withRefresh), (QStringList{"Discard Changes", "Save Changes",
                                                       "Refresh Data", "Copy to clipboard"}));
    for (const char* name : {"discardChanges", "saveChanges", "refreshData", "copyToClipboard"}) {
      QToolButton* b = button(withRefresh, name);
      QVERIFY(b);
      QCOMPARE(b->accessibleName(), b->toolTip());
    }

    JsonViewer withoutRefresh(Json::object(), "Data");
    withoutRefresh.show();
    QVERIFY(!button(withoutRefresh, "refreshData"));
    QCOMPARE(visibleButtons(withoutRefresh), (QStringList{"Edit JSON", "Copy to clipboard"}));
    withoutRefresh.editJson();
    QCOMPARE(visibleButtons(withoutRefresh),
             (QStringList{"Discard Changes", "Save Changes", "Copy to clipboard"}));
    // Showing the page and entering edit mode must not fetch data by themselves; the callback has
    // to stay uncalled.
    QVERIFY(!refreshed);
  }

  void copyPutsTheTwoBlankTextOnTheClipboard() {
    // The input covers what copying could easily change: 2.0 must not shrink to 2, the accented
    // letter must not become an escape, and the nested list must be indented by two blanks per
    // level.
    JsonViewer page(Json::parse("{\"a\":2.0,\"b\":[1,\"é\"]}"), "Data");
    page.show();
    button(page, "copyToClipboard")->click();
    QCOMPARE(snackbarTexts(&page), QStringList{"JSON copied to clipboard"});
    QCOMPARE(clipboard_->texts,
             QStringList{QString::fromUtf8("{\n  \"a\": 2.0,\n  \"b\": [\n    1,\n    \"é\"\n  ]\n}")});
  }

  void editChangeSaveUpdatesViewHandlerAndCopy() {
    std::vector<Json> received;
    JsonViewer page(Json::parse("{\"name\":\"old\",\"n\":1}"), "Data",
                    JsonViewerUsingLoadingScreen::no, JsonViewerToUse::internal,
                    JsonEditorToUse::codeEditor, JsonViewEditMode::view,
                    [&](const Json& map) { received.push_back(map); });
    page.resize(600, 400);
    page.show();
    button(page, "editJson")->click();
    QCOMPARE(snackbarTexts(&page), QStringList{"Editing JSON"});
    QCOMPARE(textOf(page.getCurrentMode()), QStringLiteral("JsonViewEditMode.edit"));
    page.editor()->setText(QStringLiteral("{\"name\": \"new\", \"n\": 2.5}"));
    button(page, "saveChanges")->click();
    QCOMPARE(snackbarTexts(&page), QStringList{"Saving JSON"});
    QCOMPARE(textOf(page.getCurrentMode()), QStringLiteral("JsonViewEditMode.view"));
    // One save means exactly one handler call. The page must then hold the same value the handler
    // received.
    QCOMPARE(received.size(), 1u);
    QCOMPARE(received[0], Json::parse("{\"name\":\"new\",\"n\":2.5}"));
    QCOMPARE(page.jsonData(), received[0]);
    QVERIFY(page.coloredView()->isVisible());
    // The view has its own layout, four blanks per level and a blank on both sides of the colon,
    // unlike the two-blank text that is copied.
    QCOMPARE(page.coloredView()->visibleLineTexts(),
             (QStringList{"{", "    \"name\" : \"new\",", "    \"n\" : 2.5", "}"}));
    page.copyToClipboard();
    // After a save the copied text is what was typed, still on one line, not a newly formatted
    // version.
    QCOMPARE(clipboard_->texts.last(), QStringLiteral("{\"name\": \"new\", \"n\": 2.5}"));
  }

  void editChangeDiscardRestoresTheText() {
    int applied = 0;
    JsonViewer page(Json::parse("{\"a\":1}"), "Data", JsonViewerUsingLoadingScreen::no,
                    JsonViewerToUse::internal, JsonEditorToUse::codeEditor, JsonViewEditMode::view,
                    [&](const Json&) { ++applied; });
    page.show();
    page.editJson();
    page.editor()->setText(QStringLiteral("{\"a\": 99}"));
    button(page, "discardChanges")->click();
    QCOMPARE(snackbarTexts(&page), QStringList{"Discarding Changes"});
    QCOMPARE(textOf(page.getCurrentMode()), QStringLiteral("JsonViewEditMode.view"));
    // The editor outlives edit mode and is reset to the pretty text of the stored data. Its undo
    // history is emptied too, so the discarded 99 cannot be brought back with undo.
    QCOMPARE(page.editor()->utf8Text(), std::string("{\n  \"a\": 1\n}"));
    QVERIFY(!page.editor()->isUndoAvailable());
    QCOMPARE(applied, 0);
    // value(1) is the second line, after the opening brace, and gives an empty string instead of
    // failing when the list is shorter.
    QCOMPARE(page.coloredView()->visibleLineTexts().value(1), QStringLiteral("    \"a\" : 1"));
  }

  void failedSaveStaysInEditModeWithANotice_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("a list") << "[1, 2]"
                            << "Could not save the JSON: the text must be a JSON object, found list";
    QTest::newRow("a number") << "12" << "Could not save the JSON: the text must be a JSON object, found integer";
    // The comma after 1 promises another member, so the error points at the closing brace: the
    // first character of the third line.
    QTest::newRow("invalid") << "{\n  \"a\": 1,\n}"
                             << "Could not save the JSON: Invalid JSON at line 3, column 1: "
                                "expected a member name but found '}'";
    // 1002 nested lists exceed the limit of 1000. The text is also a list, so this row shows that
    // the depth is reported ahead of the wrong top-level type.
    QTest::newRow("too deep") << QString(1002, '[') + QString(1002, ']')
                              << "Could not save the JSON: it nests deeper than 1000 levels";
  }
  void failedSaveStaysInEditModeWithANotice() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    int applied = 0;
    JsonViewer page(Json::parse("{\"a\":1}"), "Data", JsonViewerUsingLoadingScreen::no,
                    JsonViewerToUse::internal, JsonEditorToUse::codeEditor, JsonViewEditMode::view,
                    [&](const Json&) { ++applied; });
    page.resize(600, 400);
    page.show();
    page.editJson();
    page.editor()->setText(text);
    // A failed save must change nothing: the mode stays edit, the typed text is kept so the user
    // can correct it, the handler is not called and the stored data stays as it was.
    QVERIFY(!page.saveChanges());
    QCOMPARE(textOf(page.getCurrentMode()), QStringLiteral("JsonViewEditMode.edit"));
    QCOMPARE(page.editor()->text(), text);
    QCOMPARE(applied, 0);
    QCOMPARE(page.jsonData(), Json::parse("{\"a\":1}"));
    const QStringList notices = snackbarTexts(&page);
    QCOMPARE(notices.size(), 1);
    // Only the start is compared, so a message may carry further detail after the expected text.
    QVERIFY2(notices[0].startsWith(message), qPrintable(notices[0]));
  }

  void failingHandlerKeepsEditMode() {
    // The text itself is valid here; it is the handler that refuses it by throwing. The page has
    // to catch that, return false and show the exception's message after "Could not apply", as
    // opposed to "Could not save" for bad text.
    JsonViewer page(Json::object(), "Data", JsonViewerUsingLoadingScreen::no,
                    JsonViewerToUse::internal, JsonEditorToUse::codeEditor, JsonViewEditMode::view,
                    [](const Json&) { throw std::runtime_error("screen rejected it"); });
    page.show();
    page.editJson();
    page.editor()->setText(QStringLiteral("{\"b\": true}"));
    QVERIFY(!page.saveChanges());
    QCOMPARE(textOf(page.getCurrentMode()), QStringLiteral("JsonViewEditMode.edit"));
    QCOMPARE(snackbarTexts(&page), QStringList{"Could not apply the JSON: screen rejected it"});
  }

  void refreshReplacesDataAndKeepsTheMode() {
    int calls = 0;
    JsonViewer page(Json::parse("{\"v\":1}"), "Data", JsonViewerUsingLoadingScreen::no,
                    JsonViewerToUse::internal, JsonEditorToUse::codeEditor, JsonViewEditMode::view,
                    {}, [&]() -> QCoro::Task<Json> {
                      ++calls;
                      // The first call raises the counter to 1 and so returns v as 2, which
                      // differs from the starting 1. A second call would return 3 and fail the
                      // checks below.
                      co_return Json{{"v", calls + 1}};
                    });
    page.resize(600, 400);
    page.show();
    page.editJson();
    // The checks that follow need the refresh to be complete when runTask returns.
    testing_support::runTask(page.refresh());
    QCOMPARE(snackbarTexts(&page), QStringList{"Refreshing JSON"});
    QCOMPARE(textOf(page.getCurrentMode()), QStringLiteral("JsonViewEditMode.edit"));
    QCOMPARE(page.jsonData(), (Json{{"v", 2}}));
    QCOMPARE(page.editor()->utf8Text(), std::string("{\n  \"v\": 2\n}"));
    // Discarding after a refresh goes back to the refreshed data, not to the data the page was
    // opened with, so the view shows 2.
    page.discardChanges();
    QCOMPARE(page.coloredView()->visibleLineTexts().value(1), QStringLiteral("    \"v\" : 2"));
  }

  void failedRefreshKeepsTheData() {
    JsonViewer page(Json::parse("{\"v\":1}"), "Data", JsonViewerUsingLoadingScreen::no,
                    JsonViewerToUse::internal, JsonEditorToUse::codeEditor, JsonViewEditMode::view,
                    {}, []() -> QCoro::Task<Json> {
                      // The co_return below is not reached, but its presence makes the lambda a
                      // coroutine. The exception is therefore stored in the task and surfaces when
                      // the page awaits it, not at the call itself.
                      throw std::runtime_error("service down");
                      co_return Json::object();
                    });
    page.show();
    testing_support::runTask(page.refresh());
    QCOMPARE(page.jsonData(), Json::parse("{\"v\":1}"));
    QCOMPARE(snackbarTexts(&page), QStringList{"Could not refresh the JSON: service down"});
  }

  // The page in view and edit mode at every width and zoom in both themes: the title fits or
  // ends in an ellipsis, no text is cut, every action and the text are whole in the window.
  void wholeAtEachSize_data() { ui_test::addSizeAndZoomRows(); }
  void wholeAtEachSize() {
    QFETCH(int, width);
    QFETCH(int, zoom);
    Json data = Json::object();
    data["name"] = Json::object();
    data["name"]["wholeName"] = "Maria Elena Garcia";
    data["appointments"] = Json::array();
    // Thirty appointments at four lines each give about 120 lines of text, so the layout is
    // checked with long content and not just a few lines.
    for (int i = 0; i < 30; ++i) {
      Json appointment = Json::object();
      appointment["id"] = "appointment-" + std::to_string(i);
      appointment["visitType"] = "Follow-up visit with a long description of its reason";
      data["appointments"].push_back(appointment);
    }
    const QString title = QStringLiteral("Patient Dashboard for Maria Elena Garcia");
    // Problems are collected and reported together at the end, so one run names the faults of both
    // themes and both modes.
    QStringList faults;
    for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
      switchTheme(theme);
      JsonViewer page(data, title, JsonViewerUsingLoadingScreen::no,
                      JsonViewerToUse::internal, JsonEditorToUse::codeEditor,
                      JsonViewEditMode::view, {}, []() -> QCoro::Task<Json> { co_return Json::object(); });
      page.resize(width, 800);
      page.show();
      QVERIFY(QTest::qWaitForWindowExposed(&page));
      // Measured before the zoom changes, so the later size check compares against the size the
      // window had at first.
      const QSize asked = ui_test::deviceSize(&page);
      if (zoom != 100) QVERIFY(changeZoom(&page, zoom));
      // View comes first because the same page is used for both passes and nothing switches it
      // back from edit.
      for (bool edit : {false, true}) {
        if (edit) page.editJson();
        // A notice still on screen would lie over the page and get into the layout check and the
        // screenshot.
        for (QLabel* bar : page.findChildren<QLabel*>(QStringLiteral("snackbar"))) bar->hide();
        // Lets the event loop run so that pending layout and paint work is done before anything is
        // measured.
        QTest::qWait(100);
        const QString mode = edit ? QStringLiteral("edit") : QStringLiteral("view");
        const QString shown = (edit ? QStringLiteral("Editing ") : QString()) + title;
        if (const QString wider = ui_test::notAtAskedSize(&page, asked); !wider.isEmpty()) {
          faults << mode + QStringLiteral(": ") + wider;
        }
        // The bar must report the full title even where the drawn text is shortened with an
        // ellipsis.
        if (page.appBar()->title() != shown) faults << mode + QStringLiteral(": title ") + page.appBar()->title();
        if (page.appBar()->accessibleName() != shown) faults << mode + QStringLiteral(": bar named ") + page.appBar()->accessibleName();
        for (const QString& fault : ui_test::settledLayoutFaults(&page, &page)) faults << mode + QStringLiteral(": ") + fault;
        ui_test::saveScreenshot(&page, QStringLiteral("json_viewer_%1_w%2_z%3_%4").arg(mode).arg(width).arg(zoom).arg(ui_test::themeName()));
      }
      // The zoom is put back before the next theme's pass, since rows at 100 skip the zoom step
      // and count on it being there already.
      if (zoom != 100) QVERIFY(changeZoom(&page, 100));
    }
    // The theme is set outside the page, so it is put back to light for the tests that follow.
    switchTheme(ColorTheme::light);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  }

  void standaloneFileIsReadOnlyUntilSavedToANewFile() {
    QTemporaryDir dir;
    const QString source = dir.filePath("data.json");
    {
      // The inner block closes the file, which flushes it to disk before it is read below. The
      // doubled backslash writes the six-character escape, not the letter itself.
      QFile file(source);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("[1, {\"a\": \"\\u00e9\"}]");
    }
    QString error;
    auto document = JsonDocument::fromFile(source, &error);
    QVERIFY2(document, qPrintable(error));
    QString target = source;  // first the user picks the opened file itself
    // The callback captures target by reference, so assigning a new path later changes its next
    // answer without building another page. A document may have a list at its top level, as this
    // one does.
    std::unique_ptr<JsonViewer> page(JsonViewer::forDocument(
        document, "data.json", [&](const QString& from) {
          // On failure QCOMPARE runs a plain return, which does not compile in a function that
          // returns a QString. The inner lambda returns nothing, so the check can be made there.
          [&] { QCOMPARE(from, source); }();
          return target;
        }));
    page->resize(600, 400);
    page->show();
    QCOMPARE(page->coloredView()->visibleLineTexts(),
             (QStringList{"[", "    1,", "    {", QString::fromUtf8("        \"a\" : \"é\""), "    }", "]"}));
    page->copyToClipboard();
    // The view shows the decoded letter, while the copy keeps the escape as the file spells it and
    // changes only the layout.
    QCOMPARE(clipboard_->texts, QStringList{"[\n  1,\n  {\n    \"a\": \"\\u00e9\"\n  }\n]"});
    page->editJson();
    page->editor()->setText(QStringLiteral("[2]"));
    QVERIFY(!page->saveChanges());
    QCOMPARE(snackbarTexts(page.get()).value(0),
             QStringLiteral("Could not save the JSON: the opened file is read-only; choose a new file"));
    target = dir.filePath("copy.json");
    // The refused save left the page in edit mode with [2] still in the editor, so a second save
    // with another target is enough.
    QVERIFY(page->saveChanges());
    QFile original(source), copy(target);
    QVERIFY(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    // The opened file must be unchanged byte for byte, and the new file holds exactly the typed
    // text.
    QCOMPARE(original.readAll(), QByteArray("[1, {\"a\": \"\\u00e9\"}]"));
    QCOMPARE(copy.readAll(), QByteArray("[2]"));
    QCOMPARE(page->coloredView()->visibleLineTexts(), (QStringList{"[", "    2", "]"}));
  }
};

// Supplies main with an application object and runs the slots. The moc include after it is needed
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(JsonViewerPageTest)
#include "json_viewer_page_test.moc"
