#pragma once

// The frame shared by the dashboard and the appointment history: a title bar above a
// measured body of patient sections (two passes: every section laid out unpainted, then the
// real scrolling body with the measured heights), the JSON viewer binding on the patient's
// data, and a new measuring pass after every size change.

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "models/patient.h"
#include "widgets/kept_widgets.h"
#include "widgets/section_measurement.h"

class AppBar;
class KeyboardShortcuts;
class QScrollArea;
class QVBoxLayout;

// The dashboard's and the history's calculator: the shared rule over their sections.
class PatientSectionsHeightsCalculator : public BodyHeightsCalculatorBase {
 public:
  explicit PatientSectionsHeightsCalculator(std::vector<std::string> sectionNames)
      : sectionNames_(std::move(sectionNames)) {}
  void calculateBodyHeight() { calculateFromSections(sectionNames_); }

 private:
  std::vector<std::string> sectionNames_;
};

class PatientBodyScreen : public QWidget {
  Q_OBJECT
 public:
  ~PatientBodyScreen() override;

  const Patient& patient() const { return *patient_; }
  // The shown patient, shared: lists built from it keep it while the screen moves on.
  std::shared_ptr<const Patient> sharedPatient() const { return patient_; }
  // Changes with every replacement of the shown patient.
  std::uint64_t patientVersion() const { return patientVersion_; }
  // Replaces the shown patient and measures again.
  void setPatient(Patient patient);
  // The patient of a JSON viewer save (lists left unchanged keep their shown records).
  Patient patientFromEditedJson(const Json& map) const;
  // Replaces the shown patient for the next redraw.
  void replacePatient(Patient patient);
  void replacePatient(std::shared_ptr<const Patient> patient);
  // Measures again and redraws.
  void refreshDisplay();

  bool offstage() const { return cycle_->offstage; }
  // The body on screen is the real pass (measured and committed).
  bool isShowingRealPass() const { return !builtMeasuring_ && !cycle_->offstage; }
  MeasuringCycle& measuringCycle() { return *cycle_; }
  PatientSectionsHeightsCalculator& bodyHeights() { return *bodyHeights_; }
  AppBar* appBar() const { return appBar_; }
  // The strip below the title bar (the offline copy's), or nullptr.
  QWidget* banner() const { return banner_; }
  KeyboardShortcuts* keyboardShortcuts() const { return shortcuts_; }
  // The real pass's scroll view of the sections (nullptr while measuring).
  QScrollArea* scrollView() const;
  // Height of a section header read in the last measuring pass.
  double measuredHeaderHeight(const std::string& section) const;
  // How many measuring passes were committed.
  int measurements() const { return measurements_; }
  // Redraws now with the current state (registers the measuring callbacks again).
  void redraw();
  // The rows the builds hand on to each other (a subclass asks it for its cards).
  KeptWidgets& keptRows() { return kept_; }

 protected:
  // `prefix` starts the measuring log lines; `sectionNames` are the measured sections.
  PatientBodyScreen(Patient patient, std::string prefix, std::vector<std::string> sectionNames,
                    QWidget* parent = nullptr);
  // Shows a patient shared with its owner (which replaces it, never changes it in place).
  PatientBodyScreen(std::shared_ptr<const Patient> patient, std::string prefix,
                    std::vector<std::string> sectionNames, QWidget* parent = nullptr);
  // Called once from the subclass constructor: the title bar, then the body frame.
  void setUp(AppBar* appBar);
  // A banner above the body (a notice that stays in view); the sections are measured again.
  void setBanner(QWidget* banner);
  // The sections of "body.patientMV" for the current pass.
  virtual std::vector<QWidget*> buildSections(bool offstage) = 0;
  // Logged with the error when drawing fails.
  virtual std::string drawingFailureText() const = 0;
  // Width of the window the screen is shown in.
  double windowWidth() const;

  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void recalcHeights();
  void rebuildBody();

  std::shared_ptr<const Patient> patient_;
  // Changes with every replaced patient: the JSON binding notes the data by it.
  std::uint64_t patientVersion_ = 0;
  QVBoxLayout* bannerColumn_ = nullptr;
  std::unique_ptr<PatientSectionsHeightsCalculator> bodyHeights_;
  std::unique_ptr<MeasuringCycle> cycle_;
  std::vector<std::string> sectionNames_;
  std::map<std::string, double> headerHeights_;
  AppBar* appBar_ = nullptr;
  QWidget* banner_ = nullptr;
  KeyboardShortcuts* shortcuts_ = nullptr;
  QWidget* safeArea_ = nullptr;
  QWidget* body_ = nullptr;
  QVBoxLayout* bodyLayout_ = nullptr;
  QPointer<QWidget> bodyContent_;
  QPointer<QScrollArea> scroll_;
  int scrollValue_ = 0;
  bool shownOnce_ = false;
  int measurements_ = 0;
  void holdPicture();
  void releasePicture();
  bool holding_ = false;
  int holds_ = 0;
  bool builtMeasuring_ = true;
  KeptWidgets kept_;
};
