/*
 * Shows a loading screen while a coroutine produces the page's content, then swaps in that content
 * or an error view. The constructor and reload both start `run`, which awaits the task and passes
 * the outcome on to one of the two show methods. The loading screen stays at index 0 of the
 * stacked layout, and `shown_` is the widget that last replaced it.
 */
#include "app/task_page.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "style/theme.h"
#include "utilities/app_log.h"
#include "widgets/app_bar.h"
#include "widgets/loading_screen.h"
#include "widgets/page_actions.h"

TaskPage::TaskPage(const QString& loadingMessage, const QString& loadingTitle, ContentTask task,
                   QWidget* parent)
    : QWidget(parent), stack_(new QStackedLayout(this)), task_(std::move(task)) {
  setObjectName(QStringLiteral("taskPage"));
  stack_->setContentsMargins(0, 0, 0, 0);
  stack_->addWidget(new LoadingScreen(loadingMessage, loadingTitle));
  setPageAction(this, PageActionKind::reload, [this] { reload(); });
  run(QPointer<TaskPage>(this), task_);
}

void TaskPage::reload() {
  // Keeps two runs from overlapping; the state leaves loading only when a run delivers its content
  // or error.
  if (state_ == State::loading) return;
  state_ = State::loading;
  stack_->setCurrentIndex(0);
  run(QPointer<TaskPage>(this), task_);
}

// Static, with a guarded page pointer and the task by value, because the coroutine may outlive the
// page: nothing after the await may rely on the page without testing it.
QCoro::Task<void> TaskPage::run(QPointer<TaskPage> page, ContentTask task) {
  QWidget* content = nullptr;
  QString error;
  try {
    content = co_await task();
  } catch (const std::exception& e) {
    error = QString::fromStdString(e.what());
    clog.exceptionError("Error loading page content", e);
  } catch (...) {
    error = QStringLiteral("unknown error");
    clog.error("Error loading page content: unknown error");
  }
  if (!page) {  // the page was closed while its task ran
    // The widget was never added to the layout, so no parent would delete it.
    delete content;
    co_return;
  }
  // A task that yields null without throwing ends in the error view too, with "No content" as its
  // text.
  if (content) {
    page->showContent(content);
  } else {
    page->showError(error.isEmpty() ? QStringLiteral("No content") : error);
  }
}

void TaskPage::showContent(QWidget* content) {
  if (shown_) shown_->deleteLater();
  shown_ = content;
  content_ = content;
  state_ = State::done;
  stack_->addWidget(content);
  stack_->setCurrentWidget(content);
  emit finished();
}

void TaskPage::showError(const QString& error) {
  error_ = error;
  state_ = State::failed;
  auto* view = new PageErrorView(error);
  if (shown_) shown_->deleteLater();
  shown_ = view;
  stack_->addWidget(view);
  stack_->setCurrentWidget(view);
  emit finished();
}

PageErrorView::PageErrorView(const QString& error, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pageError"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new AppBar(QStringLiteral("Error")));
  auto* text = new QLabel(error);
  text->setObjectName(QStringLiteral("pageErrorText"));
  text->setAccessibleName(error);
  text->setWordWrap(true);
  text->setTextFormat(Qt::PlainText);
  text->setAlignment(Qt::AlignCenter);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(text, 1);
  onThemeChange(this, [this, text] {
    const AppColors colors = AppConfig::colors();
    fillBackground(this, colors.screenBackground);
    applyTextStyle(text, colors.bodyTextStyle());
  });
}
