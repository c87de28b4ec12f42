#pragma once

// "Watched times" (side menu of the dashboard): each earlier-time watch of the signed-in
// patient with its doctor, visit type and "earlier than" date, the earlier time found (with
// "Book"), and "Stop watching". When no notification service answers on the session bus
// the page says so once; the watches go on.

#include <QWidget>

class QLabel;
struct WatchView;
class QVBoxLayout;

class WatchedTimesPage : public QWidget {
  Q_OBJECT
 public:
  static inline const QString pageName = QStringLiteral("WatchedTimes");

  explicit WatchedTimesPage(QWidget* parent = nullptr);
  // Rebuilds the list from the watcher.
  void refresh();
  QLabel* unavailableNotice() const { return unavailable_; }

 private:
  QWidget* row(const WatchView& view);
  QVBoxLayout* list_ = nullptr;
  QLabel* unavailable_ = nullptr;
  QWidget* rows_ = nullptr;
};

// Pushes the page on the page stack of `screenContext`.
WatchedTimesPage* launchWatchedTimes(QWidget* screenContext);
