#include "screens/appointments/patient_appointments_view.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/navigation.h"
#include "app/navigator.h"
#include "app/offline_copy.h"
#include "app/task_page.h"
#include "screens/appointments/followup_handling.h"
#include "services/patient_service.h"
#include "services/web_context.h"
#include "style/fonts.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "widgets/app_bar.h"
#include "widgets/appointment_card.h"
#include "widgets/elided_label.h"
#include "widgets/multi_item_view.h"
#include "widgets/offline_banner.h"
#include "widgets/tap_area.h"

namespace {

Patient contextPatientWith(PatientAppointments appointments) {
  Patient patient = webContext().patient();
  patient.appointments = std::move(appointments);
  return patient;
}

// "Appointment History for {wholeName}" with the close button that returns to the dashboard.
AppBar* historyAppBar(const std::string& wholeName, QWidget* screen) {
  auto* bar = new AppBar(QString::fromStdString("Appointment History for " + wholeName));
  if (auto* title = bar->findChild<QLabel*>(QStringLiteral("appBarTitle"))) {
    title->setAccessibleName(QStringLiteral("Provider Search by Lorvath"));
    title->setAccessibleDescription(title->text());
    onThemeChange(title, [title] {
      TextStyle style = AppConfig::colors().appBarTextStyle();
      style.size = 20;
      applyTextStyle(title, style);
    });
  }
  QToolButton* close =
      appBarIconButton(MaterialIcon::close, QStringLiteral("closeButton"), QStringLiteral("Close"));
  close->setAccessibleDescription(QStringLiteral("Returns to the dashboard"));
  QObject::connect(close, &QToolButton::clicked, screen, [screen] { returnToDashboard(screen); });
  bar->addActionWidget(close);
  return bar;
}

}  // namespace

QWidget* appointmentItems(const AppointmentHistoryModel& model, const std::string& originLabel,
                          std::optional<AppointmentCardSize> cardSize, double windowWidth) {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (int row = 0; row < model.rowCount(); ++row) {
    switch (model.kindAt(row)) {
      case AppointmentHistoryModel::ItemKind::heading: {
        auto* heading = new ElidedLabel(model.index(row).data().toString());
        heading->setObjectName(QStringLiteral("groupHeading"));
        heading->setAccessibleName(heading->text());
        heading->setContentsMargins(0, 8, 0, 0);
        onThemeChange(heading, [heading] {
          const AppColors colors = AppConfig::colors();
          heading->setFont(fontFor(TextStyle{colors.bodyText, ThemeSizes::bodyMedium, 700,
                                             false, "", false}));
          heading->setColor(toQColor(colors.bodyText));
        });
        // An undated group keeps its (empty) heading line.
        heading->setMinimumHeight(8 + heading->fontMetrics().height());
        layout->addWidget(heading);
        break;
      }
      case AppointmentHistoryModel::ItemKind::appointment: {
        auto* card = new AppointmentCard(model.appointmentAt(row), originLabel, cardSize,
                                         windowWidth);
        connectAppointmentCard(card);
        if (webContext().isShowingOfflineCopy()) {
          // The doctor's and the location's details are loaded from the service.
          for (TapArea* link : card->doctorLinks()) disableForOfflineCopy(link);
          for (TapArea* link : card->locationLinks()) disableForOfflineCopy(link);
        }
        layout->addWidget(card);
        break;
      }
      case AppointmentHistoryModel::ItemKind::gap: {
        auto* gap = new QWidget;
        gap->setObjectName(QStringLiteral("gap"));
        gap->setFixedHeight(AppointmentHistoryModel::gapHeight);
        layout->addWidget(gap);
        break;
      }
    }
  }
  return column;
}

PatientAppointmentsView::PatientAppointmentsView(PatientAppointments appointments,
                                                 QWidget* parent)
    : PatientBodyScreen(contextPatientWith(std::move(appointments)), "Appointment History ",
                        {"body.patient.appointments"}, parent) {
  setObjectName(PageNames::patientAppointments);
  setUp(historyAppBar(patient().name ? patient().name->wholeName.value_or("") : "", this));
  if (webContext().isShowingOfflineCopy()) setBanner(createOfflineBanner(this));
}

std::vector<QWidget*> PatientAppointmentsView::buildSections(bool offstage) {
  model_.setAppointments(patient().appointments.appointments);
  std::vector<QWidget*> sections;
  QWidget* items = appointmentItems(model_, "Appointment History", std::nullopt, windowWidth());
  items->setObjectName(QStringLiteral("body.patient.appointments"));
  sections.push_back(new MultiViewOffstage(items, "body.patient.appointments",
                                           patient().hasAppointments(), offstage, true,
                                           MultiItemViewType::sliverList));
  if (!offstage && bodyHeights().bottomPadding) {
    auto* filler = new QWidget;
    filler->setObjectName(QStringLiteral("body.padding"));
    filler->setFixedHeight(static_cast<int>(*bodyHeights().bottomPadding));
    sections.push_back(filler);
  }
  return sections;
}

void openAppointmentHistory(QWidget* screenContext) {
  Navigator* navigator = Navigator::of(screenContext);
  if (!navigator) throw std::runtime_error("No page stack for this screen");
  if (webContext().isShowingOfflineCopy()) {
    // The offline copy's own appointments; nothing is asked of the service.
    navigator->push(new PatientAppointmentsView(webContext().patient().appointments),
                    PageNames::patientAppointments);
    return;
  }
  auto* page = new TaskPage(
      QStringLiteral("Loading your appointment history"), QStringLiteral("Loading..."),
      []() -> QCoro::Task<QWidget*> {
        PatientAppointments appointments = co_await PatientService().getPatientAppointments();
        co_return new PatientAppointmentsView(std::move(appointments));
      });
  navigator->push(page, PageNames::patientAppointments);
}
