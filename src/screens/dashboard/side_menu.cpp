/*
 * Lays a menu over its parent page: a scrim that covers the page and, at its left edge, a drawer
 * with a header and a scrolling list. Entries are kept in two vectors that share one index, the
 * buttons and the specs that supply their texts and icons, so both must be changed together.
 * Opening remembers the focused widget, fits the menu to the page and slides the drawer in;
 * closing hides it and gives the focus back. The drawer's x position drives the scrim's darkness,
 * and an event filter on the page keeps the menu fitted while it is visible.
 */
#include "screens/dashboard/side_menu.h"

#include <QCoreApplication>
#include <QApplication>
#include <QEvent>
#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include "style/theme.h"

// `page` becomes the parent and must not be null, since its events are filtered below. The menu
// starts hidden.
SideMenu::SideMenu(const QString& title, const QString& versionLine, const QString& headerLabel,
                   QWidget* page)
    : QWidget(page), drawer_(new QWidget(this)), header_(new QWidget), slide_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("sideMenu"));
  setFocusPolicy(Qt::StrongFocus);
  drawer_->setObjectName(QStringLiteral("drawer"));
  drawer_->setAccessibleName(QCoreApplication::translate("SideMenu", "Provider Search Menu"));
  drawer_->setAutoFillBackground(true);
  // The entries scroll when the window is short (a large zoom, a small screen).
  auto* frame = new QVBoxLayout(drawer_);
  frame->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("menuScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // The content grows to fill the viewport, which lets the stretch at the end of the column hold
  // the entries at the top.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFocusPolicy(Qt::NoFocus);
  frame->addWidget(scroll);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("menuContent"));
  scroll->setWidget(content);
  // Viewport and content stay unfilled so that the drawer's own background shows through. The
  // content's call must follow setWidget, which turns its filling on.
  scroll->viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  header_->setObjectName(QStringLiteral("menuHeader"));
  header_->setAccessibleName(headerLabel);
  header_->setFixedHeight(80);
  header_->setAutoFillBackground(true);
  auto* headerLayout = new QVBoxLayout(header_);
  headerLayout->setContentsMargins(16, 12, 16, 8);
  headerLayout->setSpacing(4);
  auto* titleLabel = new QLabel(title);
  titleLabel_ = titleLabel;
  titleLabel->setObjectName(QStringLiteral("menuTitle"));
  titleLabel->setAccessibleName(title);
  auto* versionLabel = new QLabel(versionLine);
  versionLabel_ = versionLabel;
  versionLabel->setObjectName(QStringLiteral("menuVersion"));
  versionLabel->setAccessibleName(
      QCoreApplication::translate("SideMenu", "Application Version %1").arg(versionLine));
  headerLayout->addWidget(titleLabel);
  headerLayout->addWidget(versionLabel);
  headerLayout->addStretch(1);
  column->addWidget(header_);
  entries_ = new QVBoxLayout;
  entries_->setContentsMargins(0, 8, 0, 8);
  entries_->setSpacing(0);
  column->addLayout(entries_);
  column->addStretch(1);
  // The header's texts are white whatever the theme; its background and the entries take the
  // theme's colours.
  onThemeChange(this, [this, titleLabel, versionLabel] {
    const AppColors colors = AppConfig::colors();
    fillBackground(header_, colors.appBarBackground);
    applyTextStyle(titleLabel, TextStyle{NamedColors::white, 14, 700, false, "", false});
    applyTextStyle(versionLabel, TextStyle{NamedColors::white, 12, 700, false, "", false});
    applyColors();
  });

  slide_->setDuration(150);
  connect(slide_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { placeDrawer(value.toInt()); });
  // Runs only when the slide reaches its end; stopping it early does not emit finished().
  connect(slide_, &QVariantAnimation::finished, this, [this] {
    placeDrawer(open_ ? 0 : -drawerWidth);
    if (!open_) hide();
  });
  // No layout places the menu over the page, so it has to watch the page's resizes itself.
  page->installEventFilter(this);
  hide();
}

void SideMenu::setHeaderTexts(const QString& title, const QString& versionLine,
                              const QString& headerLabel) {
  drawer_->setAccessibleName(QCoreApplication::translate("SideMenu", "Provider Search Menu"));
  header_->setAccessibleName(headerLabel);
  titleLabel_->setText(title);
  titleLabel_->setAccessibleName(title);
  versionLabel_->setText(versionLine);
  versionLabel_->setAccessibleName(
      QCoreApplication::translate("SideMenu", "Application Version %1").arg(versionLine));
  // The entries' texts are fetched again too, so one call renews the whole menu's wording.
  refreshTexts();
}

// `index` counts entries, not rows. With three entries, 1 puts the new one before the second,
// while -1 or 7 appends it.
QPushButton* SideMenu::addEntry(Entry entry, int index) {
  auto* button = new QPushButton;
  button->setObjectName(entry.objectName);
  button->setFlat(true);
  button->setFocusPolicy(Qt::StrongFocus);
  button->setFixedHeight(48);
  button->setIconSize(QSize(24, 24));
  button->setCursor(Qt::PointingHandCursor);
  // Copied because `entry` is moved into `specs_` further down.
  const std::function<void()> action = entry.action;
  connect(button, &QPushButton::clicked, this, [action] {
    if (action) action();
  });
  const int at = index < 0 || index > static_cast<int>(buttons_.size())
                     ? static_cast<int>(buttons_.size())
                     : index;
  // Rows of other controls may stand between the entries: place by the entry it precedes.
  const std::size_t before = static_cast<std::size_t>(at);
  // With entry A, a row and entry B in the layout, index 1 finds B at layout position 2, so the
  // new button lands between the row and B. This must run before the insert into `buttons_`, which
  // shifts the positions there.
  entries_->insertWidget(before < buttons_.size() ? entries_->indexOf(buttons_[before])
                                                  : entries_->count(),
                         button);
  buttons_.insert(buttons_.begin() + at, button);
  specs_.insert(specs_.begin() + at, std::move(entry));
  chainTabOrder();
  refreshTexts();
  applyColors();
  return button;
}

// Here `index` counts every item in the layout, entries and rows alike, unlike addEntry's. A
// negative or too large index appends.
void SideMenu::addRow(QWidget* row, int index) {
  entries_->insertWidget(index < 0 || index > entries_->count() ? entries_->count() : index, row);
  chainTabOrder();
}

// Rebuilds the whole chain after each insertion by linking neighbours: A, B, C becomes A to B,
// then B to C.
void SideMenu::chainTabOrder() {
  // Tab follows the list order, into a row's own controls.
  std::vector<QWidget*> order;
  for (int i = 0; i < entries_->count(); ++i) {
    QWidget* item = entries_->itemAt(i)->widget();
    if (!item) continue;
    if (item->focusPolicy() & Qt::TabFocus) order.push_back(item);
    for (QWidget* child : item->findChildren<QWidget*>()) {
      if (child->focusPolicy() & Qt::TabFocus) order.push_back(child);
    }
  }
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// Looks through the entries only, not the rows from addRow, and gives nullptr when no name
// matches.
QPushButton* SideMenu::entry(const QString& objectName) const {
  for (QPushButton* button : buttons_) {
    if (button->objectName() == objectName) return button;
  }
  return nullptr;
}

// Each text is a function called anew here, so it can follow a language change; an entry without
// one gets an empty label.
void SideMenu::refreshTexts() {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const QString text = specs_[i].text ? specs_[i].text() : QString();
    buttons_[i]->setText(text);
    buttons_[i]->setAccessibleName(text);
  }
}

void SideMenu::applyColors() {
  const AppColors colors = AppConfig::colors();
  fillBackground(drawer_, colors.screenBackground);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    // Icons are asked for again as well, so they can change with the theme.
    if (specs_[i].icon) buttons_[i]->setIcon(specs_[i].icon());
    buttons_[i]->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; padding-left: 16px; border: none;"
                       " color: %1; font-size: 14px; font-weight: 700; }"
                       " QPushButton:focus { background: %2; }"
                       " QPushButton:hover { background: %2; }")
            .arg(cssColor(colors.bodyText), cssColor(colors.sectionHeadingBackground)));
  }
}

// `x` runs from -drawerWidth, fully out of view, to 0. The repaint is needed because the scrim's
// darkness depends on it.
void SideMenu::placeDrawer(int x) {
  drawer_->setGeometry(x, 0, drawerWidth, height());
  update();
}

void SideMenu::openDrawer() {
  if (open_) return;
  open_ = true;
  // Read before the focus moves into the menu, so that closeDrawer can return it.
  focusBefore_ = QApplication::focusWidget();
  // The page may have been resized while the menu was hidden, and the event filter ignores resizes
  // then.
  setGeometry(parentWidget()->rect());
  show();
  raise();
  // Slides in; the drawer is usable from the first frame.
  placeDrawer(0);
  slide_->stop();
  // The slide covers only the last quarter of the width.
  slide_->setStartValue(-drawerWidth / 4);
  slide_->setEndValue(0);
  slide_->start();
  if (!buttons_.empty()) buttons_.front()->setFocus(Qt::PopupFocusReason);
  else setFocus(Qt::PopupFocusReason);
  emit opened();
}

// Closes without sliding out. Since stopping the slide early emits no finished(), hide() is called
// here. A call on a closed menu returns early and emits nothing.
void SideMenu::closeDrawer() {
  if (!open_) return;
  open_ = false;
  slide_->stop();
  hide();
  if (focusBefore_) focusBefore_->setFocus(Qt::PopupFocusReason);
  emit closed();
}

void SideMenu::paintEvent(QPaintEvent*) {
  // The scrim darkens the page beside the drawer, more as the drawer comes in.
  QPainter painter(this);
  // At x = 0 this is 1 and the alpha 138; a quarter of the width out it is 0.75 and the alpha 103;
  // at -drawerWidth both are 0.
  const double shown = 1.0 + static_cast<double>(drawer_->x()) / drawerWidth;
  painter.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(138 * std::max(0.0, shown))));
}

// Accepting the press in either case keeps it from reaching the page underneath.
void SideMenu::mousePressEvent(QMouseEvent* event) {
  if (!drawer_->geometry().contains(event->position().toPoint())) closeDrawer();
  event->accept();
}

// Keys that a focused entry does not use are passed up to its parents, so Escape also works from
// inside the list.
void SideMenu::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    closeDrawer();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool SideMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
    setGeometry(parentWidget()->rect());
    // Keeps the current x, so a resize during the slide changes only the drawer's height.
    placeDrawer(drawer_->x());
  }
  return QWidget::eventFilter(watched, event);
}
