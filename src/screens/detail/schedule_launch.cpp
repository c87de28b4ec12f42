/*
 * Fetches a doctor's schedule in a coroutine and shows it in a page whose stacked layout holds the
 * loading task and, after a failure, an error view in front of it. The constructor calls load(),
 * whose TaskPage awaits getDoctorScheduling() and makes the booking flow from the answer; a failed
 * task hands its error text to showFailure(). Retrying drops both views and calls load() again
 * with the stored doctor and preselection. Success and failure both emit finished(), so a listener
 * has to look at errorView() to tell them apart.
 */
#include "screens/detail/schedule_launch.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

#include "screens/scheduling/provider_scheduling.h"
#include "services/provider_schedule_service.h"
#include "services/service_error.h"
#include "shell/task_page.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "widgets/app_bar.h"
#include "widgets/page_host.h"

// The doctor is taken by value because the coroutine uses it across a suspension, when a caller's
// object might already be gone.
QCoro::Task<ProviderScheduleResponse> getDoctorScheduling(Doctor doctor) {
  const std::string id = doctor.providerId;
  ProviderScheduleResponse response =
      co_await ProviderScheduleService().getProviderSchedule(ProviderScheduleServiceParameters(doctor));
  if (response.schedule) response.schedule->loadMissingLocations(doctor);
  // A 200 without a schedule fails as well, and so does a schedule with another status. An answer
  // with no status at all is reported as status 0.
  if (response.statusCode == 200 && response.schedule) {
    clog.info("Got doctor scheduling for " + id);
    co_return response;
  }
  // An answer without a schedule: the service's own reason, when it gave one (as sent).
  ServiceError error(ServiceErrorKind::status,
                     "Failed to get doctor scheduling for " + id +
                         (response.errorMessage ? " (" + *response.errorMessage + ")" : ""),
                     response.statusCode.value_or(0));
  // The shown text is made when this function is called, so it is translated then. It captures
  // copies because id and response end with the coroutine.
  error.setShownDetail([doctorId = QString::fromStdString(id), reason = response.errorMessage] {
    return reason ? QCoreApplication::translate("ScheduleLaunch",
                                                "Failed to get doctor scheduling for %1 (%2)")
                        .arg(doctorId, QString::fromStdString(*reason))
                  : QCoreApplication::translate("ScheduleLaunch",
                                                "Failed to get doctor scheduling for %1")
                        .arg(doctorId);
  });
  throw error;
}

ScheduleAppointmentPage::ScheduleAppointmentPage(Doctor doctor, QWidget* parent,
                                                 std::optional<SchedulePreselection> preselection)
    : QWidget(parent), doctor_(std::move(doctor)), preselection_(std::move(preselection)) {
  setObjectName(QStringLiteral("ScheduleAppointment"));
  // load() and showFailure() cast layout() back to this type without a check, so the page must
  // keep a QStackedLayout.
  auto* stack = new QStackedLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  load();
}

void ScheduleAppointmentPage::load() {
  auto* stack = static_cast<QStackedLayout*>(layout());
  // Local copies let the task's lambda run without touching the page; the members stay as they are
  // for a retry.
  const Doctor doctor = doctor_;
  const std::optional<SchedulePreselection> preselection = preselection_;
  task_ = new TaskPage(QCoreApplication::translate("ScheduleLaunch", "Loading scheduling information"),
                       QCoreApplication::translate("ScheduleLaunch", "Loading..."),
                       [doctor, preselection]() -> QCoro::Task<QWidget*> {
                         ProviderScheduleResponse response = co_await getDoctorScheduling(doctor);
                         co_return createProviderScheduling(std::move(response), doctor,
                                                            preselection);
                       });
  stack->addWidget(task_);
  stack->setCurrentWidget(task_);
  // The handler keeps the task that it was connected to, since task_ points to another one after
  // retry().
  connect(task_, &TaskPage::finished, this, [this, task = task_] {
    if (task->hasFailed()) {
      showFailure(task->errorText());
    } else {
      emit finished();
    }
  });
}

void ScheduleAppointmentPage::showFailure(const QString& error) {
  auto* stack = static_cast<QStackedLayout*>(layout());
  auto* view = new QWidget;
  view->setObjectName(QStringLiteral("scheduleLoadError"));
  auto* column = new QVBoxLayout(view);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new AppBar(QCoreApplication::translate("ScheduleLaunch", "Schedule an appointment")));
  column->addStretch(1);
  const QString message =
      QCoreApplication::translate("ScheduleLaunch", "The scheduling information for %1 could not be loaded.")
                              .arg(QString::fromStdString(doctor_.wholeName));
  auto* text = new QLabel(message);
  text->setObjectName(QStringLiteral("scheduleErrorText"));
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignCenter);
  text->setAccessibleName(message);
  column->addWidget(text);
  auto* detail = new QLabel(error);
  detail->setObjectName(QStringLiteral("scheduleErrorDetail"));
  // The detail can hold the service's own words, so plain text keeps any markup in them from being
  // rendered.
  detail->setTextFormat(Qt::PlainText);
  detail->setWordWrap(true);
  detail->setAlignment(Qt::AlignCenter);
  detail->setAccessibleName(error);
  column->addWidget(detail);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* retryButton = new QPushButton(QCoreApplication::translate("ScheduleLaunch", "Try again"));
  retryButton->setObjectName(QStringLiteral("scheduleRetry"));
  retryButton->setAccessibleName(QCoreApplication::translate("ScheduleLaunch", "Try again"));
  retryButton->setAccessibleDescription(QCoreApplication::translate("ScheduleLaunch", "Loads the scheduling information again"));
  auto* backButton = new QPushButton(QCoreApplication::translate("ScheduleLaunch", "Back"));
  backButton->setObjectName(QStringLiteral("scheduleBack"));
  backButton->setAccessibleName(QCoreApplication::translate("ScheduleLaunch", "Back"));
  backButton->setAccessibleDescription(QCoreApplication::translate("ScheduleLaunch", "Returns to the provider's details"));
  buttons->addWidget(retryButton);
  buttons->addWidget(backButton);
  buttons->addStretch(1);
  column->addLayout(buttons);
  column->addStretch(2);
  connect(retryButton, &QPushButton::clicked, this, &ScheduleAppointmentPage::retry);
  connect(backButton, &QPushButton::clicked, this, [this] {
    if (PageHost* host = PageHost::of(this)) host->popPageOf(this);
  });
  // The labels are children of the view, so they live as long as the view that the hook is
  // registered for.
  onThemeChange(view, [view, text, detail] {
    const AppColors colors = AppConfig::colors();
    fillBackground(view, colors.screenBackground);
    applyTextStyle(text, colors.bodyTextStyle());
    TextStyle muted = colors.bodyTextStyle();
    muted.color = colors.mutedText;
    muted.size = 12;
    applyTextStyle(detail, muted);
  });
  error_ = view;
  stack->addWidget(view);
  stack->setCurrentWidget(view);
  // A widget in a hidden page can't take the focus, so this follows setCurrentWidget().
  retryButton->setFocus();
  // Emitted last, so that a listener already finds errorView() set.
  emit finished();
}

void ScheduleAppointmentPage::retry() {
  clog.info("Retrying doctor scheduling for " + doctor_.providerId);
  if (error_) {
    // The click that leads here comes from a button inside this view; deleting the view at once
    // would destroy the sender while its signal is still running.
    error_->deleteLater();
    error_ = nullptr;
  }
  if (task_) task_->deleteLater();
  task_ = nullptr;
  load();
}
