#include "shell/navigator.h"

#include <QAccessible>
#include <QApplication>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "utilities/app_log.h"
#include "shell/task_page.h"
#include "widgets/announcement.h"
#include "widgets/app_bar.h"

namespace {
QPointer<Navigator>& rootSlot() {
  static QPointer<Navigator> slot;
  return slot;
}

bool hasSpokenName(QWidget* widget) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  return iface && !iface->text(QAccessible::Name).trimmed().isEmpty();
}

bool isTabStop(QWidget* widget) {
  return (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled();
}

// The page's first Tab stop that a reader can name, in the window's focus chain.
QWidget* firstNamedTabStop(QWidget* frame) {
  QWidget* start = frame->window();
  for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
    if (frame->isAncestorOf(w) && isTabStop(w) && hasSpokenName(w)) return w;
  }
  return nullptr;
}

QString titleShownIn(QWidget* frame) {
  for (AppBar* bar : frame->findChildren<AppBar*>()) {
    if (bar->isVisibleTo(frame) && !bar->accessibleName().trimmed().isEmpty()) {
      return bar->accessibleName().trimmed();
    }
  }
  return {};
}
}  // namespace

Navigator::Navigator(QWidget* parent) : QWidget(parent), stack_(new QStackedLayout(this)) {
  setObjectName(QStringLiteral("navigator"));
  stack_->setContentsMargins(0, 0, 0, 0);
}

Navigator::~Navigator() {
  // The slot above clears itself; PageHost's root is reset here, unless another navigator has been
  // registered since.
  if (PageHost::root() == this) PageHost::setRoot(nullptr);
}

Navigator* Navigator::of(QWidget* screenContext) {
  for (QWidget* w = screenContext; w; w = w->parentWidget()) {
    if (auto* navigator = qobject_cast<Navigator*>(w)) return navigator;
  }
  return root();
}

Navigator* Navigator::root() { return rootSlot().data(); }
void Navigator::setRoot(Navigator* navigator) {
  rootSlot() = navigator;
  PageHost::setRoot(navigator);
}

bool Navigator::popPageOf(const QWidget* widget) {
  // On an empty stack the index and pageCount() - 1 are both -1 and would match, hence the
  // separate test.
  if (entries_.empty() || indexOfPageContaining(widget) != pageCount() - 1) return false;
  pop();
  return true;
}

void Navigator::push(QWidget* page, const QString& name) {
  if (!page) return;
  QWidget* frame = page;
  if (!page->findChild<AppBar*>() && !qobject_cast<AppBar*>(page) && !entries_.empty()) {
    const QString title = page->windowTitle().isEmpty() ? name : page->windowTitle();
    frame = new QWidget;
    frame->setObjectName(QStringLiteral("pageFrame"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppBar(title, frame));
    layout->addWidget(page, 1);
  }
  if (!name.isEmpty()) page->setProperty("pageName", name);
  if (!entries_.empty()) {
    QWidget* focus = window() ? window()->focusWidget() : nullptr;
    Entry& below = entries_.back();
    below.focus = below.frame && focus && below.frame->isAncestorOf(focus) ? focus : nullptr;
  }
  entries_.push_back(Entry{frame, page, name, nullptr});
  stack_->addWidget(frame);
  stack_->setCurrentWidget(frame);
  clog.debug("push page " + name.toStdString() + " depth " + std::to_string(entries_.size()));
  // The page's content, where a task yields it, is presented when it arrives.
  QList<TaskPage*> tasks = page->findChildren<TaskPage*>();
  if (auto* task = qobject_cast<TaskPage*>(page)) tasks.prepend(task);
  QPointer<QWidget> pushed(page);
  for (TaskPage* task : tasks) {
    connect(task, &TaskPage::finished, this, [this, pushed] {
      if (pushed && top() == pushed) presentTopLater();
    });
  }
  emit topChanged(page);
  presentTopLater();
}

void Navigator::removeTop() {
  Entry entry = entries_.back();
  entries_.pop_back();
  if (!entry.frame) return;
  stack_->removeWidget(entry.frame);
  entry.frame->hide();
  retiring_.push_back(entry.frame);
  if (retiring_.size() == 1) retireNext();
}

void Navigator::retireNext() {
  // A timer, not a posted event: the deletions of one pop would run in one batch of posted
  // events. Each is still a deleteLater, so no page goes while one of its handlers runs.
  QTimer::singleShot(0, this, [this] {
    while (!retiring_.empty() && !retiring_.front()) retiring_.pop_front();
    if (retiring_.empty()) return;
    retiring_.front()->deleteLater();
    retiring_.pop_front();
    if (!retiring_.empty()) retireNext();
  });
}

void Navigator::pop() {
  if (entries_.size() <= 1) return;
  removeTop();
  showTopAgain();
}

void Navigator::popUntil(const QString& name) {
  bool popped = false;
  while (entries_.size() > 1 && entries_.back().name != name) {
    removeTop();
    popped = true;
  }
  if (!popped) return;
  showTopAgain();
}

void Navigator::popToFirst() {
  if (entries_.size() <= 1) return;
  while (entries_.size() > 1) removeTop();
  showTopAgain();
}

void Navigator::showTopAgain() {
  Entry& entry = entries_.back();
  if (QWidget* frame = entry.frame) {
    stack_->setCurrentWidget(frame);
    // The first page starts afresh (the login screen's own start after a logout).
    if (entries_.size() > 1 && entry.focus && entry.focus->isVisible() &&
        entry.focus->isEnabled()) {
      entry.focus->setFocus(Qt::OtherFocusReason);
    }
  }
  emit topChanged(top());
  presentTopLater();
}

void Navigator::presentTopLater() {
  if (presentQueued_) return;
  presentQueued_ = true;
  // After the turn that changed the page: the page's own start focus is set by then.
  QTimer::singleShot(0, this, [this] {
    presentQueued_ = false;
    presentTop();
  });
}

QString Navigator::topTitle() const {
  if (entries_.empty() || !entries_.back().frame) return {};
  return titleShownIn(entries_.back().frame);
}

void Navigator::presentTop() {
  if (entries_.empty()) return;
  QWidget* frame = entries_.back().frame;
  if (!frame) return;
  QWidget* shell = window();
  if (shell && shell != this) {
    QVariant base = shell->property("baseWindowTitle");
    if (!base.isValid()) {
      base = shell->windowTitle();
      shell->setProperty("baseWindowTitle", base);
    }
    const QString baseTitle = base.toString();
    const QString title = topTitle();
    QString full = baseTitle;
    if (!title.isEmpty() && title != baseTitle) {
      full = baseTitle.isEmpty() ? title : title + QStringLiteral(" - ") + baseTitle;
    }
    if (shell->windowTitle() != full) shell->setWindowTitle(full);
  }
  if (!frame->isVisible()) return;
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus->window() != frame->window()) return;  // a dialog has it
  // A window not yet active keeps the focus its page set without reporting it.
  if (!focus) focus = frame->window()->focusWidget();
  const bool named =
      focus && frame->isAncestorOf(focus) && focus->isVisible() && hasSpokenName(focus);
  if (!named) {
    if (QWidget* first = firstNamedTabStop(frame)) first->setFocus(Qt::TabFocusReason);
  }
  // Qt 6.4 neither raises a window's name change nor gives the reader the new name with it,
  // so the title is announced; after the focus change, which would cut it short. A page
  // still loading speaks when its content is there.
  QList<TaskPage*> tasks = frame->findChildren<TaskPage*>();
  if (auto* task = qobject_cast<TaskPage*>(entries_.back().page.data())) tasks.prepend(task);
  for (const TaskPage* task : tasks) {
    if (task->isLoading() && (task == frame || task->isVisibleTo(frame))) return;
  }
  announce(frame, topTitle());
}

QWidget* Navigator::top() const { return entries_.empty() ? nullptr : entries_.back().page.data(); }
int Navigator::pageCount() const { return static_cast<int>(entries_.size()); }
QString Navigator::topName() const { return entries_.empty() ? QString() : entries_.back().name; }

QWidget* Navigator::pageAt(int index) const {
  if (index < 0 || index >= pageCount()) return nullptr;
  return entries_[static_cast<std::size_t>(index)].page.data();
}

QString Navigator::nameAt(int index) const {
  if (index < 0 || index >= pageCount()) return {};
  return entries_[static_cast<std::size_t>(index)].name;
}

int Navigator::indexOfPageContaining(const QWidget* widget) const {
  for (int i = 0; i < pageCount(); ++i) {
    // Frames are compared rather than pages, so the AppBar of a wrapper counts as part of its
    // page.
    const QWidget* frame = entries_[static_cast<std::size_t>(i)].frame.data();
    if (!frame) continue;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
      if (w == frame) return i;
    }
  }
  return -1;
}
