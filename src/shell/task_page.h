#pragma once

// A page whose content comes from a task: the LoadingScreen (message, title) while the
// task runs, then the content it yields (shown on the turn after the one that built it);
// when the task fails, a plain sentence with the technical detail under it, "Try again"
// (which runs the task again) and "Back".

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

#include "widgets/failure_view.h"

class QStackedLayout;

class TaskPage : public QWidget {
  Q_OBJECT
 public:
  // The task yields the content widget (unparented); an exception is the page's failure.
  using ContentTask = std::function<QCoro::Task<QWidget*>()>;

  TaskPage(const QString& loadingMessage, const QString& loadingTitle, ContentTask task,
           QWidget* parent = nullptr);

  // What the page says when its task fails: the title of its bar and the sentence.
  void setFailureText(const QString& title, const QString& sentence);
  // The sentence for a particular failure (an empty answer keeps the set sentence).
  using FailureSentence = std::function<QString(const std::exception& error)>;
  void setFailureSentence(FailureSentence sentenceFor) { sentenceFor_ = std::move(sentenceFor); }

  bool isLoading() const { return state_ == State::loading; }
  bool hasFailed() const { return state_ == State::failed; }
  QWidget* content() const { return content_; }
  // The technical detail of the failure (empty unless failed).
  QString errorText() const { return error_; }
  FailureView* failureView() const { return failureView_; }
  // Runs the task again behind the loading screen.
  void retry();
  // Runs the task again behind the loading screen (the window's F5 / Ctrl+R); the old
  // content goes once the new one is there. Nothing happens while the task runs.
  void reload();

 signals:
  void finished();

 private:
  enum class State { loading, done, failed };
  static QCoro::Task<void> run(QPointer<TaskPage> page, ContentTask task, int attempt);
  void showContent(QWidget* content);
  void showError(const QString& detail);

  QStackedLayout* stack_;
  QString loadingMessage_;
  QString loadingTitle_;
  ContentTask task_;
  QString failureTitle_;
  QString failureSentence_ = QStringLiteral("This page could not be loaded.");
  FailureSentence sentenceFor_;
  // The sentence of the last failure: the set one or the one for that failure.
  QString shownSentence_;
  QPointer<QWidget> content_;
  QPointer<QWidget> failurePage_;
  QPointer<FailureView> failureView_;
  QString error_;
  State state_ = State::loading;
  int attempt_ = 0;
};
