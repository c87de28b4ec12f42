// KeyboardShortcuts: the key bindings that open the JSON viewer on a screen's data.

#include <QApplication>
#include <QLineEdit>
#include <QtTest>
#include <memory>
#include <optional>

#include "json_viewer/colored_json_viewer.h"
#include "json_viewer/json_code_editor.h"
#include "json_viewer/json_viewer.h"
#include "json_viewer/keyboard_shortcuts.h"
#include "shell/navigator.h"
#include "support/test_support.h"

using testing_support::LogCapture;

namespace {

// A main window's page stack whose first page is a screen wrapped in KeyboardShortcuts.
struct Screen {
  Navigator navigator;
  KeyboardShortcuts* shortcuts;
  QLineEdit* field;
  // The viewer tests compare against this data; `doctor` comes first, so it is the first entry the
  // viewer shows below the opening brace.
  Json data = Json::parse("{\"doctor\":{\"wholeName\":\"Ann Lee\"},\"slots\":[1,2]}");
  std::vector<Json> saved;

  explicit Screen(bool withHandler = true, bool yieldsNothing = false) {
    field = new QLineEdit();
    KeyboardShortcuts::SetData handler;
    // The lambda holds `this`, so a Screen must stay at its address while the shortcuts can still
    // call it. Without a handler the function object stays empty.
    if (withHandler) handler = [this](const Json& map) { saved.push_back(map); };
    shortcuts = new KeyboardShortcuts(
        field, QStringLiteral("Scheduling Data for Ann Lee"),
        [this, yieldsNothing]() -> std::optional<Json> {
          if (yieldsNothing) return std::nullopt;
          // Hands out a copy on each call, so edits made in the viewer cannot reach `data`
          // directly.
          return data;
        },
        handler, {}, true);
    navigator.push(shortcuts, QStringLiteral("ScheduleAppointment"));
    navigator.resize(700, 500);
    navigator.show();
    navigator.activateWindow();
    // A window that never becomes active only logs a warning here; the checks in the test decide
    // the outcome.
    if (!QTest::qWaitForWindowActive(&navigator)) qWarning("window not active");
    field->setFocus();
  }

  // Null whenever the top page is not a JSON viewer, so tests can use it to check that one has
  // opened.
  JsonViewer* viewer() const { return qobject_cast<JsonViewer*>(navigator.top()); }
};

}  // namespace

// Each test builds its own Screen, sends keys to the wrapped field and then looks at the
// navigator's top page. Page count 1 means that only the screen is there, 2 that the viewer lies
// on top of it. Edits go through editJson(), the editor's text and saveChanges(), in that order.
class JsonViewerShortcutsTest : public QObject {
  Q_OBJECT

 private slots:
  void eachModifierWithTOpensTheViewer_data() {
    QTest::addColumn<int>("modifier");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("control") << static_cast<int>(Qt::ControlModifier) << "control T key pressed";
    QTest::newRow("alt") << static_cast<int>(Qt::AltModifier) << "alt T key pressed";
    QTest::newRow("meta") << static_cast<int>(Qt::MetaModifier) << "meta T key pressed";
  }
  void eachModifierWithTOpensTheViewer() {
    QFETCH(int, modifier);
    QFETCH(QString, logLine);
    Screen screen;
    // Must exist before the key is sent, or the logged line would be missed.
    LogCapture log;
    QTest::keyClick(screen.field, Qt::Key_T, static_cast<Qt::KeyboardModifiers>(modifier));
    QVERIFY(log.contains(logLine.toStdString()));
    QCOMPARE(screen.navigator.pageCount(), 2);
    QCOMPARE(screen.navigator.topName(), QStringLiteral("JSONViewer"));
    JsonViewer* viewer = screen.viewer();
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Scheduling Data for Ann Lee"));
    QCOMPARE(viewer->responseData, screen.data);
    QCOMPARE(QString::fromStdString(toString(viewer->showLoadingScreen)),
             QStringLiteral("JsonViewerUsingLoadingScreen.no"));
    QCOMPARE(QString::fromStdString(toString(viewer->getCurrentMode())),
             QStringLiteral("JsonViewEditMode.view"));
    QVERIFY(!viewer->refreshData);
    // Index 0 is the opening brace, so index 1 is the first key.
    QCOMPARE(viewer->coloredView()->visibleLineTexts().value(1), QStringLiteral("    \"doctor\" : {"));
  }

  void otherModifierCombinationsDoNothing() {
    Screen screen;
    LogCapture log;
    // The modifiers must match exactly: Control with Shift or Alt added, or no modifier, opens
    // nothing.
    QTest::keyClick(screen.field, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(screen.field, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(screen.field, Qt::Key_T);
    QCOMPARE(screen.navigator.pageCount(), 1);
    // This text is part of the control, alt and meta lines alike, so one count rules out all
    // three.
    QCOMPARE(log.count("T key pressed"), 0);
  }

  void holdingTheKeysRepeats() {
    Screen screen;
    LogCapture log;
    // A held key arrives as a press and then auto-repeated presses; each opens the viewer.
    int expected = 0;
    for (bool repeat : {false, true, true}) {
      // QTest::keyClick cannot mark a press as auto-repeated, so the event is sent through Qt's
      // internal helper, which takes that flag last.
      QVERIFY(qt_sendShortcutOverrideEvent(screen.field, 0, Qt::Key_T, Qt::ControlModifier,
                                           QStringLiteral("t"), repeat));
      QCOMPARE(log.count("control T key pressed"), ++expected);
      QCOMPARE(screen.navigator.topName(), QStringLiteral("JSONViewer"));
      // Back to the screen and its field, so the next round proves that a new viewer opened.
      screen.navigator.pop();
      screen.field->setFocus();
    }
  }

  void absentDataOpensAnEmptyObject() {
    Screen screen(true, true);
    QTest::keyClick(screen.field, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(screen.viewer());
    QCOMPARE(screen.viewer()->responseData, Json::object());
    QCOMPARE(screen.viewer()->coloredView()->visibleLineTexts(), QStringList{"{}"});
  }

  void savedEditsReachTheScreen() {
    Screen screen;
    QTest::keyClick(screen.field, Qt::Key_T, Qt::ControlModifier);
    JsonViewer* viewer = screen.viewer();
    viewer->editJson();
    viewer->editor()->setText(QStringLiteral("{\"doctor\": {\"wholeName\": \"Bo Park\"}}"));
    QVERIFY(viewer->saveChanges());
    QCOMPARE(screen.saved.size(), 1u);
    // The saved map is the edited text as a whole, not a merge: `slots` was left out of the edit
    // and is gone here.
    QCOMPARE(screen.saved[0], Json::parse("{\"doctor\":{\"wholeName\":\"Bo Park\"}}"));
  }

  void withoutAHandlerSavingChangesOnlyTheViewer() {
    Screen screen(false);
    QTest::keyClick(screen.field, Qt::Key_T, Qt::ControlModifier);
    JsonViewer* viewer = screen.viewer();
    viewer->editJson();
    viewer->editor()->setText(QStringLiteral("{\"x\": 1}"));
    QVERIFY(viewer->saveChanges());
    QCOMPARE(viewer->jsonData(), Json::parse("{\"x\":1}"));
    // The screen's own data keeps its old value, because without a handler nothing carries the
    // edit back.
    QCOMPARE(screen.data, Json::parse("{\"doctor\":{\"wholeName\":\"Ann Lee\"},\"slots\":[1,2]}"));
    QVERIFY(screen.saved.empty());
  }
};

QTEST_MAIN(JsonViewerShortcutsTest)
#include "json_viewer_shortcuts_test.moc"
