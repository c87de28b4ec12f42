#include "screens/appointments/patient_body_screen.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "json_viewer/keyboard_shortcuts.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "widgets/app_bar.h"
#include "widgets/multi_item_view.h"

PatientBodyScreen::PatientBodyScreen(Patient patient, std::string prefix,
                                     std::vector<std::string> sectionNames, QWidget* parent)
    : PatientBodyScreen(std::make_shared<const Patient>(std::move(patient)), std::move(prefix),
                        std::move(sectionNames), parent) {}

PatientBodyScreen::PatientBodyScreen(std::shared_ptr<const Patient> patient, std::string prefix,
                                     std::vector<std::string> sectionNames, QWidget* parent)
    : QWidget(parent),
      patient_(std::move(patient)),
      bodyHeights_(std::make_unique<PatientSectionsHeightsCalculator>(sectionNames)),
      sectionNames_(std::move(sectionNames)) {
  MeasuringCycle::Hooks hooks;
  hooks.prefix = std::move(prefix);
  hooks.recalcHeights = [this] { recalcHeights(); };
  hooks.requestRedraw = [this] { redraw(); };
  hooks.sizerKey = [this] { return bodyHeights_->section("body.sizer").key; };
  hooks.windowHeight = [this] { return static_cast<double>(window()->height()); };
  hooks.realPassOnNextTurn = true;
  cycle_ = std::make_unique<MeasuringCycle>(this, std::move(hooks));
  cycle_->resizeKey->attach(this);
}

PatientBodyScreen::~PatientBodyScreen() = default;

void PatientBodyScreen::setUp(AppBar* appBar) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  safeArea_ = new QWidget;
  safeArea_->setObjectName(QStringLiteral("safeArea"));
  bodyHeights_->section("safeArea").key->attach(safeArea_);
  outer->addWidget(safeArea_);
  auto* column = new QVBoxLayout(safeArea_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  appBar_ = appBar;
  bodyHeights_->section("appBar").key->attach(appBar_);
  column->addWidget(appBar_);
  // A banner goes between the bar and the body; the body's height is measured as laid out.
  bannerColumn_ = column;

  auto* frame = new QWidget;
  frame->setObjectName(QStringLiteral("bodyFrame"));
  auto* frameLayout = new QVBoxLayout(frame);
  frameLayout->setContentsMargins(5, 0, 5, 10);
  body_ = new QWidget;
  body_->setObjectName(QStringLiteral("body"));
  bodyHeights_->section("body").key->attach(body_);
  bodyLayout_ = new QVBoxLayout(body_);
  bodyLayout_->setContentsMargins(0, 0, 0, 0);
  frameLayout->addWidget(body_);
  shortcuts_ = new KeyboardShortcuts(
      frame, QCoreApplication::translate("PatientBodyScreen", "Scheduling Data for %1")
                 .arg(QString::fromStdString(patient_->wholeName())),
      [this]() -> std::optional<Json> { return patient_->toJson(); },
      [this](const Json& map) {
        setPatient(patientFromEditedJson(map));
        clog.debug("Patient set from JSON");
      },
      {}, true);
  // Showing the screen notes the patient without converting it (a large one takes long).
  shortcuts_->setDataVersion([this] { return patientVersion_; });
  column->addWidget(shortcuts_, 1);
  onThemeChange(this, [this] { fillBackground(this, AppConfig::colors().screenBackground); });
}

Patient PatientBodyScreen::patientFromEditedJson(const Json& map) const {
  Patient edited = Patient::fromJson(map);
  // A doctor is written without the keys its reader requires (the name, the locations), so
  // the care team and the appointments' doctors do not read back: a list the edit left as
  // it was keeps the records shown, instead of losing them.
  const Json shown = patient_->toJson();
  const auto unchanged = [&](const char* key) {
    return map.contains(key) && shown.contains(key) && map[key] == shown[key];
  };
  if (unchanged("care_team")) edited.careTeam = patient_->careTeam;
  if (unchanged("appointments")) edited.appointments = patient_->appointments;
  return edited;
}

void PatientBodyScreen::replacePatient(Patient patient) {
  replacePatient(std::make_shared<const Patient>(std::move(patient)));
}

void PatientBodyScreen::replacePatient(std::shared_ptr<const Patient> patient) {
  if (!patient) return;
  if (shortcuts_) {
    // The replaced patient is kept for the JSON binding in case it was noted unconverted.
    std::shared_ptr<const Patient> replaced = patient_;
    shortcuts_->keepReplacedData([replaced] { return replaced->toJson(); });
  }
  patient_ = std::move(patient);
  ++patientVersion_;
}

void PatientBodyScreen::setPatient(Patient patient) {
  replacePatient(std::move(patient));
  refreshDisplay();
}

void PatientBodyScreen::refreshDisplay() {
  cycle_->offstage = true;
  cycle_->calculatedHeightsVerticalSize.reset();
  redraw();
}

QScrollArea* PatientBodyScreen::scrollView() const { return scroll_.data(); }

double PatientBodyScreen::measuredHeaderHeight(const std::string& section) const {
  const auto it = headerHeights_.find(section);
  return it == headerHeights_.end() ? 0 : it->second;
}

double PatientBodyScreen::windowWidth() const { return window()->width(); }

void PatientBodyScreen::recalcHeights() {
  bodyHeights_->calculateBodyHeight();
  ++measurements_;
  // The real pass pins each header at the height it had while measuring.
  for (const std::string& name : sectionNames_) {
    headerHeights_[name] = bodyHeights_->height(name + ".sectionHeader");
  }
}

void PatientBodyScreen::redraw() {
  cycle_->registerCallbacks();
  rebuildBody();
}

void PatientBodyScreen::holdPicture() {
  if (holding_ || !isVisible() || !updatesEnabled()) return;
  holding_ = true;
  setUpdatesEnabled(false);
  // Never frozen for long, whatever becomes of the measuring (only this hold: a later one
  // has its own limit).
  const int hold = ++holds_;
  QTimer::singleShot(1000, this, [this, hold] {
    if (hold == holds_) releasePicture();
  });
}

void PatientBodyScreen::releasePicture() {
  if (!holding_) return;
  holding_ = false;
  setUpdatesEnabled(true);
}

void PatientBodyScreen::rebuildBody() {
  // A measuring rebuild of a shown real pass keeps its picture on screen until the real
  // pass, built on a later turn, replaces it.
  if (cycle_->offstage && !builtMeasuring_ && bodyContent_) holdPicture();
  if (scroll_) scrollValue_ = scroll_->verticalScrollBar()->value();
  if (bodyContent_) {
    // Out of the tree at once; deleted later, as a handler inside it may be running.
    bodyContent_->hide();
    bodyLayout_->removeWidget(bodyContent_);
    bodyContent_->setParent(nullptr);
    bodyContent_->deleteLater();
  }
  scroll_.clear();
  const bool measuring = cycle_->offstage;
  builtMeasuring_ = measuring;
  QWidget* content = nullptr;
  kept_.beginBuild();
  try {
    std::vector<QWidget*> sections = buildSections(measuring);
    auto* sectionList =
        new MultiItemView(std::move(sections), "body.patientMV", measuring, MultiItemViewType::sliverList);
    auto* patientBox = new QWidget;
    patientBox->setObjectName(QStringLiteral("body.patient"));
    auto* patientLayout = new QVBoxLayout(patientBox);
    patientLayout->setContentsMargins(0, 0, 0, 0);
    patientLayout->addWidget(sectionList);
    if (!measuring) {
      // The body's whole height, as the layout gives it now (no minimum: the window may
      // still shrink).
      patientBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
      patientBox->setMinimumHeight(0);
    }
    content = new ListViewColumn({patientBox}, measuring);
    if (SliverScrollView* view = sectionList->scrollView()) {
      scroll_ = view;
      // The filler fills only a body the sections leave short: the list ends with them.
      if (auto* filler = view->column()->findChild<QWidget*>(QStringLiteral("body.padding"),
                                                             Qt::FindDirectChildrenOnly)) {
        view->setFiller(filler);
      }
      view->verticalScrollBar()->setValue(scrollValue_);
    }
  } catch (const std::exception& e) {
    // The whole body stays an empty area; the next redraw tries again.
    clog.exceptionError(drawingFailureText() + ": " + e.what(), e);
    delete content;
    content = new QWidget;
  }
  kept_.endBuild();
  content->setObjectName(QStringLiteral("bodyContent"));
  bodyContent_ = content;
  bodyLayout_->addWidget(content);
  // Shown at once, not after the queued show of a widget added to a visible parent.
  if (isVisible()) content->show();
  if (!measuring) releasePicture();
  if (scroll_) {
    // The range exists once the new content is laid out.
    QPointer<QScrollArea> view = scroll_;
    const int value = scrollValue_;
    QMetaObject::invokeMethod(this, [view, value] {
      if (view) view->verticalScrollBar()->setValue(value);
    }, Qt::QueuedConnection);
  }
}

void PatientBodyScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!shownOnce_) {
    shownOnce_ = true;
    redraw();
  } else if (cycle_->offstage) {
    // Built while hidden (under another page): its widgets were never laid out, so it is
    // built again now that it is shown, and measured after that frame.
    redraw();
  }
}

void PatientBodyScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!shownOnce_ || !event->oldSize().isValid() || event->oldSize() == event->size()) return;
  const auto size = bodyHeights_->section("body.sizer").size();
  cycle_->reportResize(size.value_or(QSizeF(event->size())));
  cycle_->registerCallbacks();
}

void PatientBodyScreen::setBanner(QWidget* banner) {
  if (!bannerColumn_ || !banner) return;
  banner_ = banner;
  if (bannerColumn_->indexOf(banner) < 0) bannerColumn_->insertWidget(1, banner);
}
