#include "widgets/page_host.h"

#include <QWidget>

namespace {
PageHost*& rootSlot() {
  static PageHost* slot = nullptr;
  return slot;
}
}  // namespace

PageHost* PageHost::of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    // const_cast: the host is looked up from a const widget but used to change the stack.
    if (auto* host = dynamic_cast<PageHost*>(const_cast<QWidget*>(w))) return host;
  }
  return root();
}

PageHost* PageHost::root() { return rootSlot(); }
void PageHost::setRoot(PageHost* host) { rootSlot() = host; }
