#pragma once

// The loading page: a title bar with the automatic back button, and centered a circular
// progress indicator in bodyText, a 20 high gap and the message, on screenBackground.

#include <QString>
#include <QWidget>

class QLabel;
class AppBar;

// An indeterminate circular progress indicator (a turning arc).
class CircularProgressIndicator : public QWidget {
  Q_OBJECT
 public:
  explicit CircularProgressIndicator(QWidget* parent = nullptr);
  void setColor(const QColor& color);
  QSize sizeHint() const override { return {36, 36}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QColor color_;
  int angle_ = 0;
  int timer_ = 0;
};

class LoadingScreen : public QWidget {
  Q_OBJECT
 public:
  LoadingScreen(const QString& message, const QString& title, QWidget* parent = nullptr);
  LoadingScreen(const std::string& message, const std::string& title, QWidget* parent = nullptr)
      : LoadingScreen(QString::fromStdString(message), QString::fromStdString(title), parent) {}

  QString message() const;
  QString title() const;

 private:
  void applyColors();
  AppBar* appBar_;
  CircularProgressIndicator* progress_;
  QLabel* message_;
};
