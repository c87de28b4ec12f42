/*
 * Shows a patient's appointment history as a page and provides pieces for lists of appointment
 * cards. The view places the given appointments in a copy of the context's patient, and
 * buildSections passes them through model_ to an AppointmentHistoryList, once for measuring and
 * once for the real pass. appointmentItems is the eager counterpart: it walks the same kinds of
 * rows but makes every card at once, and can reuse cards held in a KeptWidgets under
 * appointmentCardKey.
 */
#include "screens/appointments/patient_appointments_view.h"

#include <QCoreApplication>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "screens/appointments/appointment_history_list.h"
#include "screens/appointments/followup_handling.h"
#include "services/web_context.h"
#include "shell/router.h"
#include "style/fonts.h"
#include "style/language.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "widgets/app_bar.h"
#include "widgets/appointment_card.h"
#include "widgets/elided_label.h"
#include "widgets/kept_widgets.h"
#include "widgets/multi_item_view.h"
#include "widgets/page_host.h"
#include "widgets/small_components.h"
#include "widgets/offline_banner.h"

namespace {

Patient contextPatientWith(PatientAppointments appointments) {
  // This is a copy, so the context's own patient keeps the appointments it had.
  Patient patient = webContext().patient();
  patient.appointments = std::move(appointments);
  return patient;
}

// "Appointment History for {wholeName}" with the close button that returns to the dashboard.
AppBar* historyAppBar(const std::string& wholeName, QWidget* screen) {
  auto* bar = new AppBar(QCoreApplication::translate("PatientAppointmentsView", "Appointment History for %1")
                             .arg(QString::fromStdString(wholeName)));
  if (auto* title = bar->findChild<ElidedLabel*>(QStringLiteral("appBarTitle"))) {
    title->setAccessibleName(QCoreApplication::translate("PatientAppointmentsView", "Provider Search by Lorvath"));
    // The accessible name above is a fixed text, so the visible title is handed to assistive tools
    // as the description.
    title->setAccessibleDescription(title->text());
    onThemeChange(title, [title] {
      TextStyle style = AppConfig::colors().appBarTextStyle();
      // The size is set again on each theme change, because the style is fetched anew and brings
      // its own size.
      style.size = 20;
      applyTextStyle(title, style);
    });
  }
  QToolButton* close =
      appBarIconButton(MaterialIcon::close, QStringLiteral("closeButton"), QStringLiteral("Close"));
  close->setAccessibleDescription(QCoreApplication::translate("PatientAppointmentsView", "Returns to the dashboard"));
  // With the screen as context the connection ends when it is destroyed, so the captured pointer
  // is not used after that.
  QObject::connect(close, &QToolButton::clicked, screen, [screen] { returnToDashboard(screen); });
  bar->addActionWidget(close);
  return bar;
}

}  // namespace

std::string appointmentCardKey(const PatientAppointment& appointment, const std::string& originLabel,
                               std::optional<AppointmentCardSize> cardSize, double windowWidth) {
  // The booking fields leave out the doctor and the location the card also shows; the
  // placement in time ("Today", "Recent", ...) and the past decide its title and actions.
  const bool past = appointment.hasPassedAt(DateTime::now());
  // Whatever alters a card's look or behaviour has to be part of this key, or a stale card is
  // reused. An appointment whose time passes between two builds goes from "|coming" to "|past" and
  // so gets a new card. The width is cut to whole pixels, so 1280.2 and 1280.9 share a key.
  return appointment.toJson().dump() + '|' + appointment.doctor.toJson().dump() + '|' +
         appointment.location.toJson().dump() + '|' + originLabel + '|' +
         (cardSize ? toString(*cardSize) : std::string("by width")) + '|' +
         std::to_string(static_cast<int>(windowWidth)) + '|' +
         std::to_string(appointment.whenSort()) + (past ? "|past" : "|coming") +
         (webContext().isShowingOfflineCopy() ? "|offline" : "|live") + '|' +
         languageCode(displayLanguage());  // its texts are in the language shown
}

QWidget* withUnreadNotice(QWidget* items) {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(unreadRecordsNotice(
      QCoreApplication::translate("PatientAppointmentsView", "Some appointments could not be read.")));
  // The layout makes the column the parent of the items, so the caller goes on with the returned
  // column alone.
  layout->addWidget(items);
  return column;
}

AppointmentCard* newAppointmentCard(const PatientAppointment& appointment,
                                    const std::string& originLabel,
                                    std::optional<AppointmentCardSize> cardSize, double windowWidth,
                                    QWidget* parent) {
  auto* card = new AppointmentCard(appointment, originLabel, cardSize, windowWidth, parent);
  // Wired once, at creation. A card reused from KeptWidgets must not be connected again, or one
  // click would act twice.
  connectAppointmentCard(card);
  return card;
}

QWidget* appointmentItems(const AppointmentHistoryModel& model, const std::string& originLabel,
                          std::optional<AppointmentCardSize> cardSize, double windowWidth,
                          KeptWidgets* kept) {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (int row = 0; row < model.rowCount(); ++row) {
    switch (model.kindAt(row)) {
      case AppointmentHistoryModel::ItemKind::heading:
        layout->addWidget(appointmentGroupHeading(
            whenText(model.index(row).data().toString().toStdString())));
        break;
      case AppointmentHistoryModel::ItemKind::appointment: {
        const PatientAppointment& appointment = model.appointmentAt(row);
        // Captures the loop's locals by reference, so it must be called before this case ends and
        // not be stored.
        const auto build = [&] {
          return newAppointmentCard(appointment, originLabel, cardSize, windowWidth);
        };
        // Without a KeptWidgets every call makes new cards, and the key is not even computed.
        layout->addWidget(
            kept ? kept->take<AppointmentCard>(
                       appointmentCardKey(appointment, originLabel, cardSize, windowWidth), build)
                 : build());
        break;
      }
      case AppointmentHistoryModel::ItemKind::gap:
        layout->addWidget(appointmentGroupGap());
        break;
    }
  }
  return column;
}

PatientAppointmentsView::PatientAppointmentsView(PatientAppointments appointments,
                                                 QWidget* parent)
    : PatientBodyScreen(contextPatientWith(std::move(appointments)), "Appointment History ",
                        {"body.patient.appointments"}, parent) {
  setObjectName(PageNames::patientAppointments);
  // The base class already holds the patient by now, so patient() can be read. A missing name
  // leaves the title with an empty one.
  setUp(historyAppBar(patient().name ? patient().name->wholeName.value_or("") : "", this));
  if (webContext().isShowingOfflineCopy()) setBanner(createOfflineBanner(this));
}

// Makes new widgets from the current patient on each call and leaves their ownership to the
// caller. With offstage set, the list inside builds no cards and the result has one section;
// otherwise the filler follows as a second.
std::vector<QWidget*> PatientAppointmentsView::buildSections(bool offstage) {
  // The title names the patient shown (an edit in the JSON viewer may rename them).
  if (patient().name && patient().name->wholeName) {
    const QString title = QCoreApplication::translate("PatientAppointmentsView", "Appointment History for %1")
                            .arg(QString::fromStdString(*patient().name->wholeName));
    // Set only on a real difference, as this runs for the measuring pass as well.
    if (appBar()->title() != title) appBar()->setTitle(title);
  }
  // Has to come before the list is made, since its constructor reads the rows from the model just
  // once.
  model_.setAppointments(patient().appointments.appointments);
  std::vector<QWidget*> sections;
  // Cards are built as they come into view, none while measuring.
  QWidget* items = new AppointmentHistoryList(model_, "Appointment History", windowWidth(), offstage);
  const bool unread = patient().appointments.hasUnreadAppointments();
  if (unread) items = withUnreadNotice(items);
  // Named after the wrapping, so the name sits on the outermost widget, whether that is the list
  // or the column with the notice.
  items->setObjectName(QStringLiteral("body.patient.appointments"));
  // Unread entries count as content: a history in which no appointment could be read still shows
  // its notice.
  sections.push_back(new MultiViewOffstage(items, "body.patient.appointments",
                                           patient().hasAppointments() || unread, offstage, true,
                                           MultiItemViewType::sliverList));
  // The filler of the real pass; its height follows the layout (PatientBodyScreen).
  if (!offstage) {
    auto* filler = new QWidget;
    filler->setObjectName(QStringLiteral("body.padding"));
    // Appended last, so that the filler lies below the list.
    sections.push_back(filler);
  }
  return sections;
}
