// Shared components: container size rules, headings and headers in both passes, tiles,
// round icons, the two-pass views and their render errors.

#include <QAccessible>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLayout>
#include <QRadioButton>
#include <QLabel>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <memory>

#include "models/schedule_selections.h"
#include "support/test_support.h"
#include "ui/ui_test_helpers.h"
#include "style/fonts.h"
#include "widgets/accessible_parts.h"
#include "widgets/after_first_paint.h"
#include "widgets/border_container.h"
#include "widgets/image_prefetch.h"
#include "widgets/date_views.h"
#include "widgets/elided_label.h"
#include "widgets/flow_layout.h"
#include "widgets/kept_widgets.h"
#include "widgets/multi_item_view.h"
#include "widgets/render_error.h"
#include "widgets/round_icon.h"
#include "widgets/section_heading.h"
#include "widgets/small_components.h"
#include "widgets/text_field.h"
#include "widgets/tap_area.h"
#include "widgets/tiles.h"

using testing_support::LogCapture;

// QTest keeps data columns as metatypes, so an optional double has to be declared as one before a
// table can hold it. A row can then tell "no size given" apart from a size of 0.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Headers "s0.header".."s2.header" (30 high, at 0, 330 and 660) over 300 high sections
// in a 200 high view; the header of the second section holds a button.
struct PinnedSections {
  // Headers and bodies are appended in turn, so header i lies at 330 * i and its body 30 below
  // that. The three sections make 990 of content in a 200 high view, so the largest offset the
  // tests use, 700, stays below the 790 where scrolling ends.
  PinnedSections() {
    std::vector<QWidget*> children;
    for (int i = 0; i < 3; ++i) {
      SectionHeader::Options options;
      // The real pass, not the measuring one: only then does a header with data hold the pinned
      // kind of content.
      options.offstage = false;
      options.height = 30;
      // The middle header takes a child instead of label text, so that a pinned header holds
      // something that can be clicked. The semantic label gives it a name in place of the missing
      // text.
      if (i == 1) {
        button = new QPushButton(QStringLiteral("Filter"));
        options.child = button;
        options.semanticLabel = "Section 1";
      } else {
        options.labelText = "Section " + std::to_string(i);
      }
      auto* header = new SectionHeader("s" + std::to_string(i), options);
      headers.push_back(header);
      children.push_back(header);
      auto* body = new QLabel(QStringLiteral("content"));
      body->setFixedHeight(300);
      body->setAutoFillBackground(true);  // opaque, as cards are
      bodies.push_back(body);
      children.push_back(body);
    }
    // Only the sliver list in the real pass (offstage false) has a scroll view, and the other
    // members depend on it. With any other pair of arguments scrollView() would be null.
    view = std::make_unique<MultiItemView>(children, "body", false,
                                           MultiItemViewType::sliverList);
    // Sizing, showing and running the events come before any position is read, so that the scroll
    // bar has its range. A scroll bar clamps setValue() to its range, so scrolling before the
    // layout would not get where it was told.
    view->resize(300, 200);
    view->show();
    QCoreApplication::processEvents();
    scroll = view->scrollView();
  }
  void scrollTo(int value) {
    scroll->verticalScrollBar()->setValue(value);
    QCoreApplication::processEvents();  // the layout passes the pinning asks for
  }
  // The top of a widget in viewport coordinates, whatever its parent is. It is negative for a
  // widget partly scrolled or pushed out above, such as -15 for a header half gone.
  int viewportY(QWidget* widget) const {
    return widget->mapTo(scroll->viewport(), QPoint(0, 0)).y();
  }
  // Renders the viewport together with the widgets in it, so the pixel shows whatever is drawn on
  // top there, a pinned header included.
  QRgb viewportPixel(QPoint at) const { return scroll->viewport()->grab().toImage().pixel(at); }
  // The view is owned here. The raw pointers below refer to widgets handed to it or taken from it
  // and must not be deleted or used after it is gone.
  std::unique_ptr<MultiItemView> view;
  SliverScrollView* scroll = nullptr;
  std::vector<QWidget*> headers;
  std::vector<QWidget*> bodies;
  QPushButton* button = nullptr;
};

}  // namespace

// A box that tells assistive technology it has the focus whether it has it or not.
class ClaimsFocus : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
};

// Reports the widget as a grouping and adds the focused flag to whatever state the base class
// works out. Beside a field that really has the focus, this makes two focused nodes in one tree.
class ClaimsFocusAccessible : public QAccessibleWidget {
 public:
  explicit ClaimsFocusAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Grouping) {}
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.focused = true;
    return s;
  }
};

// QAccessible asks its factories by class name, and null leaves the object to the others. The name
// matches only because ClaimsFocus has Q_OBJECT; without it the meta object would say QWidget and
// the cast below would never be reached.
QAccessibleInterface* claimsFocusFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("ClaimsFocus")) {
    return new ClaimsFocusAccessible(static_cast<QWidget*>(object));
  }
  return nullptr;
}

// QtTest runs each private slot as a test, once per row where a slot of the same name ending in
// _data fills a table. The slots share one process, and with it the current theme, the fonts and
// the clock, so a test that changes the theme or the clock puts it back at its end. QVERIFY and
// QCOMPARE return from the slot when they fail, so the lines after them do not run.
class ComponentsTest : public QObject {
  Q_OBJECT
 private slots:
  // The tree walk run on every screen finds what a screen reader would stumble on.
  void treeWalkFindsFaults_data() {
    // The part name chooses the branch in the test, partly by its beginning or end: names ending
    // in "picture" or "radio" and names starting with "tap" share a branch. A new row has to avoid
    // these patterns unless it belongs there. The fault column holds a piece of the message
    // expected from the walk.
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("fault");  // empty: the part is sound
    QTest::newRow("named button") << "named button" << "";
    QTest::newRow("icon-only button") << "icon button" << "unnamed control";
    QTest::newRow("picture without a name") << "picture" << "unnamed picture";
    QTest::newRow("decorative picture") << "decorative picture" << "";
    QTest::newRow("named picture") << "named picture" << "";
    QTest::newRow("section key as name") << "key name" << "reads as a key";
    QTest::newRow("debug prefix and machine date") << "slot name" << "reads as a key prefix";
    QTest::newRow("machine date") << "machine date" << "reads as a machine date";
    QTest::newRow("double comma") << "double comma" << "double comma";
    QTest::newRow("placeholder") << "placeholder" << "placeholder";
    QTest::newRow("focusable filler") << "focusable filler" << "focus stop without a role";
    QTest::newRow("tap area link") << "tap link" << "";
    QTest::newRow("tap area card named as a sentence") << "tap card" << "";
    QTest::newRow("heading whose parts are hidden") << "heading" << "";
    QTest::newRow("e-mail address") << "email" << "";
    QTest::newRow("radio outside a group") << "plain radio" << "role does not match";
    QTest::newRow("radio row marked") << "marked radio" << "";
    QTest::newRow("a field behind its frame is one focus") << "framed field" << "";
    QTest::newRow("a second node claims the focus") << "second focus" << "focused at once";
  }

  // Builds one part in a window of its own, shows it and walks the accessible tree. The widgets
  // end up as children of the window on the stack and go with it, so no row leaves nodes behind
  // for the next.
  void treeWalkFindsFaults() {
    QFETCH(QString, part);
    QFETCH(QString, fault);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    if (part == QLatin1String("named button")) {
      layout->addWidget(new QPushButton(QStringLiteral("Close")));
    } else if (part == QLatin1String("icon button")) {
      // Neither text nor an accessible name is set, so the picture is all the button has and the
      // walk must call it unnamed.
      auto* button = new QPushButton;
      button->setIcon(QIcon(pixmap));
      layout->addWidget(button);
    } else if (part.endsWith(QLatin1String("picture"))) {
      // The three picture rows share the same pixels and differ only in class or name. A plain
      // label with a pixmap is a fault, while a DecorativeIcon, or a label given a name, is not.
      QLabel* picture = part.startsWith(QLatin1String("decorative")) ? new DecorativeIcon : new QLabel;
      picture->setPixmap(pixmap);
      if (part.startsWith(QLatin1String("named"))) picture->setAccessibleName(QStringLiteral("In network"));
      layout->addWidget(picture);
    } else if (part == QLatin1String("focusable filler")) {
      // The filler has a name and accepts the focus, but a plain QWidget has no role that says
      // what it does. Giving it a name keeps the row about the role alone.
      auto* filler = new QWidget;
      filler->setFocusPolicy(Qt::StrongFocus);
      filler->setAccessibleName(QStringLiteral("Doctor Ana Lopez"));
      // A bare widget has no size hint, so the minimum size gives it an area in the layout.
      filler->setMinimumSize(10, 10);
      layout->addWidget(filler);
    } else if (part.startsWith(QLatin1String("tap"))) {
      auto* tap = new TapArea;
      // The card's name holds commas and the point of "2.3", as a sentence may, and must not be
      // taken for a key or a double comma. The link row has a short name and the Link role, while
      // the card keeps the role TapArea has by itself.
      tap->setAccessibleName(part == QLatin1String("tap link") ? QStringLiteral("Read more")
                                                              : QStringLiteral("Doctor Ana Lopez, MD, 2.3 miles away"));
      if (part == QLatin1String("tap link")) tap->setAccessibleRole(QAccessible::Link);
      tap->setMinimumSize(10, 10);
      layout->addWidget(tap);
    } else if (part.endsWith(QLatin1String("radio"))) {
      // Both rows use the same text and the same setting below, so the class is the only
      // difference: the plain radio button must be reported for its role and ChoiceRadioButton
      // must not.
      QRadioButton* radio = part.startsWith(QLatin1String("marked"))
                                ? new ChoiceRadioButton(QStringLiteral("25 miles"))
                                : new QRadioButton(QStringLiteral("25 miles"));
      // Without this, Qt would treat radio buttons under one parent as an exclusive group by
      // itself.
      radio->setAutoExclusive(false);
      layout->addWidget(radio);
    } else if (part == QLatin1String("framed field") || part == QLatin1String("second focus")) {
      auto* frame = new QWidget;
      auto* field = new QLineEdit(frame);
      field->setAccessibleName(QStringLiteral("Email"));
      // The frame passes the focus on to the field, so setFocus() on the frame below ends with the
      // field focused. The walk must count the two as one focus, not as two.
      frame->setFocusProxy(field);
      layout->addWidget(frame);
      if (part == QLatin1String("second focus")) {
        // A static local is initialized once per process, so the factory is installed a single
        // time however often the row runs. It has to be in place before anything asks for the
        // accessible interface of a ClaimsFocus, or that widget would get the ordinary one.
        static const bool installed = [] {
          QAccessible::installFactory(claimsFocusFactory);
          return true;
        }();
        (void)installed;
        auto* other = new ClaimsFocus;
        other->setAccessibleName(QStringLiteral("Results"));
        layout->addWidget(other);
      }
      // This branch shows the window earlier than the others because the focus must be set before
      // the walk. A widget has the focus only in an active window and activation may arrive late,
      // hence the activation request and the retrying check.
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      window.activateWindow();
      frame->setFocus();
      QTRY_VERIFY(field->hasFocus());
    } else if (part == QLatin1String("heading")) {
      // The header row brings an icon and a text of its own, while the heading speaks one label
      // for the whole. The walk must accept that the parts inside are not read on their own.
      auto* header = new HeaderWidget("Location", stateIcon(ScheduleStepState::indexed, 1));
      SectionHeadingOptions options;
      options.child = header;
      options.heading = true;
      options.semanticLabel = "Step 2 of 6, Location, chosen";
      layout->addWidget(new SectionHeading("body.location.sectionHeader", options));
    } else {
      // The remaining rows differ only in the accessible name of a plain label. The machine forms
      // must be reported, while the e-mail address, which has dots like the key in the first
      // entry, must pass. A part that is missing from this table would get no name at all, so a
      // new row needs an entry here or a branch above.
      const QHash<QString, QString> names{
          {QStringLiteral("key name"), QStringLiteral("body.doctor.specialties")},
          {QStringLiteral("slot name"), QStringLiteral("timeSlot: 2027-01-07T08:00:00-08:00")},
          {QStringLiteral("machine date"), QStringLiteral("Appointment with Dr A at 2027-01-02 17:15:00.000Z")},
          {QStringLiteral("double comma"), QStringLiteral("Neurology,, 1 matches")},
          {QStringLiteral("placeholder"), QStringLiteral("Heading text")},
          {QStringLiteral("email"), QStringLiteral("ana.lopez@example.org")},
      };
      auto* label = new QLabel(QStringLiteral("shown"));
      label->setAccessibleName(names.value(part));
      layout->addWidget(label);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The walk comes after the window is exposed, when the part is visible and laid out.
    const QStringList faults = ui_test::accessibilityFaults(&window);
    if (fault.isEmpty()) {
      // A sound part must give no fault of any kind, while a faulty one needs at least one message
      // that contains the expected text and may have others beside it. On failure the whole list
      // is printed.
      QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    } else {
      QVERIFY2(!faults.filter(fault).isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
  }

  // A list entered by Tab starts at its first item: it is current and selected, and the
  // first Down goes to the second (what a screen reader speaks is checked with Orca).
  void listsStartAtTheirFirstItem() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QPushButton(QStringLiteral("Before"));
    auto* list = new QListWidget;
    list->addItems({QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")});
    list->setAccessibleName(QStringLiteral("Matches"));
    startListsAtFirstItem(list);
    layout->addWidget(before);
    layout->addWidget(list);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The keys are sent to the button, but the focus only moves on in an active window.
    window.activateWindow();
    before->setFocus();
    // The list is entered by a real Tab key, not by setFocus(), because the two reach the widget
    // with different focus reasons and the rule under test is about Tab.
    QTest::keyClick(before, Qt::Key_Tab);
    QTRY_VERIFY(list->hasFocus());
    QCOMPARE(list->currentRow(), 0);
    QVERIFY(list->item(0)->isSelected());
    // Down moves from the current item, so landing on row 1 proves that row 0 was really current
    // and not just drawn as selected.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentRow(), 1);
    // A list emptied and filled again starts at its first item once more.
    before->setFocus();
    list->clear();
    list->addItems({QStringLiteral("Other"), QStringLiteral("More")});
    QTest::keyClick(before, Qt::Key_Tab);
    QTRY_VERIFY(list->hasFocus());
    QCOMPARE(list->currentRow(), 0);
  }

  // QtTest calls this once before the first test, wherever it stands in the class. Text sizes
  // depend on the fonts and pixel checks on the theme, so both are set here, and light is the
  // theme the tests return to.
  void initTestCase() {
    loadAppFonts();
    setCurrentTheme(ColorTheme::light);
  }

  // With a border, the height loses the vertical margins and the width loses the horizontal ones
  // given plus twice the border width. A margin of 5 on all sides and a border of 1 turn a height
  // of 100 into 90 and a width of 100 into 100 - 10 - 2 = 88. With no margin given, the default
  // takes 0.8 off the height but nothing off the width: 100 becomes 99.2 high, and with a border
  // of 2 becomes 96 wide.
  void borderContainerSizes_data() {
    QTest::addColumn<bool>("displayBorder");
    QTest::addColumn<std::optional<double>>("height");
    QTest::addColumn<std::optional<double>>("width");
    QTest::addColumn<double>("borderWidth");
    QTest::addColumn<bool>("withMargin");
    QTest::addColumn<std::optional<double>>("expectedHeight");
    QTest::addColumn<std::optional<double>>("expectedWidth");
    using O = std::optional<double>;
    QTest::newRow("border takes the default margin off the height")
        << true << O(100) << O() << 1.0 << false << O(99.2) << O();
    QTest::newRow("border takes twice its width off the width")
        << true << O() << O(100) << 2.0 << false << O() << O(96);
    QTest::newRow("no border keeps both")
        << false << O(100) << O(100) << 2.0 << false << O(100) << O(100);
    QTest::newRow("given margin comes off the width too")
        << true << O(100) << O(100) << 1.0 << true << O(90) << O(88);
    QTest::newRow("no size stays none") << true << O() << O() << 1.0 << false << O() << O();
  }

  void borderContainerSizes() {
    QFETCH(bool, displayBorder);
    QFETCH(std::optional<double>, height);
    QFETCH(std::optional<double>, width);
    QFETCH(double, borderWidth);
    QFETCH(bool, withMargin);
    QFETCH(std::optional<double>, expectedHeight);
    QFETCH(std::optional<double>, expectedWidth);
    BorderContainerOptions options;
    options.displayBorder = displayBorder;
    options.height = height;
    options.width = width;
    options.borderWidth = borderWidth;
    // The margin is left unset in the other rows, which is what brings in the default one.
    if (withMargin) options.margin = QMarginsF(5, 5, 5, 5);
    const BorderContainerGeometry g = borderContainerGeometry(options);
    // Presence is compared before the values: a mismatch returns here, so the lines below
    // dereference only optionals known to be filled. The tolerance is there because results such
    // as 99.2 have no exact binary form.
    QCOMPARE(g.height.has_value(), expectedHeight.has_value());
    QCOMPARE(g.width.has_value(), expectedWidth.has_value());
    if (expectedHeight) QVERIFY(std::abs(*g.height - *expectedHeight) < 1e-9);
    if (expectedWidth) QVERIFY(std::abs(*g.width - *expectedWidth) < 1e-9);
    // The widget's outer box is the decorated box plus the margin.
    BorderContainer box(new QLabel(QStringLiteral("x")), "box", options);
    // With the default margin the two parts add up again, 99.2 + 0.8 = 100, so the widget is as
    // high as was asked for. Rows with a margin of their own are left out of this check.
    if (expectedHeight && !withMargin) QCOMPARE(box.height(), static_cast<int>(std::lround(*height)));
  }

  void borderContainerConstraintsAndDecoration() {
    BorderContainerOptions onlyMax;
    // One limit is enough to turn the constraints on. The others then take values that limit
    // nothing: a minimum of 0 and an infinite maximum width.
    onlyMax.maxHeight = 50;
    BorderContainerGeometry g = borderContainerGeometry(onlyMax);
    QVERIFY(g.hasConstraints);
    QCOMPARE(g.minWidth, 0.0);
    QVERIFY(std::isinf(g.maxWidth));
    QCOMPARE(g.maxHeight, 50.0);
    QVERIFY(!g.hasDecoration);
    // Eight lines of text want more than 50, so the height after adjustSize() shows that the limit
    // reaches the widget and not only the computed geometry.
    auto* tall = new QLabel(QStringLiteral("a\nb\nc\nd\ne\nf\ng\nh"));
    BorderContainer limited(tall, "limited", onlyMax);
    limited.adjustSize();
    QVERIFY2(limited.height() <= 50, qPrintable(QStringLiteral("h=%1 min=%2 max=%3").arg(limited.height()).arg(limited.minimumHeight()).arg(limited.maximumHeight())));

    BorderContainerOptions transparent;
    // Colors are ARGB with the alpha in the top byte. White with an alpha of 0 draws nothing and
    // so counts as no decoration; the same white with full alpha does count.
    transparent.backgroundColor = 0x00FFFFFF;
    QVERIFY(!borderContainerGeometry(transparent).hasDecoration);
    transparent.backgroundColor = 0xFFFFFFFF;
    QVERIFY(borderContainerGeometry(transparent).hasDecoration);
  }

  // The border is filled as a ring: the edges carry its color, the inside does not; rounded
  // corners leave the corner pixel out.
  void borderContainerPaintsItsBorderAndBackground_data() {
    QTest::addColumn<std::optional<double>>("radius");
    QTest::newRow("square") << std::optional<double>();
    QTest::newRow("rounded") << std::optional<double>(12.0);
  }

  void borderContainerPaintsItsBorderAndBackground() {
    QFETCH(std::optional<double>, radius);
    BorderContainerOptions options;
    options.displayBorder = true;
    options.borderWidth = 2;
    options.borderColor = 0xFFFF0000;
    options.backgroundColor = 0xFFFFFFFF;
    options.borderRadius = radius;
    BorderContainer box(new QWidget, "painted", options);
    box.resize(100, 60);
    const QImage shot = box.grab().toImage();
    const QRgb red = qRgb(255, 0, 0);
    // The points sit on the inner pixel of a ring 2 wide in a box of 100 by 60: rows 1 and 58,
    // columns 1 and 98. A border only 1 wide would miss them.
    for (const QPoint at : {QPoint(50, 1), QPoint(50, 58), QPoint(1, 30), QPoint(98, 30)}) {
      QCOMPARE(shot.pixel(at), red);
    }
    QCOMPARE(shot.pixel(50, 30), qRgb(255, 255, 255));
    // Row 4 is just inside the ring, so a border that is too thick fails here, while the check in
    // the middle would still pass.
    QCOMPARE(shot.pixel(50, 4), qRgb(255, 255, 255));
    // One comparison serves both rows: the corner is red exactly when no radius is set. With a
    // radius of 12 the arc is centered on (12, 12), and the middle of pixel (1, 1) is about 14.8
    // away from it, so it lies outside the curve.
    QCOMPARE(shot.pixel(1, 1) == red, !radius.has_value());
  }

  // The outline of a boxed field from its top edge (8 below the widget's top) to its
  // bottom; a floating label opens a gap in the top edge; an underlined field draws only
  // its bottom edge.
  void textFieldOutlineAndLabelGap() {
    // The label is green and the border red, so a pixel of the label's text can never be mistaken
    // for the outline.
    FieldDecoration decoration;
    decoration.label = "Email";
    decoration.enabledBorderColor = 0xFFFF0000;
    decoration.labelColor = 0xFF00FF00;
    decoration.floatingLabelColor = 0xFF00FF00;
    // The field asks for its decoration through a callback that refers to the local variable. The
    // variable must therefore outlive the field, and a later change to it reaches this field as
    // well, not only the one made after it.
    DecoratedTextField field([&decoration] { return decoration; },
                             [] { return TextStyle{0xFF000000, 14, 400, false, "", false}; });
    field.resize(300, 56);
    const QRgb red = qRgb(255, 0, 0);
    QImage shot = field.grab().toImage();
    // In a field of 300 by 56 the outline runs along row 8 at the top, row 55 at the bottom and
    // columns 0 and 299. The point at x 20 is where the gap opens once the label floats, so it
    // must be closed while the field is empty.
    for (const QPoint at : {QPoint(20, 8), QPoint(150, 8), QPoint(150, 55), QPoint(0, 30),
                            QPoint(299, 30)}) {
      QCOMPARE(shot.pixel(at), red);
    }
    QVERIFY(shot.pixel(150, 30) != red);
    QVERIFY(shot.pixel(150, 4) != red);

    // Setting a text is enough to make the label float, with no focus needed. The gap then covers
    // x 10 and 20, while x 250 and the left edge still carry the border.
    field.setText(QStringLiteral("patient@example.com"));  // the label floats
    QVERIFY(field.labelFloats());
    shot = field.grab().toImage();
    QVERIFY(shot.pixel(10, 8) != red);
    QVERIFY(shot.pixel(20, 8) != red);
    QCOMPARE(shot.pixel(250, 8), red);
    QCOMPARE(shot.pixel(0, 30), red);

    // Only the bottom row stays red now: the top edge at row 8 and the left edge at column 0 must
    // both be gone.
    decoration.underline = true;
    DecoratedTextField underlined([&decoration] { return decoration; },
                                  [] { return TextStyle{0xFF000000, 14, 400, false, "", false}; });
    underlined.resize(300, 56);
    shot = underlined.grab().toImage();
    QCOMPARE(shot.pixel(150, 55), red);
    QVERIFY(shot.pixel(150, 8) != red);
    QVERIFY(shot.pixel(0, 30) != red);
  }

  // The padding is used in full at the left and right and halved at the top and bottom, so 10
  // gives 10, 5, 10, 5 and 4 gives 4, 2, 4, 2.
  void sectionHeadingPadding_data() {
    QTest::addColumn<double>("padding");
    QTest::addColumn<QMargins>("expected");
    QTest::newRow("default") << 0.0 << QMargins(0, 0, 0, 0);
    QTest::newRow("10") << 10.0 << QMargins(10, 5, 10, 5);
    QTest::newRow("4") << 4.0 << QMargins(4, 2, 4, 2);
  }

  void sectionHeadingPadding() {
    QFETCH(double, padding);
    QFETCH(QMargins, expected);
    SectionHeadingOptions options;
    options.text = "Insurances";
    options.padding = padding;
    SectionHeading heading("body.doctor.insurances", options);
    QCOMPARE(heading.padding(), expected);
    // With no semantic label set, the visible text becomes the accessible name.
    QCOMPARE(heading.accessibleName(), QStringLiteral("Insurances"));
  }

  // A heading reads as one node; a link inside it still has its place in the tree, or a
  // screen reader says nothing when the link takes the focus. Its label stays out.
  void sectionHeadingKeepsItsLinkInTheTree() {
    auto* link = new TapArea;
    link->setAccessibleName(QStringLiteral("Appointments - View All"));
    link->setAccessibleRole(QAccessible::Link);
    // The label gives the link a part of its own, which must not turn up as a child of the
    // heading.
    auto* row = new QHBoxLayout(link);
    row->addWidget(new QLabel(QStringLiteral("View All")));
    SectionHeadingOptions options;
    options.heading = true;
    options.child = link;
    options.semanticLabel = "Appointments - View All";
    SectionHeading heading("body.patient.appointments", options);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&heading);
    QVERIFY(node);
    QCOMPARE(node->role(), QAccessible::Heading);
    // Exactly one child, the link. Assistive technology walks the tree both ways, so child(),
    // indexOfChild() and parent() have to agree with one another, which the next checks go through
    // one by one.
    QCOMPARE(node->childCount(), 1);
    QAccessibleInterface* child = node->child(0);
    QVERIFY(child);
    QCOMPARE(child->object(), static_cast<QObject*>(link));
    QCOMPARE(node->indexOfChild(child), 0);
    QCOMPARE(child->parent(), node);
    // The label lies inside the link, so the heading must answer -1 for it instead of claiming it
    // as a child.
    QCOMPARE(node->indexOfChild(QAccessible::queryAccessibleInterface(link->findChild<QLabel*>())), -1);

    SectionHeadingOptions text;
    text.heading = true;
    text.text = "Care Team";
    SectionHeading plain("body.patient.careTeam", text);
    // A heading made from plain text has nothing to focus inside, so its node has no children.
    QCOMPARE(QAccessible::queryAccessibleInterface(&plain)->childCount(), 0);
  }

  void sectionHeadingNeedsTextOrChild() {
    // The macro checks only the type of the exception. The block after it builds the same heading
    // again to compare the message, and would pass unnoticed if nothing were thrown, so this check
    // has to stay in front of it.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             SectionHeading("x", SectionHeadingOptions{}));
    try {
      SectionHeading("x", SectionHeadingOptions{});
    } catch (const std::invalid_argument& e) {
      QCOMPARE(std::string(e.what()), std::string("SectionHeading requires either text or child"));
    }
    SectionHeadingOptions labelled;
    labelled.text = "Visible";
    // When both are set, the semantic label wins over the visible text as the name.
    labelled.semanticLabel = "Spoken";
    QCOMPARE(SectionHeading("x", labelled).accessibleName(), QStringLiteral("Spoken"));
  }

  // Missing data or a section switched off gives the empty box whichever pass it is. Otherwise the
  // pass decides: an ordinary heading while measuring, a pinned sub header in the real pass. A
  // pinned height of 0 still gives the pinned kind.
  void sectionHeaderPasses_data() {
    QTest::addColumn<bool>("hasData");
    QTest::addColumn<bool>("showSection");
    QTest::addColumn<bool>("offstage");
    QTest::addColumn<double>("height");
    QTest::addColumn<QString>("expectedKind");
    QTest::newRow("no data while measuring") << false << true << true << 30.0 << "BoxNoOp";
    QTest::newRow("no data in the real pass") << false << true << false << 30.0 << "BoxNoOp";
    QTest::newRow("switched off") << true << false << false << 30.0 << "BoxNoOp";
    QTest::newRow("data while measuring") << true << true << true << 30.0 << "SectionHeading";
    QTest::newRow("data in the real pass") << true << true << false << 30.0 << "SliverSubHeader";
    QTest::newRow("pinned height 0") << true << true << false << 0.0 << "SliverSubHeader";
  }

  void sectionHeaderPasses() {
    QFETCH(bool, hasData);
    QFETCH(bool, showSection);
    QFETCH(bool, offstage);
    QFETCH(double, height);
    QFETCH(QString, expectedKind);
    // Its key points at no widget until some content takes it. The last part of the test uses this
    // to see which kind of content did.
    NamedSectionHeight section("body.patient.careteam.sectionHeader");
    SectionHeader::Options options;
    options.hasData = hasData;
    options.showSection = showSection;
    options.offstage = offstage;
    options.height = height;
    options.key = section.key;
    options.labelText = "Care Team";
    SectionHeader header("body.patient.careteam", options);
    QVERIFY(header.content());
    QCOMPARE(QString(header.content()->metaObject()->className()), expectedKind);
    if (expectedKind == QLatin1String("SliverSubHeader")) {
      QCOMPARE(header.content()->height(), static_cast<int>(height));
      // The pinned mark is set as a property on the header itself, while the height belongs to the
      // content inside it.
      QVERIFY(header.property(SliverSubHeader::pinnedProperty).toBool());
    }
    // Only the measuring heading carries the section key.
    QCOMPARE(section.key->widget() != nullptr, expectedKind == QLatin1String("SectionHeading"));
    // The empty box must take no room at all, or a section without data would leave a gap.
    if (expectedKind == QLatin1String("BoxNoOp")) QCOMPARE(header.content()->size(), QSize(0, 0));
  }

  // The name spoken and the counts drawn follow different rules. The name gets ", 12 matches" only
  // with both a description and displayCounts, while the counts text " - (12)" depends on
  // displayCounts alone and appears even without a description.
  void checkBoxTileLabel_data() {
    QTest::addColumn<bool>("withDescription");
    QTest::addColumn<bool>("displayCounts");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("counts");
    QTest::newRow("counts shown") << true << true << "Cardiology, 12 matches" << " - (12)";
    QTest::newRow("counts hidden") << true << false << "Cardiology" << "";
    QTest::newRow("no description ignores counts") << false << true << "" << " - (12)";
  }

  void checkBoxTileLabel() {
    QFETCH(bool, withDescription);
    QFETCH(bool, displayCounts);
    QFETCH(QString, label);
    QFETCH(QString, counts);
    // Capturing starts before the tile exists, so that lines logged while it is being built are
    // caught.
    LogCapture log;
    CheckBoxTileOptions options;
    options.count = 12;
    if (withDescription) options.description = "Cardiology";
    options.displayCounts = displayCounts;
    bool changed = false;
    options.onChanged = [&changed](bool on) { changed = on; };
    CheckBoxTile tile(options);
    QCOMPARE(tile.accessibleName(), label);
    QCOMPARE(tile.checkBox()->accessibleName(), label);
    QCOMPARE(tile.countsText(), counts);
    // The logged flag is true only when both conditions hold. In the row with no description
    // displayCounts is true, and yet the log must say false.
    const bool countsFlag = withDescription && displayCounts;
    QCOMPARE(log.contains("displayCounts: false"), !countsFlag);
    // The callback receives the new state, so the variable turning true shows that the box was off
    // before and reported being switched on.
    tile.checkBox()->click();
    QVERIFY(changed);
  }

  // A tile is chosen when its value equals the group value. Clicking the chosen one reports an
  // empty optional, which clears the choice, and clicking another reports that tile's own value.
  // Both tiles have the value 10 and only the group value changes, from 10 to 25.
  void radioTileUnselectsOnSecondTap() {
    std::vector<std::optional<std::string>> changes;
    RadioButtonTileOptions options;
    options.label = "10 miles";
    options.value = "10";
    options.groupValue = "10";
    options.onChanged = [&changes](std::optional<std::string> v) { changes.push_back(v); };
    RadioButtonTile chosen(options);
    chosen.radioButton()->click();
    options.groupValue = "25";
    RadioButtonTile other(options);
    other.radioButton()->click();
    QCOMPARE(changes.size(), std::size_t(2));
    QVERIFY(!changes[0].has_value());
    QCOMPARE(changes[1].value_or(""), std::string("10"));
  }

  // The text wins when both are given, and an icon alone shows as its glyph in the icon font. With
  // neither there is nothing to draw, which counts as a render error.
  void roundIconContent_data() {
    QTest::addColumn<bool>("withText");
    QTest::addColumn<bool>("withIcon");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("failed");
    QTest::newRow("text over icon") << true << true << "7" << false;
    QTest::newRow("icon only") << false << true << iconGlyph(MaterialIcon::check) << false;
    QTest::newRow("neither") << false << false << "" << true;
  }

  void roundIconContent() {
    QFETCH(bool, withText);
    QFETCH(bool, withIcon);
    QFETCH(QString, shown);
    QFETCH(bool, failed);
    LogCapture log;
    RoundIconOptions options;
    if (withText) options.text = "7";
    if (withIcon) options.icon = MaterialIcon::check;
    RoundIcon icon(0xFF4CAF50, "step.badge", options);
    QCOMPARE(icon.shownText(), shown);
    // Where SectionHeading throws for missing content, RoundIcon catches the problem itself: it
    // logs the message with its name and puts a label called renderError in its place. Both must
    // happen in the failing row and neither in the others.
    QCOMPARE(log.contains("Error in RoundIcon.build (step.badge): RoundIcon requires either text or icon"),
             failed);
    auto* error = icon.findChild<QLabel*>(QStringLiteral("renderError"));
    QCOMPARE(error != nullptr, failed);
    if (error) {
      QCOMPARE(error->text(), QStringLiteral("Render error for step.badge, message RoundIcon "
                                             "requires either text or icon"));
    }
  }

  // The step index is counted from 0 and shown from 1, so the disabled badge with index 2 reads 3.
  // A complete or indexed step shows an icon, and its number is not seen.
  void stepBadges() {
    std::unique_ptr<RoundIcon> complete(stateIcon(ScheduleStepState::complete, 0));
    std::unique_ptr<RoundIcon> indexed(stateIcon(ScheduleStepState::indexed, 1));
    std::unique_ptr<RoundIcon> disabled(stateIcon(ScheduleStepState::disabled, 2));
    QCOMPARE(complete->shownText(), iconGlyph(MaterialIcon::check));
    QCOMPARE(indexed->shownText(), iconGlyph(MaterialIcon::edit));
    QCOMPARE(disabled->shownText(), QStringLiteral("3"));
    QCOMPARE(complete->width(), 18);
    QCOMPARE(disabled->currentColor(), toQColor(AppConfig::colors().stepDisabled));
    // From the selections: nothing below the doctor is chosen, so specialty is step 3, disabled.
    ScheduleSelections selections(std::make_shared<Doctor>());
    std::unique_ptr<RoundIcon> specialty(stateIcon(selections, ScheduleStep::specialty));
    QCOMPARE(specialty->shownText(), QStringLiteral("3"));
  }

  // Without data the content is the empty box in either pass. With data, measuring wraps the child
  // in a host of no height, while the real pass uses the child itself as the content. The view
  // type changes none of this, which the column rows confirm. The enum travels as an int, which
  // needs no metatype declaration.
  void multiViewOffstage_data() {
    QTest::addColumn<bool>("hasData");
    QTest::addColumn<bool>("offstage");
    QTest::addColumn<int>("viewType");
    QTest::addColumn<QString>("kind");
    const int sliver = static_cast<int>(MultiItemViewType::sliverList);
    const int column = static_cast<int>(MultiItemViewType::column);
    QTest::newRow("no data, measuring") << false << true << sliver << "BoxNoOp";
    QTest::newRow("no data, real pass") << false << false << sliver << "BoxNoOp";
    QTest::newRow("data, measuring") << true << true << sliver << "OffstageHost";
    QTest::newRow("data, real pass") << true << false << sliver << "QLabel";
    QTest::newRow("column, measuring") << true << true << column << "OffstageHost";
    QTest::newRow("column, real pass") << true << false << column << "QLabel";
  }

  void multiViewOffstage() {
    QFETCH(bool, hasData);
    QFETCH(bool, offstage);
    QFETCH(int, viewType);
    QFETCH(QString, kind);
    auto* child = new QLabel(QStringLiteral("section"));
    MultiViewOffstage view(child, "body.doctor.education", hasData, offstage, true,
                           static_cast<MultiItemViewType>(viewType));
    QCOMPARE(QString(view.content()->metaObject()->className()), kind);
    if (kind == QLatin1String("OffstageHost")) {
      // Laid out at its natural height, taking no room.
      view.resize(300, 100);
      // The heights mean something only after the view has been shown and its layout has run.
      view.show();
      QCoreApplication::processEvents();
      QCOMPARE(view.content()->height(), 0);
      QVERIFY(child->height() > 0);
    }
  }

  // A scroll view exists only when two things hold together: the real pass and the sliver list.
  // The measuring view and the column each lack one of them and must return null.
  void multiItemViewSwitchesToScrollView() {
    MultiItemView measuring({new QLabel(QStringLiteral("a")), new QLabel(QStringLiteral("b"))},
                            "body", true, MultiItemViewType::sliverList);
    QVERIFY(!measuring.scrollView());
    MultiItemView real({new QLabel(QStringLiteral("a")), new QLabel(QStringLiteral("b"))}, "body",
                       false, MultiItemViewType::sliverList);
    QVERIFY(real.scrollView());
    MultiItemView column({new QLabel(QStringLiteral("a"))}, "list", false,
                         MultiItemViewType::column);
    QVERIFY(!column.scrollView());
  }

  // An item that throws must not take the caller down with it. The builder catches the exception,
  // logs it under its own name and shows an error label, so constructing it below does not throw.
  // A count of 0 is no failure and just builds nothing.
  void multiItemViewBuilderFailures() {
    MultiItemViewBuilder empty("items", [](QWidget*, int) { return new QLabel; }, 0, false,
                               MultiItemViewType::column);
    QCOMPARE(empty.builtCount(), 0);
    LogCapture log;
    MultiItemViewBuilder broken(
        "items",
        [](QWidget*, int index) -> QWidget* {
          // Item 0 has already been built when this is thrown, so the failure arrives in the
          // middle of the list.
          if (index == 1) throw std::runtime_error("no item 1");
          return new QLabel;
        },
        3, true, MultiItemViewType::sliverList);
    QVERIFY(log.contains("Error in MultiItemViewBuilder.build (items): no item 1"));
    auto* error = broken.findChild<QLabel*>(QStringLiteral("renderError"));
    QVERIFY(error);
    QCOMPARE(error->text(), QStringLiteral("Render error for items, message no item 1"));
  }

  void pinnedHeaderFollowsScroll() {
    PinnedSections sections;
    QVERIFY(sections.scroll);
    // The pinned header is the last one that has scrolled past the top. At 400 that is header 1,
    // which starts at 330. At 645 header 2 is 660 - 645 = 15 below the top, so the pinned one, 30
    // high, is pushed up to 15 - 30 = -15. At 0 the first header stands in its own place and
    // nothing is pinned.
    struct Step {
      int scroll;
      int pinned;    // index of the pinned header, -1 for none
      int pinnedY;   // its top in the viewport
    };
    // Down through the sections, pushed out by the next header, and back to the top.
    const std::vector<Step> steps = {
        {0, -1, 0},   {400, 1, 0},  {645, 1, -15}, {700, 2, 0},
        {400, 1, 0},  {10, 0, 0},   {0, -1, 0},
    };
    // The steps run in order on one view, so the later ones also check that a header that was
    // pinned before goes back to its place.
    for (const Step& step : steps) {
      sections.scrollTo(step.scroll);
      const QString where = QStringLiteral("at %1").arg(step.scroll);
      QWidget* pinned = sections.scroll->pinnedHeader();
      QCOMPARE(pinned, step.pinned < 0 ? nullptr : sections.headers[step.pinned]);
      if (pinned) {
        QVERIFY2(pinned->isVisible(), qPrintable(where));
        QCOMPARE(sections.viewportY(pinned), step.pinnedY);
        QCOMPARE(pinned->width(), sections.scroll->viewport()->width());
      }
      // Every other header and every section keeps its place in the column, and every
      // header its place in the reading order, before its section.
      const QObjectList order = sections.scroll->column()->children();
      for (int i = 0; i < 3; ++i) {
        QCOMPARE(sections.bodies[i]->y(), 330 * i + 30);
        // The pinned header is left out because it has been moved from its place to the top of the
        // viewport. Its body is not, so the column must keep the room of the header that left.
        if (sections.headers[i] != pinned) QCOMPARE(sections.headers[i]->y(), 330 * i);
        QVERIFY2(order.indexOf(sections.headers[i]) < order.indexOf(sections.bodies[i]),
                 qPrintable(where));
      }
    }
  }

  void pinnedHeaderFollowsThemeSwitch() {
    PinnedSections sections;
    sections.scrollTo(700);
    QCOMPARE(sections.scroll->pinnedHeader(), sections.headers[2]);
    // Right of the header's text, above its bottom border.
    const QPoint inHeader(sections.scroll->viewport()->width() - 4, 15);
    QCOMPARE(QColor(sections.viewportPixel(inHeader)),
             toQColor(AppConfig::colors().sectionHeadingBackground));
    // The header is pinned at the time of the switch, so this shows that a header away from its
    // usual place still gets the new colors.
    switchTheme(ColorTheme::dark);
    const QColor dark = QColor(sections.viewportPixel(inHeader));
    // The pixel is read and the theme put back before the comparison, because a failing QCOMPARE
    // returns at once and would leave the following tests in the dark theme. For the same reason
    // the expected color comes from DarkColors and not from the current theme.
    switchTheme(ColorTheme::light);
    QCOMPARE(dark, toQColor(DarkColors().sectionHeadingBackground));
  }

  void pinnedHeaderTakesClicks() {
    PinnedSections sections;
    sections.scrollTo(400);
    QSignalSpy clicked(sections.button, &QAbstractButton::clicked);
    QWidget* window = sections.view->window();
    // The click goes to the window at the place where the button is drawn, and Qt looks for the
    // widget there itself. Sent straight to the button, it would arrive even if a section covered
    // the header.
    const QPoint at = sections.button->mapTo(window, sections.button->rect().center());
    // Confirms that the button is on view in the viewport, so that a missing click means a fault
    // in the delivery and not in the aim.
    QVERIFY(sections.scroll->viewport()->rect().contains(
        sections.scroll->viewport()->mapFrom(window, at)));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    QCOMPARE(clicked.count(), 1);
  }

  void pinnedHeaderIsInTheAccessibleTreeOnce() {
    PinnedSections sections;
    // Nodes of the view's tree: how many stand for `object`, how many are named `name`.
    auto count = [&](const QObject* object, const QString& name) {
      int objects = 0;
      int named = 0;
      // A depth-first walk with its own stack, starting from the view. Null children are skipped,
      // and each node is tested both for its object and for its name, as several nodes may carry
      // the name of one header.
      std::vector<QAccessibleInterface*> pending{
          QAccessible::queryAccessibleInterface(sections.view.get())};
      while (!pending.empty()) {
        QAccessibleInterface* node = pending.back();
        pending.pop_back();
        if (!node) continue;
        if (node->object() == object) ++objects;
        if (node->text(QAccessible::Name) == name) ++named;
        for (int i = 0; i < node->childCount(); ++i) pending.push_back(node->child(i));
      }
      return std::make_pair(objects, named);
    };
    QWidget* header = sections.headers[2];
    const auto unpinned = count(header, QStringLiteral("Section 2"));
    QCOMPARE(unpinned.first, 1);
    sections.scrollTo(700);
    QCOMPARE(sections.scroll->pinnedHeader(), header);
    // The pair is compared with the one from before pinning, not with fixed numbers, so it holds
    // however many nodes carry the name. A header listed both in its old place and in its new one
    // would raise the counts.
    QCOMPARE(count(header, QStringLiteral("Section 2")), unpinned);
    // A screen reader finds it where it is drawn: at the top of the viewport.
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(header);
    QVERIFY(node);
    // An accessible rectangle is in screen coordinates, so the top of the viewport is mapped to
    // the screen before the two are compared.
    QCOMPARE(node->rect().top(), sections.scroll->viewport()->mapToGlobal(QPoint(0, 0)).y());
  }

  void bulletsAndChips() {
    BulletList list({"Aetna", "Blue Shield"});
    const auto points = list.findChildren<BulletPointWidget*>();
    QCOMPARE(points.size(), 2);
    // Each point reads as its text.
    QCOMPARE(points[0]->accessibleName(), QStringLiteral("Aetna"));
    QCOMPARE(points[1]->accessibleName(), QStringLiteral("Blue Shield"));
    IndicatorChip chip("Open Now");
    QCOMPARE(chip.label()->text(), QStringLiteral("Open Now"));
    // The chip leaves 6 free at its right, which keeps chips in a row apart.
    QCOMPARE(chip.layout()->contentsMargins().right(), 6);
    // The face: a one pixel border around a padding of 1 by 2, in each theme's chip colours.
    const QFontMetrics metrics(chip.label()->font());
    // Border and padding on both sides make 2 * (1 + 2) = 6 more than the width of the text and 2
    // * (1 + 1) = 4 more than its height.
    QVERIFY(chip.label()->sizeHint().width() >= metrics.horizontalAdvance(QStringLiteral("Open Now")) + 6);
    QCOMPARE(chip.label()->sizeHint().height(), metrics.height() + 4);
    for (const ColorTheme theme : {ColorTheme::light, ColorTheme::dark, ColorTheme::highContrast}) {
      switchTheme(theme);
      const AppColors colors = AppConfig::colors();
      // The chip is never shown, so no layout has sized its label. Without this the picture could
      // be of some other size and its edge pixels would mean nothing.
      chip.label()->resize(chip.label()->sizeHint());
      const QImage face = chip.label()->grab().toImage();
      const int middle = face.height() / 2;
      // Along the middle row, column 0 and the last column are the border. Columns 1 and 2 are
      // padding, so column 2 shows the background clear of both the border and the text.
      QCOMPARE(face.pixelColor(0, middle).rgb(), toQColor(colors.chipBorder).rgb());
      QCOMPARE(face.pixelColor(2, middle).rgb(), toQColor(colors.chipBackground).rgb());
      QCOMPARE(face.pixelColor(face.width() - 1, middle).rgb(), toQColor(colors.chipBorder).rgb());
      QCOMPARE(chip.label()->palette().color(QPalette::WindowText), toQColor(colors.chipText));
    }
    switchTheme(ColorTheme::light);
  }

  void dateBadgeLines() {
    // The badge looks different for dates of the current year, so the clock is held at June 2025
    // to make the result independent of the day the test runs. A date in 2025 shows the month over
    // the day at size 24; one in 2023 shows month and day over the year, at 19.2.
    clockx::setNow([] { return DateTime::local(2025, 6, 1, 12).millisecondsSinceEpoch(); });
    DateBadge thisYear(DateTime::local(2025, 1, 5, 15, 30));
    QCOMPARE(thisYear.topLine(), QStringLiteral("Jan"));
    QCOMPARE(thisYear.bottomLine(), QStringLiteral("5"));
    QCOMPARE(thisYear.bottomSize(), 24.0);
    DateBadge otherYear(DateTime::local(2023, 3, 9, 9, 0));
    QCOMPARE(otherYear.topLine(), QStringLiteral("Mar 9"));
    QCOMPARE(otherYear.bottomLine(), QStringLiteral("2023"));
    QCOMPARE(otherYear.bottomSize(), 19.2);
    // The function returns a bare widget without an owner, which the test has to delete.
    std::unique_ptr<QWidget> row(asAppointmentDateTime(DateTime::local(2025, 1, 5, 15, 30)));
    auto* text = row->findChild<QLabel*>(QStringLiteral("appointmentDateTimeText"));
    QVERIFY(text);
    QCOMPARE(text->text(), QStringLiteral(" Jan 5, 2025, 3:30 PM"));
    // The clock is shared by the whole process, so the fixed one is taken out again before the
    // next test.
    clockx::setNow({});
  }

  // The theme is passed as an int, so the enum needs no metatype declaration, and is cast back in
  // the test.
  void galleryScreenshots_data() {
    QTest::addColumn<int>("theme");
    QTest::newRow("light") << int(ColorTheme::light);
    QTest::newRow("dark") << int(ColorTheme::dark);
  }

  // Every component drawn in one page per theme (saved for review under build/screenshots).
  void galleryScreenshots() {
    QFETCH(int, theme);
    switchTheme(static_cast<ColorTheme>(theme));
    const AppColors colors = AppConfig::colors();
    QWidget page;
    fillBackground(&page, colors.screenBackground);
    auto* layout = new QVBoxLayout(&page);
    SectionHeadingOptions heading;
    heading.text = "Section heading";
    heading.padding = 8;
    heading.decoration = colors.sectionHeadingDecoration();
    layout->addWidget(new SectionHeading("heading", heading));
    SectionHeader::Options pinned;
    pinned.offstage = false;
    pinned.height = 28;
    pinned.labelText = "Pinned section header";
    layout->addWidget(new SectionHeader("header", pinned));
    RoundIconOptions badge;
    badge.icon = MaterialIcon::check;
    badge.iconSize = 12;
    badge.circleSize = 16;
    layout->addWidget(new HeaderWidget("Header row", new RoundIcon(0xFF4CAF50, "lead", badge),
                                       QMargins(4, 7, 4, 7)));
    // The row is a layout and not a widget, so everything put into it becomes a direct child of
    // the page. The count further down relies on that.
    auto* row = new QHBoxLayout;
    row->addWidget(stateIcon(ScheduleStepState::complete, 0));
    row->addWidget(stateIcon(ScheduleStepState::indexed, 1));
    row->addWidget(stateIcon(ScheduleStepState::disabled, 2));
    row->addWidget(new IndicatorChip("Open Now"));
    row->addWidget(new IndicatorChip("Walk-ins"));
    row->addWidget(new TabSvg("assets/svg/tab-doctor.svg", true));
    row->addWidget(new TabSvg("assets/svg/tab-location.svg", false));
    row->addWidget(new DateBadge(DateTime::local(2023, 3, 9, 9, 0)));
    row->addStretch(1);
    layout->addLayout(row);
    CheckBoxTileOptions check;
    check.description = "Cardiology";
    check.count = 12;
    check.displayCounts = true;
    check.checked = true;
    check.color = colors.bodyText;
    layout->addWidget(new CheckBoxTile(check));
    RadioButtonTileOptions radio;
    radio.label = "10 miles";
    radio.value = "10";
    radio.groupValue = "10";
    radio.color = colors.bodyText;
    layout->addWidget(new RadioButtonTile(radio));
    layout->addWidget(new BulletList({"Aetna", "Blue Shield of California"}));
    layout->addWidget(asAppointmentDateTime(DateTime::local(2025, 1, 5, 15, 30)));
    BorderContainerOptions bordered;
    bordered.displayBorder = true;
    bordered.padding = QMarginsF(6, 6, 6, 6);
    layout->addWidget(new BorderContainer(new QLabel(QStringLiteral("BorderContainer")), "box", bordered));
    layout->addStretch(1);
    page.resize(520, 560);
    page.show();
    QCoreApplication::processEvents();
    // Every component is shown whole on the page, none collapsed.
    const auto components = page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Eight widgets stand directly in the column and eight in the row: three step badges, two
    // chips, two tab pictures and a date badge. Adding a component to the page means raising this
    // number, and the page has to stay large enough to hold it.
    QCOMPARE(components.size(), 16);
    for (QWidget* component : components) {
      const QString name = QString::fromLatin1(component->metaObject()->className());
      QVERIFY2(component->isVisible(), qPrintable(name));
      QVERIFY2(!component->size().isEmpty(), qPrintable(name));
      QVERIFY2(page.rect().contains(component->geometry()), qPrintable(name));
    }
    // Drawn in the theme's colors: the page's margin shows the screen background.
    const QImage shot = page.grab().toImage();
    // Two pixels in from the bottom right corner lies in the margin of the layout, where no
    // component can cover the background.
    QCOMPARE(QColor(shot.pixel(shot.width() - 2, shot.height() - 2)),
             toQColor(colors.screenBackground));
    const QString path =
        ui_test::saveScreenshot(&page, QStringLiteral("components_") + ui_test::themeName());
    // An empty path means that no picture was written, in which case there is nothing to read
    // back. Otherwise the file must load and have the size of the page.
    if (!path.isEmpty()) {
      const QImage saved(path);
      QVERIFY2(!saved.isNull(), qPrintable(path));
      QCOMPARE(saved.size(), shot.size());
    }
    // The pages are drawn in the theme of their row, so light is put back for the tests that
    // follow.
    switchTheme(ColorTheme::light);
  }

  void elidedLabelLimitsLines() {
    // Ten words at a width of 60 need far more than two lines, so the text must be cut. The lines
    // shown are joined by line breaks, so two lines mean one break at most.
    ElidedLabel label(QStringLiteral("one two three four five six seven eight nine ten"));
    label.setMaxLines(2);
    label.setElide(true);
    label.resize(60, 100);
    const QString shown = label.displayedText();
    QVERIFY(shown.count('\n') <= 1);
    QVERIFY(shown.endsWith(QStringLiteral("…")));
  }

  // Paragraphs beyond the last allowed line join it; an ellipsis only when they do not fit
  // (a location name of three parts on two lines reads whole when there is room).
  void elidedLabelJoinsParagraphsOnItsLastLine_data() {
    // Three paragraphs have to go on two lines. At 600 the second and third are joined with a
    // space and read whole; at 90 they cannot fit, and only the ellipsis at the end is checked,
    // since where the cut falls depends on the font.
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("lastLine");
    QTest::newRow("room for all") << 600 << "Central Long Beach Studebaker Rd";
    QTest::newRow("too narrow") << 90 << "";
  }
  void elidedLabelJoinsParagraphsOnItsLastLine() {
    QFETCH(int, width);
    QFETCH(QString, lastLine);
    ElidedLabel label(QStringLiteral("Vannicor Primary Care\nCentral Long Beach\nStudebaker Rd"));
    label.setMaxLines(2);
    label.setElide(true);
    label.resize(width, 100);
    const QStringList lines = label.displayedText().split(QLatin1Char('\n'));
    QVERIFY(lines.size() <= 2);
    if (lastLine.isEmpty()) {
      QVERIFY(lines.last().endsWith(QStringLiteral("…")));
    } else {
      QCOMPARE(lines, (QStringList{QStringLiteral("Vannicor Primary Care"), lastLine}));
    }
  }

  // Items of fixed widths (50, 60, 70, then a trailing 40 kept at the right) at container
  // widths that fit all on one line, wrap once, or leave each on its own line: every item
  // inside the width, none overlapping, the lines counted, the last at the right edge, the
  // height for the width what the items take and the minimum the widest item.
  void flowLayoutWrapsAtTheWidth_data() {
    // With gaps of 5, the four items take 220 + 15 = 235 in one row, which fits in 260. At 190 the
    // first three take exactly 180 + 10 = 190 and still share a line, so only the last one wraps.
    // At 75 not even the two narrowest neighbors fit together, which leaves one item to a line.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("lines");
    QTest::newRow("one line") << 260 << 1;
    QTest::newRow("wraps once") << 190 << 2;
    QTest::newRow("one a line") << 75 << 4;
  }
  void flowLayoutWrapsAtTheWidth() {
    QFETCH(int, width);
    QFETCH(int, lines);
    QWidget box;
    auto* flow = new FlowLayout(&box, 5);
    flow->setLastAtRight(true);
    QList<QWidget*> items;
    for (int w : {50, 60, 70, 40}) {
      auto* item = new QWidget;
      item->setFixedSize(w, 20);
      flow->addWidget(item);
      items << item;
    }
    QCOMPARE(flow->minimumSize().width(), 70);
    // Each line is 20 high with a gap of 5 between lines: 20 for one line, 45 for two and 95 for
    // four.
    QCOMPARE(flow->heightForWidth(width), lines * 20 + (lines - 1) * 5);
    // The layout is given its rectangle directly, so the items are placed without showing the box
    // or running events.
    flow->setGeometry(QRect(0, 0, width, flow->heightForWidth(width)));
    QSet<int> tops;
    for (int i = 0; i < items.size(); ++i) {
      const QRect at = items[i]->geometry();
      // QRect::right() is the last pixel inside, one less than left plus width. Hence the
      // comparison with less than here, and width - 1 for the item at the right edge below.
      QVERIFY2(at.left() >= 0 && at.right() < width, qPrintable(QString::number(i)));
      tops << at.top();
      for (int j = i + 1; j < items.size(); ++j) QVERIFY(!at.intersects(items[j]->geometry()));
    }
    // Items are equally high, so those on one line share a top and the number of different tops is
    // the number of lines.
    QCOMPARE(int(tops.size()), lines);
    QCOMPARE(items.last()->geometry().right(), width - 1);
    // Reading order: left to right, then down.
    for (int i = 1; i < items.size(); ++i) {
      const QRect before = items[i - 1]->geometry();
      const QRect at = items[i]->geometry();
      QVERIFY(at.top() > before.top() || (at.top() == before.top() && at.left() > before.right()));
    }
  }

  // The kept layouts follow every change that alters them: text, lines, eliding, font.
  void elidedLabelFollowsChangesAtTheSameWidth() {
    ElidedLabel label(QStringLiteral("one two three four five six seven eight nine ten"));
    // A limit of 0 means no limit: the text wraps onto as many lines as it needs, three or more at
    // this width. The height kept here is what the single line is measured against next.
    label.setMaxLines(0);
    label.resize(60, 100);
    const int wrapped = label.heightForWidth(60);
    QVERIFY(label.displayedText().count('\n') >= 2);
    label.setMaxLines(1);
    QCOMPARE(label.displayedText().count('\n'), 0);
    QVERIFY(label.heightForWidth(60) < wrapped);
    // The width stays at 60 through all these changes, so a layout kept by width alone would still
    // show the old text or the old ellipsis.
    label.setElide(false);
    QVERIFY(!label.displayedText().endsWith(QStringLiteral("…")));
    label.setElide(true);
    QVERIFY(label.displayedText().endsWith(QStringLiteral("…")));
    label.setText(QStringLiteral("one"));
    QCOMPARE(label.displayedText(), QStringLiteral("one"));
    const int small = label.sizeHint().width();
    QFont larger = label.font();
    // pixelSize() is -1 for a font that was set in points, and tripling that would give an invalid
    // size, so a fixed size is used then.
    larger.setPixelSize(larger.pixelSize() > 0 ? larger.pixelSize() * 3 : 40);
    label.setFont(larger);
    QVERIFY(label.sizeHint().width() > small);
    QVERIFY(label.heightForWidth(60) > QFontMetrics(QFont()).height());
  }

  // Labels share finished layouts: one that differs in any of font, lines or eliding gets
  // its own.
  void elidedLabelsShareOnlyEqualLayouts() {
    const QString text = QStringLiteral("one two three four five six seven eight nine ten");
    // The first label fills the store with an unlimited layout. The labels after it have the same
    // text and width and differ in one or two of the other settings, so a setting left out of the
    // lookup would hand one of them a layout that is not its own.
    ElidedLabel first(text);
    first.setMaxLines(0);
    first.resize(60, 100);
    const QString wrapped = first.displayedText();
    QVERIFY(wrapped.count('\n') >= 2);
    ElidedLabel oneLine(text);
    oneLine.setMaxLines(1);
    oneLine.resize(60, 100);
    QCOMPARE(oneLine.displayedText().count('\n'), 0);
    QVERIFY(oneLine.displayedText().endsWith(QStringLiteral("…")));
    // Only eliding separates this label from the one before it: same text, one line, same width.
    ElidedLabel clipped(text);
    clipped.setMaxLines(1);
    clipped.setElide(false);
    clipped.resize(60, 100);
    QVERIFY(!clipped.displayedText().endsWith(QStringLiteral("…")));
    ElidedLabel larger(text);
    larger.setMaxLines(0);
    QFont font = larger.font();
    font.setPixelSize(font.pixelSize() > 0 ? font.pixelSize() * 2 : 30);
    larger.setFont(font);
    larger.resize(60, 100);
    QVERIFY(larger.displayedText().count('\n') > wrapped.count('\n'));
    QVERIFY(larger.heightForWidth(60) > first.heightForWidth(60));
    // Equal to the first in everything, and made after the others, so it must still get the first
    // layout and not the last one stored.
    ElidedLabel again(text);
    again.setMaxLines(0);
    again.resize(60, 100);
    QCOMPARE(again.displayedText(), wrapped);
    QCOMPARE(again.heightForWidth(60), first.heightForWidth(60));
  }

  // A build hands its rows on by key: a row of the same key moves over (each once per
  // build, so equal keys get rows of their own), a row no build asks for is forgotten and
  // goes with its old body, and a row destroyed meanwhile is built again.
  void keptWidgetsHandRowsOnByKey() {
    KeptWidgets kept;
    int builds = 0;
    // One build asking for a row per key (a new row's text is its key in capitals).
    const auto build = [&](const QStringList& keys) {
      QList<QLabel*> rows;
      kept.beginBuild();
      for (const QString& key : keys) {
        rows << kept.take<QLabel>(key.toStdString(), [&builds, key] {
          ++builds;
          return new QLabel(key.toUpper());
        });
      }
      kept.endBuild();
      return rows;
    };
    auto oldBody = std::make_unique<QWidget>();
    auto* oldColumn = new QVBoxLayout(oldBody.get());
    const QList<QLabel*> first = build({"a", "a", "b", "c"});
    QLabel *a = first[0], *twin = first[1], *b = first[2], *c = first[3];
    QVERIFY(a != twin);
    // The key "a" is asked for twice in one build and must give two separate rows, so four keys
    // make four new labels and none is reused.
    QCOMPARE(builds, 4);
    QCOMPARE(kept.built(), 4);
    QCOMPARE(kept.reused(), 0);
    // Rows come from the build without a place to live. Adding them to the column makes them
    // children of the old body, which then owns them.
    for (QLabel* row : first) oldColumn->addWidget(row);
    oldBody->show();

    // The next build asks for both "a" rows and "b" again, and for a new "d"; "c" is left.
    QPointer<QLabel> left(c);
    QWidget newBody;
    auto* newColumn = new QVBoxLayout(&newBody);
    const QList<QLabel*> second = build({"a", "a", "b", "d"});
    QLabel *againA = second[0], *againTwin = second[1], *againB = second[2], *d = second[3];
    QCOMPARE(builds, 5);
    // built() and reused() speak of the last build alone, here 1 and 3, while the test's own
    // counter runs on from 4 to 5.
    QCOMPARE(kept.built(), 1);
    QCOMPARE(kept.reused(), 3);
    // Compared as sets, because which of the two equal rows comes first is left open; each must
    // only be handed out once.
    QCOMPARE(QSet<QLabel*>({againA, againTwin}), QSet<QLabel*>({a, twin}));
    QCOMPARE(againB, b);
    QCOMPARE(d->text(), QStringLiteral("D"));
    for (QLabel* row : {againA, againTwin, againB, d}) newColumn->addWidget(row);
    newBody.show();
    // The moved rows live in the new body, shown; the old body keeps only what was left.
    for (QLabel* row : {againA, againTwin, againB, d}) {
      QCOMPARE(row->parentWidget(), &newBody);
      QVERIFY(row->isVisible());
    }
    // Adding a widget to another layout takes it out of the one it was in, so of the four rows
    // only "c" remains in the old column.
    QCOMPARE(oldColumn->count(), 1);
    // Deleting the old body deletes its children. "c" goes with it, while "b" survives because it
    // now belongs to the new body.
    oldBody.reset();
    QVERIFY(left.isNull());
    QVERIFY(b->isVisible());

    // "c" was forgotten, and a row destroyed elsewhere is built again.
    delete againB;
    const QList<QLabel*> third = build({"c", "b"});
    QCOMPARE(builds, 7);
    QCOMPARE(kept.built(), 2);
    // These rows were never put into a layout and have no parent, so nothing else would delete
    // them.
    qDeleteAll(third);
  }

  // The installed families answer by name (start-up no longer registers their files).
  void fontsResolveToTheInstalledFamilies() {
    QVERIFY(loadAppFonts());
    // QFont only repeats the family that was asked for, while QFontInfo names the one the system
    // really chose. A missing font would therefore show here as the family that replaced it.
    QCOMPARE(QFontInfo(robotoFont(14, 500)).family(), QStringLiteral("Roboto"));
    QFont icons(iconFontFamily());
    QCOMPARE(QFontInfo(icons).family(), QStringLiteral("Material Icons"));
    // Finding the family is not enough: the font must also hold a glyph at the code point of the
    // icon, or a placeholder box would be drawn.
    QVERIFY(QFontMetrics(icons).inFontUcs4(static_cast<uint>(MaterialIcon::search)));
  }

  void prefetchedImagesMatchDecodingNow() {
    const QString path = QStringLiteral(":/assets/png/quorren-logo-dark.png");
    const QSize size(100, 75);
    // The reference is decoded and scaled on the spot with smooth filtering, and the prefetched
    // picture must equal it pixel for pixel.
    const QImage expected =
        QImage(path).scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QVERIFY(!expected.isNull());
    prefetchImage(path, size);
    prefetchImage(path, size);  // already started: nothing more
    QCOMPARE(prefetchedImage(path, size), expected);
    QCOMPARE(prefetchedImage(path, size), expected);  // taken once; decoded again after
    // Another size is decoded for that size, never served from the first.
    prefetchImage(path, QSize(80, 60));
    QCOMPARE(prefetchedImage(path, QSize(40, 30)).size(), QSize(40, 30));
    QCOMPARE(prefetchedImage(path, QSize(80, 60)).size(), QSize(80, 60));
    // An unreadable picture gives a null image, prefetched or not.
    prefetchImage(QStringLiteral(":/assets/png/missing.png"), size);
    QVERIFY(prefetchedImage(QStringLiteral(":/assets/png/missing.png"), size).isNull());
    QVERIFY(prefetchedImage(QStringLiteral("/nonexistent/logo.png"), size).isNull());
    // The name gives the format; a picture whose name lies, or has none, is still read.
    QTemporaryDir dir;
    // The same PNG data is stored once under a .jpg name and once without a suffix. Choosing the
    // reader by name fails for both, so the content has to decide, and the result must equal that
    // of the properly named file.
    for (const QString& name : {QStringLiteral("logo.jpg"), QStringLiteral("logo")}) {
      const QString misnamed = dir.filePath(name);
      QVERIFY(QFile::copy(path, misnamed));
      prefetchImage(misnamed, size);
      QCOMPARE(prefetchedImage(misnamed, size), expected);
    }
  }

  // "<name>-<w>x<h>.<suffix>" beside a picture is read for that size instead of scaling the
  // picture; a copy of another size than its name says is not used.
  void prescaledCopiesServeTheirSize() {
    QTemporaryDir dir;
    // Each file has a color of its own, so one pixel tells which of them was used: red for the
    // full picture, blue for the fitting copy and green for the copy whose name does not match its
    // size.
    QImage large(40, 20, QImage::Format_ARGB32);
    large.fill(Qt::red);
    QImage copy(20, 10, QImage::Format_ARGB32);
    copy.fill(Qt::blue);
    QImage misfit(8, 4, QImage::Format_ARGB32);
    misfit.fill(Qt::green);
    const QString path = dir.filePath(QStringLiteral("pic.png"));
    QVERIFY(large.save(path));
    QVERIFY(copy.save(dir.filePath(QStringLiteral("pic-20x10.png"))));
    // The name promises 10 by 5 but the picture is 8 by 4. It must be passed over and the red
    // original scaled instead, which the red pixel further down confirms.
    QVERIFY(misfit.save(dir.filePath(QStringLiteral("pic-10x5.png"))));
    prefetchImage(path, QSize(20, 10));
    QCOMPARE(prefetchedImage(path, QSize(20, 10)).pixel(5, 5), qRgb(0, 0, 255));
    QImage fitted = prefetchedImage(path, QSize(10, 5));
    QCOMPARE(fitted.size(), QSize(10, 5));
    QCOMPARE(fitted.pixel(5, 2), qRgb(255, 0, 0));

    // The login logo's copies look like the logos scaled when read.
    for (const char* theme : {"light", "dark"}) {
      const QString logo = QStringLiteral(":/assets/png/quorren-logo-%1.png").arg(theme);
      const QImage read = prefetchedImage(logo, QSize(200, 150));
      // Exact equality with the stored copy shows that the copy was read, as a picture scaled on
      // the spot could differ slightly.
      QCOMPARE(read, QImage(QStringLiteral(":/assets/png/quorren-logo-%1-200x150.png").arg(theme)));
      // The scaled picture is brought to the pixel format of the copy, so that the channels are
      // compared like for like. The largest difference in any of red, green, blue or alpha may be
      // 2 out of 255, which leaves room for rounding.
      const QImage scaled = QImage(logo)
                                .scaled(QSize(200, 150), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(read.format());
      int worst = 0;
      for (int y = 0; y < read.height(); ++y) {
        for (int x = 0; x < read.width(); ++x) {
          const QColor a = read.pixelColor(x, y), b = scaled.pixelColor(x, y);
          worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                            std::abs(a.blue() - b.blue()), std::abs(a.alpha() - b.alpha())});
        }
      }
      QVERIFY2(worst <= 2, qPrintable(QStringLiteral("%1: %2").arg(theme).arg(worst)));
    }
  }

  void afterFirstPaintRunsOnceAfterTheFrame() {
    // Counts its own paint events, so the test can tell how many had come by the time the callback
    // ran.
    struct Counting : QWidget {
      int paints = 0;
      void paintEvent(QPaintEvent*) override { ++paints; }
    };
    Counting widget;
    widget.resize(100, 50);
    int calls = 0;
    // Stays at -1 until the callback runs, so a callback that came before any paint would store 0
    // and fail the check for at least 1.
    int paintsSeen = -1;
    afterFirstPaint(&widget, [&] {
      ++calls;
      paintsSeen = widget.paints;
    });
    QCoreApplication::processEvents();
    QCOMPARE(calls, 0);  // not shown, not painted
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // The callback may come some time after the window is exposed, so it is waited for and not
    // expected at once.
    QTRY_COMPARE(calls, 1);
    QVERIFY(paintsSeen >= 1);
    // A second paint is forced and waited for, and the events are run once more, so that a
    // callback tied to every frame would have had its chance to run again.
    widget.update();
    QTRY_VERIFY(widget.paints > paintsSeen);
    QCoreApplication::processEvents();
    QCOMPARE(calls, 1);

    // A widget that its children cover gets no paint event of its own; theirs count.
    QWidget window;
    auto* covered = new QWidget(&window);
    covered->setAutoFillBackground(true);
    auto* inner = new Counting;
    inner->setAutoFillBackground(true);
    // Margins of 0 and opaque backgrounds let the inner widget cover its parent completely. With
    // any margin left, the parent would have a strip of its own to paint and the case would no
    // longer be tested.
    auto* fill = new QVBoxLayout(covered);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(inner);
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(covered);
    window.resize(120, 80);
    bool coveredRan = false;
    afterFirstPaint(covered, [&] { coveredRan = true; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(coveredRan);
    QVERIFY(inner->paints >= 1);

    // A widget destroyed before its first frame takes the callback with it.
    auto* gone = new Counting;
    bool ran = false;
    afterFirstPaint(gone, [&] { ran = true; });
    // show() asks for a frame, but the widget is deleted before the test runs the events again.
    // The callback must then be dropped, as it was tied to a widget that no longer exists.
    gone->show();
    delete gone;
    QCoreApplication::processEvents();
    QVERIFY(!ran);
  }
};

// Creates the application object that widgets need and then runs the slots. The moc output is
// included below because classes with Q_OBJECT are defined in this source file and not in a
// header.
QTEST_MAIN(ComponentsTest)
#include "components_test.moc"
