#pragma once

// The page stack of the main window. Pages are pushed by name ("PatientDashboard",
// "SearchDetail", "JSONViewer", ...) and popped from the top; the first page (the login
// screen) is never popped.
//
// Every pushed page gets a back control: a page that has no AppBar (widgets/app_bar.h) of
// its own when pushed is shown below an AppBar titled with the page's windowTitle (or its
// name) whose back button pops it. An AppBar inside a page shows the back button by
// itself whenever its page is not the first one.
//
// After every change of the top page (and when a TaskPage's content arrives) the page is
// presented: the window title becomes "{page title} - {the window's own title}" (the page
// title is its visible AppBar's), the focus moves to the page's first named Tab stop unless
// it is on a named control of the page already, and the page title is announced.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <deque>
#include <vector>

#include "widgets/page_host.h"

class QStackedLayout;

class Navigator : public QWidget, public PageHost {
  Q_OBJECT
 public:
  explicit Navigator(QWidget* parent = nullptr);
  ~Navigator() override;

  // The nearest navigator above `screenContext`, or else the main window's.
  static Navigator* of(QWidget* screenContext);
  // The main window's navigator (the fallback of `of`).
  static Navigator* root();
  static void setRoot(Navigator* navigator);

  // Takes ownership of `page` and shows it on top.
  void push(QWidget* page, const QString& name = {});
  // Removes the top page (never the first one). The page is deleted later, so a page may
  // pop itself from one of its own handlers; pages popped together are deleted one per
  // turn of the event loop, so a return past several pages is not one long stall.
  void pop();
  // Pops until the page named `name` is on top (or only the first page is left).
  void popUntil(const QString& name);
  void popToFirst();

  QWidget* top() const;
  // The title the top page shows (its visible AppBar's), empty when it shows none.
  QString topTitle() const;
  QString topName() const;
  QWidget* pageAt(int index) const;
  QString nameAt(int index) const;
  // Index of the page that contains `widget`, -1 when it is in none.
  int indexOfPageContaining(const QWidget* widget) const;
  bool canPop() const { return pageCount() > 1; }

  int pageIndexOf(const QWidget* widget) const override { return indexOfPageContaining(widget); }
  // The number of pages on the stack.
  int pageCount() const override;
  void pushPage(QWidget* page, const QString& name) override { push(page, name); }
  bool popPageOf(const QWidget* widget) override;

 signals:
  // After every push or pop, with the new top page.
  void topChanged(QWidget* top);

 private:
  struct Entry {
    QPointer<QWidget> frame;  // what the stack shows: the page or its wrapper
    QPointer<QWidget> page;   // what the caller pushed
    QString name;
    QPointer<QWidget> focus;  // where the keyboard was when a page was pushed over it
  };
  void removeTop();
  // The page on top again: the keyboard goes back where it was on it.
  void showTopAgain();
  void retireNext();
  void presentTopLater();
  void presentTop();
  bool presentQueued_ = false;
  QStackedLayout* stack_;
  std::vector<Entry> entries_;
  // Popped pages (hidden, off the stack) waiting for their turn to be deleted.
  std::deque<QPointer<QWidget>> retiring_;
};
