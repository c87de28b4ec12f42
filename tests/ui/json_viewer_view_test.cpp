// The colored view: lines, colors, wrapping, errors, virtualization and accessibility.

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include "utilities/json_access.h"
#include "utilities/json_lines.h"
#include "json_viewer/colored_json_viewer.h"

namespace {

// Some of these are equal: kNull, kSquare and kBool share one color, and so do kInt and kDouble.
// For those kinds the text of a run has to tell them apart.
const QColor kString(0xCE, 0x91, 0x78), kNull(0x67, 0x96, 0xE6), kInt(0xB5, 0xCE, 0xA8),
    kCurly(0xC5, 0x86, 0xC0), kSquare(0x67, 0x96, 0xE6), kKey(0x9C, 0xDC, 0xFE),
    kComma(0xD4, 0xD4, 0xD4), kBool(0x67, 0x96, 0xE6), kDouble(0xB5, 0xCE, 0xA8);

using Runs = std::vector<std::pair<QString, QColor>>;

// A large array of records, a few MB, so that indexing runs on the worker.
std::string largeDocument(int records) {
  // Builds one line of compact JSON. The view shows each record as 11 lines: two braces, four
  // scalar entries (id, name, rating, open, note make five with the null) and four lines for tags.
  std::string text = "[";
  for (int i = 0; i < records; ++i) {
    if (i) text += ",";
    text += "{\"id\":" + std::to_string(i) + ",\"name\":\"Provider " + std::to_string(i) +
            "\",\"rating\":4.5,\"tags\":[\"a\",\"b\"],\"open\":true,\"note\":null}";
  }
  text += "]";
  return text;
}

}  // namespace

// Tests build a ColoredJsonViewer, mostly through makeView(), and read back what it shows:
// visibleLineTexts() gives whole lines with their indentation, lineRuns() the colored pieces and
// lineGeometry() the place and row count. Line indexes start at 0 and count JSON lines, not
// wrapped rows.
class JsonViewerViewTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<ColoredJsonViewer> makeView(const std::string& json, QSize size = {600, 400}) {
    auto view = std::make_unique<ColoredJsonViewer>();
    // The size is set before the text, so the first layout already has the width that the test
    // asked for.
    view->resize(size);
    view->setJsonString(json);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get())) qWarning("view not exposed");
    return view;
  }

 private slots:
  void exampleLinesIndentsAndColors() {
    auto view = makeView("{\"a\":\"x\",\"b\":{\"c\":1},\"d\":[true,null],\"e\":[]}");
    const QStringList expected = {
        "{",
        "    \"a\" : \"x\",",
        "    \"b\" : {",
        "        \"c\" : 1",
        "    },",
        "    \"d\" : [",
        "        true,",
        "        null",
        "    ],",
        "    \"e\" : []",
        "}",
    };
    QCOMPARE(view->visibleLineTexts(), expected);
    QCOMPARE(view->lineCount(), 11u);

    QCOMPARE(view->lineRuns(0), (Runs{{"{", kCurly}}));
    // Runs leave out the indentation that visibleLineTexts() includes; it is checked through textX
    // below.
    QCOMPARE(view->lineRuns(1),
             (Runs{{"\"a\"", kKey}, {" : ", kComma}, {"\"x\"", kString}, {",", kComma}}));
    QCOMPARE(view->lineRuns(2), (Runs{{"\"b\"", kKey}, {" : ", kComma}, {"{", kCurly}}));
    QCOMPARE(view->lineRuns(3), (Runs{{"\"c\"", kKey}, {" : ", kComma}, {"1", kInt}}));
    QCOMPARE(view->lineRuns(4), (Runs{{"}", kCurly}, {",", kComma}}));
    QCOMPARE(view->lineRuns(5), (Runs{{"\"d\"", kKey}, {" : ", kComma}, {"[", kSquare}}));
    QCOMPARE(view->lineRuns(6), (Runs{{"true", kBool}, {",", kComma}}));
    QCOMPARE(view->lineRuns(7), (Runs{{"null", kNull}}));
    // An empty list stays on one line, and its two brackets form a single run.
    QCOMPARE(view->lineRuns(9), (Runs{{"\"e\"", kKey}, {" : ", kComma}, {"[]", kSquare}}));

    // Each level indents by four blanks of the view's font.
    const int space = QFontMetrics(view->font()).horizontalAdvance(QChar(' '));
    QCOMPARE(view->lineGeometry(0)->textX, 0);
    QCOMPARE(view->lineGeometry(1)->textX, 4 * space);
    QCOMPARE(view->lineGeometry(3)->textX, 8 * space);
  }

  void valuesKeepTheirTextAndKind() {
    // The compact dump of the page's data keeps 2.0 apart from 2.
    Json data = Json::parse("{\"real\":2.0,\"int\":2,\"text\":\"say \\\"hi\\\"\\nbye\",\"list\":[{},1]}");
    auto view = makeView(data.dump());
    const QStringList lines = view->visibleLineTexts();
    // `real` stays ahead of `int`, so the check also relies on Json keeping the order in which
    // keys were written.
    QCOMPARE(lines.value(1), QStringLiteral("    \"real\" : 2.0,"));
    QCOMPARE(lines.value(2), QStringLiteral("    \"int\" : 2,"));
    // The view shows the decoded string: escaped quotes appear as plain quotes and \n as a real
    // line break.
    QCOMPARE(lines.value(3), QStringLiteral("    \"text\" : \"say \"hi\"\nbye\","));
    // Index 5 follows from {, real, int, text and list at 0 to 4: the break inside `text` adds a
    // row but no line.
    QCOMPARE(lines.value(5), QStringLiteral("        {},"));
    QCOMPARE(view->lineRuns(1)[2], (std::pair<QString, QColor>{"2.0", kDouble}));
    QCOMPARE(view->lineRuns(2)[2], (std::pair<QString, QColor>{"2", kInt}));
    // The line break inside the string breaks the shown line.
    QCOMPARE(view->lineGeometry(3)->rows, 2);
  }

  void topLevelScalarShowsTheFailure() {
    // These are valid JSON, yet the view takes only a list or a map at the top and shows a message
    // instead of lines.
    for (const char* json : {"\"text\"", "12", "null"}) {
      auto view = makeView(json);
      QCOMPARE(view->errorText(), QString::fromUtf8(jsonlines::kNotListOrMap.data()));
      QVERIFY(view->visibleLineTexts().isEmpty());
    }
    auto broken = makeView("{\"a\":1,}");
    // Columns count from 1: in {"a":1,} the comma is the 7th character and the brace that cannot
    // follow it the 8th.
    QVERIFY(broken->errorText().startsWith("Invalid JSON at line 1, column 8"));
  }

  void longValuesWrapAfterTheIndentation() {
    const std::string longText(400, 'w');
    auto view = makeView("{\"k\":{\"long\":\"" + longText + "\"}}", {300, 400});
    const auto geometry = view->lineGeometry(2);
    QVERIFY(geometry);
    QVERIFY2(geometry->rows > 3, "a long value wraps within its line");
    const int space = QFontMetrics(view->font()).horizontalAdvance(QChar(' '));
    QCOMPARE(geometry->textX, 8 * space);
    // Nothing is drawn left of the indentation on any row of the wrapped line.
    const QImage image = view->viewport()->grab().toImage();
    int inked = 0;
    for (int y = geometry->top; y < geometry->top + geometry->height; ++y) {
      for (int x = 0; x < image.width(); ++x) {
        // Pixels in the background color count as empty; anything else is ink.
        if (image.pixelColor(x, y) == QColor(0x1E, 0x1E, 0x1E)) continue;
        // One pixel of slack is allowed left of the text's start.
        QVERIFY2(x >= geometry->textX - 1, qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
        ++inked;
      }
    }
    // Without this, an image with nothing drawn would pass the loop above.
    QVERIFY(inked > 0);
  }

  void redrawWithoutChangesBuildsNothing() {
    auto view = makeView(largeDocument(400), {500, 300});
    // Lets pending paints finish, so that the count taken next is a steady baseline.
    QCoreApplication::processEvents();
    const auto built = view->layoutsBuilt();
    // repaint() draws at once, unlike update(), so the counter is current when it is compared.
    view->viewport()->repaint();
    view->viewport()->repaint();
    QCOMPARE(view->layoutsBuilt(), built);
    // Scrolling to new lines lays out only those.
    view->scrollToLine(1000);
    view->viewport()->repaint();
    const auto afterScroll = view->layoutsBuilt();
    QVERIFY(afterScroll > built);
    // At most one new layout per line now visible; laying out the skipped lines as well would
    // exceed this.
    QVERIFY(afterScroll - built <= static_cast<std::uint64_t>(view->visibleLineTexts().size()));
    view->viewport()->repaint();
    QCOMPARE(view->layoutsBuilt(), afterScroll);
  }

  void largeDocumentIndexesInTheBackgroundAndScrollsToTheEnd() {
    const std::string json = largeDocument(60000);  // about 5 MB
    // Makes sure the text is above the limit for scanning at once, so the background path is the
    // one tested.
    QVERIFY(json.size() > JsonDocument::kSynchronousScanBytes);
    auto view = std::make_unique<ColoredJsonViewer>();
    // Connected before the text is set, so the signal cannot be missed.
    QSignalSpy indexed(view.get(), &ColoredJsonViewer::indexed);
    view->resize(500, 300);
    view->setJsonString(json);
    view->show();
    // The first lines are there before the whole document is indexed.
    QCOMPARE(view->visibleLineTexts().value(0), QStringLiteral("["));
    // The signal may already have come while the window was shown; waiting alone would then time
    // out.
    QVERIFY(indexed.count() == 1 || indexed.wait(20000));
    // 11 lines per record plus the outer brackets: 660002. The ull suffix keeps the sum in 64
    // bits.
    const std::uint64_t expectedLines = 2 + 60000ull * 11;
    QCOMPARE(view->lineCount(), expectedLines);
    view->scrollToEnd();
    QCoreApplication::processEvents();
    const QStringList lines = view->visibleLineTexts();
    QCOMPARE(lines.last(), QStringLiteral("]"));
    QCOMPARE(lines.value(lines.size() - 2), QStringLiteral("    }"));
    QCOMPARE(lines.value(lines.size() - 3), QStringLiteral("        \"note\" : null"));
    // The last page is full: the last line sits at the bottom, not alone at the top.
    const auto last = view->lineGeometry(expectedLines - 1);
    QVERIFY(last);
    // Less than one line height may stay free below the last line.
    QVERIFY(last->top + 2 * last->height > view->viewport()->height());
  }

  void defaultPropertiesAreSetOnce() {
    JsonViewerProperties p = JsonViewerProperties::defaultProperties();
    // Pairs each field with its expected value; the fields are read by calling them.
    const std::pair<const SetOnce<Argb>*, Argb> colors[] = {
        {&p.backgroundColor, 0xFF1E1E1E}, {&p.stringColor, 0xFFCE9178},
        {&p.nullColor, 0xFF6796E6},       {&p.intColor, 0xFFB5CEA8},
        {&p.boolColor, 0xFF6796E6},       {&p.doubleColor, 0xFFB5CEA8},
        {&p.curlyBracketColor, 0xFFC586C0}, {&p.squareBracketColor, 0xFF6796E6},
        {&p.keyColor, 0xFF9CDCFE},        {&p.commaColor, 0xFFD4D4D4},
        {&p.colonColor, 0xFFD4D4D4},
    };
    for (const auto& [field, value] : colors) QCOMPARE((*field)(), value);
    QCOMPARE(p.indentLength(), 4);
    QCOMPARE(p.textStyle().size, 12.0);
    QCOMPARE(p.textStyle().weight, 500);
    QCOMPARE(p.textStyle().color, NamedColors::white);
    QCOMPARE(QString::fromStdString(p.textStyle().fontFamily),
             QStringLiteral("Menlo, Monaco, \"Courier New\", monospace"));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, p.keyColor.set(0xFF000000));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, p.indentLength.set(2));
    // The refused set() left the earlier value in place.
    QCOMPARE(p.keyColor(), 0xFF9CDCFEu);
    // A field that was never set throws when read, rather than giving a default.
    JsonViewerProperties empty;
    QVERIFY_THROWS_EXCEPTION(std::logic_error, empty.keyColor());
  }

  void screenReadersGetTheVisibleText() {
    auto view = makeView("{\"a\":\"x\",\"b\":[1,2]}");
    // Qt's accessibility cache owns this interface, so the test must not delete it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view.get());
    QVERIFY(accessible);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    const QString expected = view->visibleLineTexts().join('\n');
    QCOMPARE(text->characterCount(), static_cast<int>(expected.size()));
    QCOMPARE(text->text(0, text->characterCount()), expected);
    // Ties the expected text to a known line; otherwise two empty texts would compare equal.
    QVERIFY(expected.contains(QStringLiteral("    \"a\" : \"x\",")));
    QCOMPARE(accessible->text(QAccessible::Value), expected);
  }
};

QTEST_MAIN(JsonViewerViewTest)
#include "json_viewer_view_test.moc"
