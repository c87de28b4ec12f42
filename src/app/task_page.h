#pragma once

// A page whose content comes from a task: the LoadingScreen (message, title) while the
// task runs, then the content it yields, or the task's error as a readable message.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QStackedLayout;

class TaskPage : public QWidget {
  Q_OBJECT
 public:
  // The task yields the content widget (unparented); an exception becomes the page error.
  using ContentTask = std::function<QCoro::Task<QWidget*>()>;

  TaskPage(const QString& loadingMessage, const QString& loadingTitle, ContentTask task,
           QWidget* parent = nullptr);

  bool isLoading() const { return state_ == State::loading; }
  bool hasFailed() const { return state_ == State::failed; }
  QWidget* content() const { return content_; }
  QString errorText() const { return error_; }
  // Runs the task again behind the loading screen (the window's F5 / Ctrl+R); the old
  // content goes once the new one is there. Nothing happens while the task runs.
  void reload();

 signals:
  void finished();

 private:
  enum class State { loading, done, failed };
  static QCoro::Task<void> run(QPointer<TaskPage> page, ContentTask task);
  void showContent(QWidget* content);
  void showError(const QString& error);

  QStackedLayout* stack_;
  ContentTask task_;
  QPointer<QWidget> shown_;  // the content or the error view
  QPointer<QWidget> content_;
  QString error_;
  State state_ = State::loading;
};

// The readable form of a failed page: a title bar and the error text.
class PageErrorView : public QWidget {
  Q_OBJECT
 public:
  explicit PageErrorView(const QString& error, QWidget* parent = nullptr);
};
