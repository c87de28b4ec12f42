#pragma once

// What a page offers to the window's shortcuts: focusing or opening the search, reloading
// its data, opening the appointment history. A page registers its handlers on the widget
// that owns them; the shortcuts look them up in the pages of the stack.

#include <QObject>
#include <functional>

class QWidget;

enum class PageActionKind { find, reload, history };

// Registers `run` for `kind` on `owner`; it goes away with `owner`. A second registration of
// the same kind on the same owner replaces the first.
void setPageAction(QWidget* owner, PageActionKind kind, std::function<void()> run);

// The handler of `kind` inside `page` whose owner is shown within the page (a hidden tab's
// handler does not count), or an empty function.
std::function<void()> pageAction(QWidget* page, PageActionKind kind);
