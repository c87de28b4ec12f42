#pragma once

// The strip above a screen that shows the offline copy: "Offline copy from {day, time}:
// appointments may have changed" and "Try again". It stays in view (outside the scrolling
// body) and reports the button by a signal.

#include <QWidget>

#include "utilities/date_time.h"

class QLabel;
class QPushButton;

class OfflineBanner : public QWidget {
  Q_OBJECT
 public:
  explicit OfflineBanner(const DateTime& fetchedAt, QWidget* parent = nullptr);

  // "Offline copy from Tuesday, March 11, 9:05 AM: appointments may have changed"
  static QString textFor(const DateTime& fetchedAt);
  // The tooltip of every action that needs the service while the offline copy is shown.
  static QString needsServiceText();

  QLabel* message() const { return message_; }
  QPushButton* tryAgainButton() const { return tryAgain_; }
  // While a sign-in runs: the button is disabled and says so.
  void setTrying(bool trying);

 signals:
  void tryAgainRequested();

 protected:
  // Shown, the banner's sentence is announced: the page's data is an old copy.
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* message_;
  QPushButton* tryAgain_;
};

// Disables `action` while the offline copy is shown, saying why in its tooltip and its
// accessible description.
void disableForOfflineCopy(QWidget* action);
