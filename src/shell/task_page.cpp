/*
 * Runs a page's content task as a coroutine and switches a stacked layout between the loading
 * screen, the content and a failure page. The constructor, retry() and reload() each start run()
 * with an attempt number, and run() ends in showContent() or showError(), which set the state and
 * emit finished(). The state keeps a second run from starting while one is loading.
 */
#include "shell/task_page.h"

#include <QCoreApplication>
#include <QStackedLayout>
#include <chrono>
#include <qcoro/qcorotimer.h>
#include <QVBoxLayout>

#include "services/service_error.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "widgets/app_bar.h"
#include "widgets/failure_view.h"
#include "widgets/loading_screen.h"
#include "widgets/page_actions.h"
#include "widgets/page_host.h"

TaskPage::TaskPage(const QString& loadingMessage, const QString& loadingTitle, ContentTask task,
                   QWidget* parent)
    : QWidget(parent),
      stack_(new QStackedLayout(this)),
      loadingMessage_(loadingMessage),
      loadingTitle_(loadingTitle),
      task_(std::move(task)),
      failureTitle_(loadingTitle) {
  setObjectName(QStringLiteral("taskPage"));
  stack_->setContentsMargins(0, 0, 0, 0);
  stack_->addWidget(new LoadingScreen(loadingMessage_, loadingTitle_));
  setPageAction(this, PageActionKind::reload, [this] { reload(); });
  // The arguments are copied into the coroutine, so the task and its captures outlive a page
  // closed meanwhile, and the QPointer turns null to tell run() so.
  run(QPointer<TaskPage>(this), task_, attempt_);
}

void TaskPage::setFailureText(const QString& title, const QString& sentence) {
  failureTitle_ = title;
  failureSentence_ = sentence;
}

QCoro::Task<void> TaskPage::run(QPointer<TaskPage> page, ContentTask task, int attempt) {
  QWidget* content = nullptr;
  QString detail;
  std::string logLine;
  // Cleared so that a sentence chosen for an earlier failure is not shown for this one.
  if (page) page->shownSentence_.clear();
  try {
    content = co_await task();
    // The content is shown (polished, laid out, measured) on a turn after the one that built
    // it, so neither turn is a long stall.
    if (content) co_await QCoro::sleepFor(std::chrono::milliseconds(0));
  } catch (const std::exception& e) {
    const ServiceError error = serviceErrorOf(e);
    detail = error.shownDetail();
    logLine = kindName(error.kind()) + ": " + error.detail();
    if (page && page->attempt_ == attempt) {
      const QString particular = page->sentenceFor_ ? page->sentenceFor_(e) : QString();
      page->shownSentence_ = particular.isEmpty() ? page->failureSentence_ : particular;
    }
  } catch (...) {
    detail = QCoreApplication::translate("TaskPage", "Unknown error.");
    logLine = "unknown error";
  }
  // A result counts only for the attempt that is still current: after a reload raises attempt_
  // from 0 to 1, a result carrying 0 is dropped. The content has no parent until showContent(), so
  // it must be deleted here.
  if (!page || page->attempt_ != attempt) {  // closed, or a newer try runs
    delete content;
    co_return;
  }
  if (content) {
    page->showContent(content);
  } else {
    if (detail.isEmpty()) detail = QCoreApplication::translate("TaskPage", "No content.");
    // Still empty when the task yielded null or threw something not derived from std::exception.
    if (page->shownSentence_.isEmpty()) page->shownSentence_ = page->failureSentence_;
    // The log keeps the technical line: the sentence is in the language shown.
    clog.error("Page could not be loaded: " + (logLine.empty() ? detail.toStdString() : logLine));
    page->showError(detail);
  }
}

void TaskPage::showContent(QWidget* content) {
  // The old content stays until its replacement exists; after a failed reload content_ still
  // points to it.
  if (content_ && content_ != content) content_->deleteLater();  // a reload's older content
  content_ = content;
  state_ = State::done;
  stack_->addWidget(content);
  stack_->setCurrentWidget(content);
  emit finished();
}

void TaskPage::showError(const QString& detail) {
  error_ = detail;
  state_ = State::failed;
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("pageError"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new AppBar(failureTitle_));
  failureView_ = new FailureView(shownSentence_.isEmpty() ? failureSentence_ : shownSentence_,
                                 detail, QCoreApplication::translate("TaskPage", "Back"));
  column->addWidget(failureView_, 1);
  connect(failureView_, &FailureView::retryRequested, this, &TaskPage::retry);
  connect(failureView_, &FailureView::backRequested, this, [this] {
    // Without a host above this page, Back does nothing.
    if (PageHost* host = PageHost::of(this)) host->popPageOf(this);
  });
  failurePage_ = page;
  stack_->addWidget(page);
  stack_->setCurrentWidget(page);
  // A page that is not visible must not take the keyboard.
  if (isVisible()) failureView_->setFocus(Qt::OtherFocusReason);
  emit finished();
}

void TaskPage::retry() {
  if (state_ != State::failed) return;
  clog.info("Trying again: " + failureSentence_.toStdString());
  // Deleted later because retry() may be running inside a signal of the failure view on this very
  // page. failureView_ is reset by hand, as its QPointer would stay set until then.
  if (failurePage_) failurePage_->deleteLater();
  failureView_ = nullptr;
  error_.clear();
  state_ = State::loading;
  // Index 0 is the loading screen: the constructor adds it first and it is never removed.
  stack_->setCurrentIndex(0);
  run(QPointer<TaskPage>(this), task_, ++attempt_);
}

void TaskPage::reload() {
  if (state_ == State::loading) return;
  if (state_ == State::failed) {
    retry();
    return;
  }
  clog.info("Reloading: " + failureSentence_.toStdString());
  state_ = State::loading;
  stack_->setCurrentIndex(0);
  run(QPointer<TaskPage>(this), task_, ++attempt_);
}
