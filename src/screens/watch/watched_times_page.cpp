/*
 * Shows the watches held by the shared watcher as a column of cards, each with buttons that act on
 * its watch. The page keeps no copy of the data: refresh empties the column and builds it anew
 * from the watcher. Its buttons just call the watcher with the key of their watch, and the page
 * catches up when the watcher signals a change. A change of theme or of the notifier's
 * availability leads to the same rebuild.
 */
#include "screens/watch/watched_times_page.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "shell/navigator.h"
#include "services/earlier_time_watcher.h"
#include "style/fonts.h"
#include "style/language.h"
#include "style/theme.h"
#include "utilities/extensions.h"
#include "widgets/app_bar.h"
#include "widgets/flow_layout.h"

namespace {

// Plain text is forced because QLabel would otherwise guess the format and might render a name
// containing markup as rich text. The object name is left unset when none is given.
QLabel* text(const QString& value, const TextStyle& style, const QString& name = {}) {
  auto* label = new QLabel(value);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAccessibleName(value);
  if (!name.isEmpty()) label->setObjectName(name);
  applyTextStyle(label, style);
  return label;
}

// The visible label doubles as the accessible name, while the description tells a screen reader
// what pressing does. The caller connects the click and puts the button in a layout, which gives
// it a parent.
QPushButton* button(const QString& label, const QString& name, const QString& description) {
  auto* b = new QPushButton(label);
  b->setObjectName(name);
  b->setAccessibleName(label);
  b->setAccessibleDescription(description);
  b->setFont(robotoFont(12, 800));
  b->setMinimumHeight(28);
  b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                  " border-radius: 4px; padding: 0 12px; }"
                                  "QPushButton:focus { border: 2px solid %2; }")
                       .arg(cssColor(AppConfig::colors().actionButtonBackground),
                            cssColor(AppConfig::colors().bodyText)));
  return b;
}

}  // namespace

// Sets up the parts that last as long as the page: the bar, the notice and the scroll area. The
// cards come and go inside rows_, so a rebuild does not touch the rest.
WatchedTimesPage::WatchedTimesPage(QWidget* parent) : QWidget(parent) {
  setObjectName(pageName);
  setWindowTitle(QCoreApplication::translate("WatchedTimesPage", "Watched times"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(new AppBar(QCoreApplication::translate("WatchedTimesPage", "Watched times")));
  auto* body = new QWidget;
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(15, 10, 15, 10);
  unavailable_ = new QLabel;
  unavailable_->setObjectName(QStringLiteral("notificationsUnavailable"));
  unavailable_->setWordWrap(true);
  unavailable_->setText(QCoreApplication::translate(
      "WatchedTimesPage",
      "Notifications are not available on this desktop. Your watches are kept, and an "
      "earlier time that opens is shown here."));
  unavailable_->setAccessibleName(unavailable_->text());
  // Hidden until refresh has asked the notifier, which shows or hides it again on each rebuild.
  unavailable_->setVisible(false);
  bodyLayout->addWidget(unavailable_);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the scroll area fit rows_ to the width of the viewport, so long labels wrap and the card
  // buttons can flow onto another line.
  scroll->setWidgetResizable(true);
  rows_ = new QWidget;
  list_ = new QVBoxLayout(rows_);
  list_->setContentsMargins(0, 0, 0, 0);
  list_->setSpacing(10);
  scroll->setWidget(rows_);
  bodyLayout->addWidget(scroll, 1);
  layout->addWidget(body, 1);

  EarlierTimeWatcher& watcher = EarlierTimeWatcher::instance();
  // The page is the receiver in both connections, so Qt drops them when it is destroyed and the
  // longer-lived watcher cannot call into a deleted page.
  connect(&watcher, &EarlierTimeWatcher::watchesChanged, this, &WatchedTimesPage::refresh);
  connect(&watcher.notifier(), &DesktopNotifier::availabilityChanged, this,
          &WatchedTimesPage::refresh);
  // Cards take their colours and text styles when they are built, so recolouring the backgrounds
  // is not enough. The refresh at the end replaces the cards with ones in the new theme.
  onThemeChange(this, [this, scroll] {
    const AppColors colors = AppConfig::colors();
    fillBackground(this, colors.screenBackground);
    fillBackground(rows_, colors.screenBackground);
    fillBackground(scroll->viewport(), colors.screenBackground);
    TextStyle notice = colors.bodyTextStyle();
    notice.size = 13;
    notice.weight = 700;
    notice.color = NamedColors::red500;
    applyTextStyle(unavailable_, notice);
    refresh();
  });
  // Fills the list now, since the watcher may already hold watches and need not signal a change
  // after the page opens.
  refresh();
}

// Builds the card for one watch as a snapshot of its state; a card is not updated later but
// replaced by the next refresh. A missing doctor or visit type name is replaced by its id, so the
// card still tells which watch it is.
QWidget* WatchedTimesPage::row(const WatchView& view) {
  const AppColors colors = AppConfig::colors();
  // The click handlers copy this key instead of referring to the view, which belongs to a local
  // list in refresh and is gone by the time a button is pressed.
  const std::string key = view.watch.key();
  const QString doctor = view.doctorName.empty()
                             ? QCoreApplication::translate("WatchedTimesPage", "Provider %1").arg(QString::fromStdString(view.watch.providerId))
                             : QString::fromStdString(view.doctorName);
  const QString visitType = view.visitTypeName.empty()
                                ? QCoreApplication::translate("WatchedTimesPage", "Visit type %1").arg(QString::fromStdString(view.watch.epicVisitTypeId))
                                : QString::fromStdString(view.visitTypeName);
  const QString before =
      QString::fromStdString(toSchedulingFormat(toPST(view.watch.earlierThan), displayLanguage()));
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("watchRow"));
  card->setFrameShape(QFrame::StyledPanel);
  // The three values are filled in by one arg call, so a percent sign and digit inside a name are
  // not taken for a placeholder, as could happen with chained calls.
  card->setAccessibleName(QCoreApplication::translate("WatchedTimesPage", "%1, %2, earlier than %3").arg(doctor, visitType, before));
  fillBackground(card, colors.cardBackground);
  auto* column = new QVBoxLayout(card);
  TextStyle bold = colors.cardTextStyle();
  bold.weight = 700;
  bold.size = 14;
  TextStyle plain = colors.cardTextStyle();
  plain.size = 12;
  column->addWidget(text(doctor, bold, QStringLiteral("watchDoctor")));
  column->addWidget(text(visitType, plain, QStringLiteral("watchVisitType")));
  column->addWidget(text(QCoreApplication::translate("WatchedTimesPage", "Earlier than %1").arg(before), plain,
                         QStringLiteral("watchEarlierThan")));
  EarlierTimeWatcher& watcher = EarlierTimeWatcher::instance();
  // The buttons wrap onto a second line where the row is narrower than all of them.
  auto* buttonRow = new QWidget;
  QSizePolicy wraps(QSizePolicy::Preferred, QSizePolicy::Preferred);
  wraps.setHeightForWidth(true);
  buttonRow->setSizePolicy(wraps);
  auto* buttons = new FlowLayout(buttonRow, 6);
  // The found time and the failure note below are independent. A watch that found a time and then
  // failed its last look shows both, with Book, Try again and Stop watching in that order.
  if (view.found) {
    const QString found =
        QString::fromStdString(toSchedulingFormat(toPST(view.found->utc), displayLanguage()));
    TextStyle highlight = bold;
    highlight.size = 13;
    column->addWidget(text(QCoreApplication::translate("WatchedTimesPage", "Earlier time open: %1").arg(found), highlight,
                           QStringLiteral("watchFound")));
    auto* book = button(QCoreApplication::translate("WatchedTimesPage", "Book"), QStringLiteral("watchBook"),
                        QCoreApplication::translate("WatchedTimesPage", "Opens the scheduling page with %1 chosen").arg(found));
    connect(book, &QPushButton::clicked, this, [key] { EarlierTimeWatcher::instance().requestBooking(key); });
    buttons->addWidget(book);
  }
  // Asked of the watcher by key, because the view is not where this card gets its failure count.
  // The retry button exists only while that count is above zero.
  if (watcher.failures(key) > 0) {
    column->addWidget(text(QCoreApplication::translate("WatchedTimesPage", "The last look at this schedule failed; it is tried again later."),
                           plain, QStringLiteral("watchFailed")));
    auto* retry = button(QCoreApplication::translate("WatchedTimesPage", "Try again"), QStringLiteral("watchRetry"),
                         QCoreApplication::translate("WatchedTimesPage", "Looks at the schedule now"));
    connect(retry, &QPushButton::clicked, this, [key] { EarlierTimeWatcher::instance().checkNow(key); });
    buttons->addWidget(retry);
  }
  auto* stop = button(QCoreApplication::translate("WatchedTimesPage", "Stop watching"), QStringLiteral("stopWatching"),
                      QCoreApplication::translate("WatchedTimesPage", "Stops watching %1, %2").arg(doctor, visitType));
  // The card is not removed here. It goes when the watcher reports the change and refresh runs,
  // which keeps the page in step with what the watcher really holds.
  connect(stop, &QPushButton::clicked, this, [key] { EarlierTimeWatcher::instance().removeWatch(key); });
  buttons->addWidget(stop);
  column->addWidget(buttonRow);
  return card;
}

// Can be called at any time and as often as needed, because it starts from an empty column. The
// notice about notifications is brought up to date in the same pass.
void WatchedTimesPage::refresh() {
  EarlierTimeWatcher& watcher = EarlierTimeWatcher::instance();
  unavailable_->setVisible(watcher.notifier().availability() ==
                           DesktopNotifier::Availability::unavailable);
  // Keyboard focus stays on the list when the button that had it goes.
  const bool hadFocus = rows_->isAncestorOf(focusWidget());
  // Takes items from the front until the layout is empty, including the stretch at the end, which
  // has no widget. Widgets go through deleteLater because this may run inside the click of a
  // button on one of these cards, and deleting the sender there could crash. The layout gives up
  // ownership of a taken item, so the item itself is deleted by hand.
  while (QLayoutItem* item = list_->takeAt(0)) {
    if (item->widget()) item->widget()->deleteLater();
    delete item;
  }
  const std::vector<WatchView> views = watcher.watches();
  // An empty list gets a hint on how to start a watch, in place of cards.
  if (views.empty()) {
    TextStyle style = AppConfig::colors().bodyTextStyle();
    style.size = 13;
    list_->addWidget(text(QCoreApplication::translate(
                              "WatchedTimesPage",
                              "You are not watching any times. Choose \"Notify me of an earlier "
                              "time\" on a scheduling page, or \"Watch for an earlier time\" under "
                              "\"Manage Appointment\"."),
                          style, QStringLiteral("noWatches")));
  }
  for (const WatchView& view : views) list_->addWidget(row(view));
  // Takes up the spare height so a few cards stay at the top instead of spreading out. It is added
  // on each rebuild because the loop above removed the last one.
  list_->addStretch(1);
  if (hadFocus) {
    if (auto* first = rows_->findChild<QPushButton*>()) first->setFocus(Qt::OtherFocusReason);
  }
}

// Returns null when the screen has no navigator. That is checked before the page is created, so no
// page is left behind without an owner.
WatchedTimesPage* launchWatchedTimes(QWidget* screenContext) {
  Navigator* navigator = Navigator::of(screenContext);
  if (!navigator) return nullptr;
  auto* page = new WatchedTimesPage;
  navigator->push(page, WatchedTimesPage::pageName);
  return page;
}
