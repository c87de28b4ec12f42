/*
 * Keeps page handlers as child objects of the widget that registered them, so Qt deletes each with
 * its owner, and finds them again by searching a page's object tree.
 */
#include "widgets/page_actions.h"

#include <QWidget>

namespace {

class PageActionHolder : public QObject {
 public:
  PageActionHolder(QWidget* owner, PageActionKind kind, std::function<void()> run)
      : QObject(owner), kind(kind), run(std::move(run)) {}
  const PageActionKind kind;
  std::function<void()> run;
};

}  // namespace

// Only direct children of the owner are compared, so a nested widget can register the same kind
// separately.
void setPageAction(QWidget* owner, PageActionKind kind, std::function<void()> run) {
  for (QObject* child : owner->children()) {
    auto* holder = dynamic_cast<PageActionHolder*>(child);
    if (holder && holder->kind == kind) {
      holder->run = std::move(run);
      return;
    }
  }
  new PageActionHolder(owner, kind, std::move(run));
}

std::function<void()> pageAction(QWidget* page, PageActionKind kind) {
  if (!page) return {};
  for (QObject* object : page->findChildren<QObject*>()) {
    auto* holder = dynamic_cast<PageActionHolder*>(object);
    // A holder registered with an empty function is skipped and the search goes on.
    if (!holder || holder->kind != kind || !holder->run) continue;
    auto* owner = static_cast<QWidget*>(holder->parent());
    if (owner == page || owner->isVisibleTo(page)) return holder->run;
  }
  return {};
}
