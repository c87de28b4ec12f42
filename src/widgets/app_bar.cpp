/*
 * Builds a page's title bar as a column: a 56-pixel row with the back button, title and actions,
 * then an optional strip below it. Colors and icons are applied in callbacks registered with
 * `onThemeChange`. Whether the back button shows depends on the `PageHost` the bar sits in, which
 * is looked up afresh on each show and each click, so the bar can be built before it is placed in
 * a page.
 */
#include "widgets/app_bar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "style/fonts.h"
#include "style/theme.h"
#include "widgets/elided_label.h"
#include "widgets/page_host.h"

AppBar::AppBar(const QString& title, QWidget* parent)
    : QWidget(parent),
      title_(new ElidedLabel(title)),
      back_(appBarIconButton(MaterialIcon::arrowBack, QStringLiteral("backButton"),
                             QCoreApplication::translate("AppBar", "Back"))) {
  setObjectName(QStringLiteral("appBar"));
  setAccessibleName(title);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  auto* rowWidget = new QWidget;
  rowWidget->setFixedHeight(56);
  row_ = new QHBoxLayout(rowWidget);
  row_->setContentsMargins(4, 0, 8, 0);
  row_->setSpacing(8);
  // Hidden until `updateBackButton()` finds a page host; a bar being built may have none yet.
  back_->hide();
  connect(back_, &QToolButton::clicked, this, [this] {
    if (PageHost* host = PageHost::of(this)) host->popPageOf(this);
  });
  title_->setObjectName(QStringLiteral("appBarTitle"));
  title_->setMaxLines(1);
  title_->setElide(true);
  title_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  title_->setToolTip(title);
  title_->setAccessibleName(title);
  // `Ignored` lets the layout shrink the label below its text's width, so a long title is elided
  // and does not force the bar wider.
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row_->addWidget(back_);
  row_->addWidget(title_, 1);
  column_->addWidget(rowWidget);
  onThemeChange(this, [this] { applyColors(); });
}

void AppBar::applyColors() {
  const AppColors colors = AppConfig::colors();
  fillBackground(this, colors.appBarBackground);
  applyTextStyle(title_, colors.appBarTextStyle());
}

QToolButton* appBarIconButton(MaterialIcon icon, const QString& objectName,
                              const QString& accessibleName) {
  auto* button = new QToolButton;
  button->setObjectName(objectName);
  button->setAccessibleName(accessibleName);
  button->setToolTip(accessibleName);
  button->setAutoRaise(true);
  button->setFixedSize(40, 40);
  button->setIconSize(QSize(24, 24));
  button->setFocusPolicy(Qt::StrongFocus);
  // The style's own hover and focus panel is opaque and light, which hides the white icon on
  // the bar; a translucent round highlight and a white ring keep both visible.
  button->setStyleSheet(QStringLiteral(
      "QToolButton { border: none; border-radius: 20px; background: transparent; }"
      "QToolButton:hover { background: rgba(255, 255, 255, 40); }"
      "QToolButton:focus { background: rgba(255, 255, 255, 40); border: 2px solid white; }"));
  onThemeChange(button, [button, icon] { button->setIcon(materialIcon(icon, Qt::white, 24)); });
  return button;
}

void AppBar::setTitle(const QString& title) {
  // A name the page gave the label itself is kept.
  if (title_->accessibleName() == title_->text()) title_->setAccessibleName(title);
  // Has to follow the comparison above, which needs the old text: when name and text are both
  // "Visits", the name follows the new title, while a name of "Your visits" stays.
  title_->setText(title);
  title_->setToolTip(title);
  setAccessibleName(title);
}

QString AppBar::title() const { return title_->text(); }

void AppBar::setTitleWidget(QWidget* widget) {
  // The hidden label stays in the row: its index places the new widget, and `title()` still reads
  // its text.
  title_->hide();
  title_->setObjectName(QString());  // the page's own title widget is the bar's title
  row_->insertWidget(row_->indexOf(title_), widget, 1);
}

void AppBar::addActionWidget(QWidget* action) { row_->addWidget(action); }

void AppBar::setBottom(QWidget* bottom) {
  // Null removes the strip: the old widget is deleted once control returns to the event loop, and
  // nothing is added.
  if (bottom_) bottom_->deleteLater();
  bottom_ = bottom;
  if (bottom_) column_->addWidget(bottom_);
}

void AppBar::setAutomaticallyImplyLeading(bool imply) {
  implyLeading_ = imply;
  updateBackButton();
}

void AppBar::showEvent(QShowEvent* event) {
  updateBackButton();
  QWidget::showEvent(event);
}

void AppBar::updateBackButton() {
  PageHost* host = PageHost::of(this);
  const bool show = implyLeading_ && host && host->pageIndexOf(this) > 0;
  back_->setVisible(show);
}
