#pragma once

// The home page after sign-in ("PatientDashboard"): the patient, the appointments that
// matter now, the care team with the way into the provider search, and the side menu
// (theme, logout). It redraws when the session says the patient, the appointments or the
// dashboard itself need it.

#include <QPointer>
#include <cstdint>
#include <qcoro/qcorotask.h>

#include "screens/appointments/patient_body_screen.h"
#include "services/web_context.h"
#include "utilities/app_config.h"
#include "viewmodels/appointment_history_model.h"
#include "widgets/tap_area.h"
#include "widgets/failure_view.h"

class DoctorCard;
class ElidedLabel;
class QLabel;
class QToolButton;
class SideMenu;

class PatientDashboard : public PatientBodyScreen {
  Q_OBJECT
 public:
  // Takes the patient from the context (throws "Patient not loaded" without one).
  explicit PatientDashboard(PackageInfo packageInfo, QWidget* parent = nullptr);

  SideMenu* sideMenu() const { return menu_; }
  QToolButton* menuButton() const { return menuButton_; }
  // The "Appointments - View All" row of the current pass, or nullptr.
  TapArea* viewAllLink() const { return viewAll_.data(); }
  const AppointmentHistoryModel& appointmentsModel() const { return model_; }

  // Builds the cards of the first build one per turn of the event loop, for a window
  // `windowWidth` wide, before the screen is shown: its first build then only moves them in.
  QCoro::Task<void> buildCardsAhead(double windowWidth);

  // Logs "Viewing all appointments for {wholeName}" and opens the history.
  void openAppointmentHistory();
  // Sets and stores the theme and recolors every open page (nothing is rebuilt).
  void chooseTheme(ColorTheme theme);
  void chooseLanguage(TextLanguage language);

 protected:
  std::vector<QWidget*> buildSections(bool offstage) override;
  std::string drawingFailureText() const override { return "Error drawing the patient dashboard"; }

 private:
  QWidget* sectionHeader(const std::string& section, const std::string& label, bool hasData,
                         bool offstage, QWidget* child = nullptr);
  QWidget* careTeamItems();
  // The key of a care team card, and a new one.
  static std::string careTeamCardKey(const Doctor& doctor);
  DoctorCard* newCareTeamCard(const Doctor& doctor, QWidget* parent = nullptr);
  void buildMenu();
  // The banner that says the lists shown could not be refreshed (hidden when `failure` is
  // none), with "Try again".
  void showRefreshFailure(const std::optional<ServiceError>& failure);
  // Takes the context's patient when the context replaced it or its lists since the last
  // take (no redraw); true then.
  bool takeContextPatient();
  // One queued update for any number of session changes in a row.
  void queuePatientUpdate();

  PackageInfo packageInfo_;
  SideMenu* menu_ = nullptr;
  QToolButton* menuButton_ = nullptr;
  QPointer<ElidedLabel> title_;
  QPointer<TapArea> viewAll_;
  AppointmentHistoryModel model_;
  QPointer<FailureView> staleNotice_;
  bool patientUpdateQueued_ = false;
  // The context's patient revision last taken.
  std::uint64_t takenRevision_ = 0;

  // Holds the cards built ahead until the first build takes them (then goes with the rest).
  QPointer<QWidget> shelf_;
};

QWidget* createPatientDashboard(const PackageInfo& packageInfo);
