/*
 * Walks a patient through booking or moving an appointment, one section per step, over the
 * selections held by SchedulingFlow. A choice goes through setSelections to the flow, whose
 * selectionsChanged signal queues a redraw; the redraw throws the old content away and builds the
 * steps anew. A changed choice is first laid out in a measuring pass, marked by cycle_.offstage,
 * and the visible pass then uses the heights read from it. Scrolling, keyboard focus and the
 * spoken step are put right after a visible pass. The last step opens a dialog that saves through
 * the flow.
 */
#include "screens/scheduling/provider_scheduling.h"

#include <QCoreApplication>
#include <algorithm>

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>
#include <qcoro/qcorosignal.h>

#include "json_viewer/keyboard_shortcuts.h"
#include "screens/scheduling/card_drop_down.h"
#include "screens/scheduling/step_chooser.h"
#include "shell/navigator.h"
#include "shell/router.h"
#include "style/fonts.h"
#include "style/language.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "utilities/extensions.h"
#include "viewmodels/time_slot_model.h"
#include "widgets/announcement.h"
#include "widgets/app_bar.h"
#include "widgets/month_calendar.h"
#include "widgets/multi_item_view.h"
#include "widgets/network_image.h"
#include "widgets/round_icon.h"
#include "widgets/section_heading.h"
#include "widgets/snackbar.h"
#include "widgets/tap_area.h"

namespace {

const auto calendarIcon = MaterialIcon::calendarToday;

// The name record's whole name goes first, and the doctor's own field serves when the record or
// its name is absent.
std::string doctorName(const Doctor& doctor) {
  if (doctor.name && doctor.name->wholeName) return *doctor.name->wholeName;
  return doctor.wholeName;
}

// Plain text is forced because names and addresses come from data; left to itself a QLabel would
// show a string that looks like HTML as markup.
QLabel* textLabel(const std::string& text, const TextStyle& style, bool wrap = true) {
  auto* label = new QLabel(QString::fromStdString(text));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(wrap);
  applyTextStyle(label, style);
  return label;
}

// The words for a step's state inside its spoken header. The disabled case breaks out to the last
// return, which also gives a value the switch doesn't list some text.
std::string stateText(ScheduleStepState state) {
  switch (state) {
    case ScheduleStepState::complete: return QCoreApplication::translate("ProviderScheduling", "done").toStdString();
    case ScheduleStepState::indexed: return QCoreApplication::translate("ProviderScheduling", "to choose").toStdString();
    case ScheduleStepState::disabled: break;
  }
  return QCoreApplication::translate("ProviderScheduling", "not yet available").toStdString();
}

// Formats a colour for the log as eight hex digits, such as Color(0xff0000ff). That is 17
// characters and the end mark, within the 24 of the buffer.
std::string colorText(Argb color) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "Color(0x%08x)", color);
  return buffer;
}

// The row of `chosen` among `offered`, -1 when it is none of them.
template <typename T>
int indexOf(const std::vector<T*>& offered, const T* chosen) {
  for (size_t i = 0; i < offered.size(); ++i) {
    if (offered[i] == chosen) return static_cast<int>(i);
  }
  return -1;
}

// Raises a builder's failure again with the section's name.
template <typename F>
QWidget* guarded(const std::string& name, F&& build) {
  try {
    return build();
  } catch (const std::exception& e) {
    clog.exceptionError("Error building " + name + " widget", e);
    throw std::runtime_error("Error building " + name + " widget: " + e.what());
  }
}

}  // namespace

const std::vector<std::string>& ProviderSchedulingHeightsCalculator::stepSections() {
  static const std::vector<std::string> names{"body.provider",  "body.department",
                                              "body.specialty", "body.visitType",
                                              "body.timeSlot",  "body.scheduleAppointment"};
  return names;
}

// doctor_ is read from flow_ since the parameter has been moved from, so flow_ has to be declared
// before doctor_ in the class: members are initialised in the order of declaration. The hooks
// given to cycle_ capture the page and read its members only when they are called.
ProviderScheduling::ProviderScheduling(ProviderScheduleResponse response, Doctor doctor,
                                       QWidget* parent)
    : QWidget(parent),
      flow_(new SchedulingFlow(std::move(response), std::move(doctor), this)),
      doctor_(flow_->doctor()),
      cycle_(this,
             MeasuringCycle::Hooks{
                 "ProviderScheduling ", [this] { recalcHeights(); }, [this] { redraw(); }, {},
                 [this] { return bodyHeights_.section("body.sizer").key; },
                 [this] { return static_cast<double>(window()->height()); }}),
      timeSlots_(new TimeSlotModel(this)) {
  setObjectName(QStringLiteral("ProviderScheduling"));
  setWindowTitle(QCoreApplication::translate("ProviderScheduling", "Schedule an appointment"));
  const AppColors colors = AppConfig::colors();
  regularStyle_ = colors.bodyTextStyle();
  regularStyle_.size = 12;
  // White in every theme, because it is drawn on the accent colour of a chosen time. The theme
  // handler below therefore recolours the other three styles and leaves this one.
  selectedSlotStyle_ = regularStyle_;
  selectedSlotStyle_.color = NamedColors::white;
  boldStyle_ = regularStyle_;
  boldStyle_.weight = 700;
  cardStyle_ = boldStyle_;

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* appBar = new AppBar(QCoreApplication::translate("ProviderScheduling", "Schedule an appointment"));
  appBar_ = appBar;
  appBar->setAutomaticallyImplyLeading(false);
  auto* close = new QToolButton;
  close->setObjectName(QStringLiteral("closeScheduling"));
  close->setAccessibleName(QCoreApplication::translate("ProviderScheduling", "Close"));
  close->setAccessibleDescription(QCoreApplication::translate("ProviderScheduling", "Back to the doctor's details"));
  close->setToolTip(QCoreApplication::translate("ProviderScheduling", "Close"));
  close->setAutoRaise(true);
  close->setIcon(materialIcon(MaterialIcon::close, Qt::white, 24));
  connect(close, &QToolButton::clicked, this, [this] {
    if (Navigator* navigator = Navigator::of(this)) navigator->popPageOf(this);
  });
  appBar->addActionWidget(close);
  bodyHeights_.section("appBar").key->attach(appBar);
  bodyHeights_.section("safeArea").key->attach(this);
  layout->addWidget(appBar);

  bodyHost_ = new QWidget;
  bodyHost_->setObjectName(QStringLiteral("body"));
  bodyLayout_ = new QVBoxLayout(bodyHost_);
  bodyLayout_->setContentsMargins(5, 0, 5, 10);
  bodyHeights_.section("body").key->attach(bodyHost_);
  const std::string title = QCoreApplication::translate("ProviderScheduling", "Scheduling Data for %1").arg(QString::fromStdString(doctor_->wholeName)).toStdString();
  shortcuts_ = new KeyboardShortcuts(
      bodyHost_, QString::fromStdString(title),
      [this]() -> std::optional<Json> {
        if (!flow_->response().schedule) return std::nullopt;
        return flow_->response().toJson();
      },
      [this](const Json& map) { onEditedJson(map); }, {}, true);
  layout->addWidget(shortcuts_, 1);

  // A change that can alter heights asks for a measuring pass first. The redraw is queued and not
  // run here, because the signal can come from a handler of a widget which that redraw deletes.
  connect(flow_, &SchedulingFlow::selectionsChanged, this, [this](bool measure) {
    if (measure) cycle_.offstage = true;
    requestRedraw();
  });
  // Reloaded data brings a new calendar, so the keyboard is sent to its picked day once the redraw
  // has built it.
  connect(flow_, &SchedulingFlow::scheduleReloaded, this,
          [this] { pendingFocus_ = QStringLiteral("calendarPickedDay"); });
  // Only a failed save gives the button back, for another try. After a successful one it stays
  // disabled until the page is left or redrawn.
  connect(flow_, &SchedulingFlow::bookingFinished, this, [this](bool saved) {
    if (!saved && scheduleButton_) scheduleButton_->setEnabled(true);
    emit bookingFinished(saved);
  });
  connect(flow_, &SchedulingFlow::patientHandedOver, this, [this] { returnToDashboard(this); });

  // Only the colours of the stored styles are replaced; sizes and weights stay as the constructor
  // set them. Before the first show there is no content to rebuild, hence the check of built_.
  onThemeChange(this, [this] {
    fillBackground(this, AppConfig::colors().screenBackground);
    const AppColors themed = AppConfig::colors();
    regularStyle_.color = themed.bodyText;
    boldStyle_.color = themed.bodyText;
    cardStyle_.color = themed.bodyText;
    if (built_) setSelections({.offstage = true});
  });
}

// The flow is a child of the page, so it is still alive in this body; Qt deletes children later,
// in the base destructor.
ProviderScheduling::~ProviderScheduling() { flow_->setOffstage(true); }

ProviderSchedule& ProviderScheduling::schedule() { return flow_->schedule(); }

// Strictly more than 540: a page of 540 gets the grid of times under the calendar, one of 541 the
// list beside it.
bool ProviderScheduling::isWide() const { return width() > 540; }

// Looks the list up again on each call, because every redraw replaces it. The answer is null
// before the first build and after a failed one, so callers must check it.
SliverScrollView* ProviderScheduling::stepList() const {
  auto* view = content_ ? content_->findChild<MultiItemView*>(
                              QStringLiteral("body.providerSchedulingMV"))
                        : nullptr;
  return view ? view->scrollView() : nullptr;
}

// The way in for the user's choices. The offstage flag is set before the flow is told, so that the
// redraw which follows from the choice already starts as a measuring pass. A failure is logged and
// raised again with its context.
void ProviderScheduling::setSelections(const ScheduleSelectionUpdates& updates) {
  try {
    if (updates.offstage) cycle_.offstage = *updates.offstage;
    flow_->choose(updates);
  } catch (const std::exception& e) {
    clog.exceptionError("Error setting selections", e);
    throw std::runtime_error(std::string("Error setting selections: ") + e.what());
  }
}

void ProviderScheduling::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (built_) {
    // Back from a page above (the JSON viewer's save rebuilt it hidden): measure now.
    if (cycle_.offstage) requestRedraw();
    return;
  }
  // Set before start(), so that a show event arriving while the flow starts takes the branch above
  // and doesn't start it twice. The preselection is applied after start() and on the first show
  // only.
  built_ = true;
  flow_->start();
  if (preselection_) applyPreselection();
}

void ProviderScheduling::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Before the first redraw there is no content whose size could matter. Afterwards the new size
  // of the body is reported first and the callbacks registered after it, so they work with that
  // size.
  if (!laidOut_) return;
  cycle_.reportResize(QSizeF(bodyHost_->size()));
  cycle_.registerCallbacks();
}

// Several requests in one turn of the event loop become one redraw. The flag is cleared before
// redraw() runs, so a request made during the rebuild queues another one and isn't lost. With the
// page as context the timer does nothing once the page is destroyed.
void ProviderScheduling::requestRedraw() {
  if (redrawPending_) return;
  redrawPending_ = true;
  QTimer::singleShot(0, this, [this] {
    redrawPending_ = false;
    redraw();
  });
}

// Copies the section heights out of the live widgets into measured_, where addStep finds them
// after those widgets are gone. The map is cleared only after calculateBodyHeight(), so if that
// throws, the earlier heights remain.
void ProviderScheduling::recalcHeights() {
  if (!flow_->response().schedule) return;
  bodyHeights_.calculateBodyHeight();
  measured_.clear();
  for (const auto& [name, entry] : bodyHeights_.sections) measured_[name] = entry.height();
}

// One pass, measuring or visible, in a fixed order: read old heights, note the focus, delete the
// old content, build the new. Heights and focus belong to widgets that the delete destroys, so
// neither can be fetched later. Handlers of widgets inside the content must not call this
// directly; they go through requestRedraw().
void ProviderScheduling::redraw() {
  ++redraws_;
  flow_->setOffstage(cycle_.offstage);
  cycle_.registerCallbacks();
  // Heights of the previous layout, read before it goes.
  if (lastPassMeasuring_ && !cycle_.offstage) {
    // Needed when a measuring pass gives way to a visible one. A failure to measure is passed over
    // so that the page still gets drawn, with the heights it has or the default.
    try {
      recalcHeights();
    } catch (...) {
    }
  }
  // Where the keyboard was, to give it back after the rebuild.
  if (QWidget* focus = QApplication::focusWidget(); focus && content_ && content_->isAncestorOf(focus)) {
    QString name = focus->objectName();
    // A day button is remembered by the name of the picked day and not its own, since the picked
    // day may be another one after the rebuild.
    if (qobject_cast<CalendarDayButton*>(focus)) name = QStringLiteral("calendarPickedDay");
    // A focused widget without a name can't be found again, so it leaves an earlier pending name
    // in place.
    if (!name.isEmpty()) pendingFocus_ = name;
    // Focus is parked on a widget that survives the rebuild. Otherwise Qt would move it elsewhere
    // when the focused control is deleted.
    shortcuts_->setFocus(Qt::OtherFocusReason);
  }
  if (content_) {
    bodyLayout_->removeWidget(content_);
    delete content_;
    content_ = nullptr;
  }
  const bool offstage = cycle_.offstage;
  // Whatever a section builder throws ends here. An empty widget then takes the place of the
  // steps, so content_ is never null afterwards and the page can still be redrawn by a later
  // choice.
  try {
    QWidget* steps = buildSteps();
    auto* container = new QWidget;
    container->setObjectName(QStringLiteral("body.providerScheduling"));
    auto* containerLayout = new QVBoxLayout(container);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    containerLayout->addWidget(steps);
    if (offstage) {
      content_ = new ListViewColumn({container}, true);
    } else {
      // The steps take the whole body, whatever its height now: the layout gives it, so a
      // taller window or a zoom change needs no new measurement to be filled.
      container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
      content_ = container;
    }
  } catch (const std::exception& e) {
    clog.exceptionError("Error in ProviderScheduling.build", e);
    content_ = new QWidget;
  }
  bodyLayout_->addWidget(content_, 1);
  // Tells the next redraw whether the content it is about to delete was laid out for measuring,
  // and so whether its heights are worth reading.
  lastPassMeasuring_ = offstage;
  laidOut_ = true;
  if (!offstage) {
    // Left to the next turn of the event loop, when the new widgets have been laid out and shown.
    // Scrolling comes first because it looks at pendingFocus_, which restoreFocus() clears. The
    // step is spoken only if its text differs from the last one spoken, so a redraw that changes
    // nothing stays silent.
    QTimer::singleShot(0, this, [this] {
      scrollToCurrentStep();
      restoreFocus();
      if (!currentStep_.isEmpty() && currentStep_ != spokenStep_) {
        spokenStep_ = currentStep_;
        announce(this, currentStep_);
      }
    });
  }
  emit redrawn();
}

// Gives the keyboard to the first visible, focusable widget with the remembered name. If there is
// none the name is kept, so a later redraw can still use it; a measuring pass doesn't come here at
// all, and the name outlasts it.
void ProviderScheduling::restoreFocus() {
  if (pendingFocus_.isEmpty() || !content_) return;
  for (QWidget* widget : content_->findChildren<QWidget*>(pendingFocus_)) {
    if (widget->isVisible() && widget->focusPolicy() != Qt::NoFocus) {
      widget->setFocus(Qt::OtherFocusReason);
      pendingFocus_.clear();
      return;
    }
  }
}

void ProviderScheduling::scrollToBottom() {
  if (SliverScrollView* view = stepList()) {
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
  }
}

// Runs after a visible pass. Which branch is taken depends on currentStepHeader_, which
// buildSteps() leaves null when no displayed step is waiting for a choice.
void ProviderScheduling::scrollToCurrentStep() {
  SliverScrollView* view = stepList();
  if (!view) return;
  // The step to choose starts at the top, its section below it; with every step chosen,
  // the end of the list (the confirmation) is shown.
  if (currentStepHeader_) {
    view->scrollToChild(currentStepHeader_);
    // A day just chosen, the times to choose: they come below the calendar, so a low window
    // (a large zoom) scrolls on until the first of them is in view.
    const ScheduleSelections& s = flow_->selections();
    // pendingFocus_ doubles as the sign that a day was just picked, or the keyboard was in the
    // calendar, so this must run before restoreFocus(). Only the first visible time card is
    // revealed; the cards are known by the start of the name that timeSlotCard gives them.
    if (s.visitType && !s.timeSlot && pendingFocus_ == QStringLiteral("calendarPickedDay")) {
      for (TapArea* card : content_->findChildren<TapArea*>()) {
        if (card->isVisible() && card->objectName().startsWith(QStringLiteral("timeSlot: "))) {
          view->revealChild(card);
          break;
        }
      }
    }
  } else {
    view->scrollToChild(nullptr);
    scrollToBottom();
  }
}

// Adds the six steps in the order in which they depend on each other, each header carrying the
// choice made so far. The order matters: a section with a single offer may take it while being
// built, and the steps after it read the selections that result. The header to scroll to and the
// text to speak are reset first and found again by addStep.
QWidget* ProviderScheduling::buildSteps() {
  std::vector<QWidget*> children;
  currentStepHeader_ = nullptr;
  currentStep_.clear();
  const ScheduleSelections& s = flow_->selections();
  // A doctor without a whole name gets the bare heading, so the title never ends in a dash with
  // nothing after it.
  addStep(children, ScheduleStep::doctor, "body.provider",
          doctor_->wholeName.empty() ? QCoreApplication::translate("ProviderScheduling", "Provider").toStdString()
                                     : QCoreApplication::translate("ProviderScheduling", "Provider - %1").arg(QString::fromStdString(doctor_->wholeName)).toStdString(),
          [this] { return displayProvider(); });
  addStep(children, ScheduleStep::location, "body.department",
          s.department && s.department->address.address
              ? QCoreApplication::translate("ProviderScheduling", "Location - %1").arg(QString::fromStdString(*s.department->address.address)).toStdString()
              : QCoreApplication::translate("ProviderScheduling", "Location").toStdString(),
          [this] { return selectDepartment(); });
  addStep(children, ScheduleStep::specialty, "body.specialty",
          s.specialty ? QCoreApplication::translate("ProviderScheduling", "Specialty - %1").arg(QString::fromStdString(s.specialty->epicSpecialtyName)).toStdString()
                      : QCoreApplication::translate("ProviderScheduling", "Specialty").toStdString(),
          [this] { return selectSpecialty(); });
  addStep(children, ScheduleStep::visitType, "body.visitType",
          s.visitType ? QCoreApplication::translate("ProviderScheduling", "Visit Type - %1").arg(QString::fromStdString(s.visitType->visitTypeName)).toStdString()
                      : QCoreApplication::translate("ProviderScheduling", "Visit Type").toStdString(),
          [this] { return selectVisitType(); });
  // Slots are kept in UTC and converted before formatting; the confirmation below uses the same
  // two calls, so heading and confirmation show the same time.
  addStep(children, ScheduleStep::timeSlot, "body.timeSlot",
          s.timeSlot ? QCoreApplication::translate("ProviderScheduling", "Appointment Date - %1")
                           .arg(QString::fromStdString(toSchedulingFormat(toPST(s.timeSlot->utc), displayLanguage())))
                           .toStdString()
                     : QCoreApplication::translate("ProviderScheduling", "Appointment Date").toStdString(),
          [this] { return selectTimeSlot(); });
  addStep(children, ScheduleStep::scheduleAppointment, "body.scheduleAppointment",
          QCoreApplication::translate("ProviderScheduling", "Confirm and Schedule Appointment").toStdString(),
          [this] { return confirmAndSchedule(); });
  // The filler is only as high as it takes for the step to choose to reach the top.
  QWidget* padding = nullptr;
  if (!cycle_.offstage) {
    padding = new QWidget;
    padding->setObjectName(QStringLiteral("body.padding"));
    children.push_back(padding);
  }
  auto* view = new MultiItemView(children, "body.providerSchedulingMV", cycle_.offstage,
                                 MultiItemViewType::sliverList);
  if (SliverScrollView* scroll = view->scrollView(); scroll && padding) {
    scroll->setFiller(padding, currentStepHeader_);
  }
  return view;
}

// Adds two widgets to children, the header and then the section, or nothing when the step can't be
// shown yet. The section is passed as a function so that it is built only for a step that is
// shown, and after its header.
void ProviderScheduling::addStep(std::vector<QWidget*>& children, const ScheduleStep& step,
                                 const std::string& name, const std::string& label,
                                 const std::function<QWidget*()>& section) {
  // Asked when the step is reached: automatic choices above may have just changed it.
  if (!flow_->selections().canDisplayStep(step)) return;
  const bool offstage = cycle_.offstage;
  const std::string headerName = name + ".sectionHeader";
  SectionHeader::Options header;
  header.key = bodyHeights_.section(headerName).key;
  header.offstage = offstage;
  // A header not measured yet, or measured as 0, gets 30; a measured one, of 42 say, keeps its 42.
  header.height = measured_.count(headerName) && measured_[headerName] > 0 ? measured_[headerName]
                                                                           : 30;
  header.child = new HeaderWidget(label, stateIcon(flow_->selections(), step), QMargins(6, 0, 8, 0));
  header.semanticLabel = QCoreApplication::translate("ProviderScheduling", "Step %1 of 6, %2, %3")
                             .arg(step.number())
                             .arg(QString::fromStdString(label),
                                  QString::fromStdString(stateText(flow_->selections().stepState(step))))
                             .toStdString();
  auto* headerWidget = new SectionHeader(headerName, header);
  // The first step still to choose is the one the list shows, and the one announced.
  if (!currentStepHeader_ &&
      flow_->selections().stepState(step) == ScheduleStepState::indexed) {
    currentStepHeader_ = headerWidget;
    if (!offstage) currentStep_ = QString::fromStdString(header.semanticLabel.value_or(""));
  }
  children.push_back(headerWidget);
  QWidget* content = section();
  // The header is not a focus stop: the step's first control says which step it is in.
  if (content && !offstage) {
    QList<QWidget*> controls = content->findChildren<QWidget*>();
    // findChildren leaves out the widget it is called on, and the section itself may be the
    // control, so it is put in front.
    controls.prepend(content);
    for (QWidget* control : controls) {
      // isHidden() is asked and not isVisible(): nothing built here is on screen yet, so
      // isVisible() would be false for every control. The search ends at the first control that
      // Tab can reach, even if that one has a description already, which is then kept.
      if ((control->focusPolicy() & Qt::TabFocus) && !control->isHidden()) {
        if (control->accessibleDescription().isEmpty()) {
          control->setAccessibleDescription(QString::fromStdString(*header.semanticLabel));
        }
        break;
      }
    }
  }
  children.push_back(new MultiViewOffstage(content, name, true, offstage, true,
                                           MultiItemViewType::sliverList));
}

// Wraps a section in a named container and attaches it to the height entry of the same name. The
// name must be one that the height calculation uses for the step. Without a fill the page's
// background shows through.
QWidget* ProviderScheduling::sectionContainer(const std::string& name, QWidget* content,
                                              std::optional<Argb> fill) {
  auto* container = new QWidget;
  container->setObjectName(QString::fromStdString(name) + QStringLiteral(".container"));
  auto* layout = new QVBoxLayout(container);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(content);
  if (fill) fillBackground(container, *fill);
  // Its height is its content's at the width it is shown at (no measured height is
  // imposed: the real pass may be narrower by the scroll bar).
  bodyHeights_.section(name).key->attach(container);
  return container;
}

// The one step with nothing to choose: a card with the doctor's picture, name and specialties. The
// stretches above and below keep the two lines centred beside the picture.
QWidget* ProviderScheduling::displayProvider() {
  return guarded("displayProvider", [&]() -> QWidget* {
    const std::string name = doctorName(*doctor_);
    const std::string specialties = schedule().specialtyNamesOnce();
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("providerCard"));
    // 310 by 110, narrower where the page is (its text then wraps and the card grows down).
    card->setMaximumWidth(310);
    card->setMinimumHeight(110);
    card->setAccessibleName(QCoreApplication::translate("ProviderScheduling", "Doctor %1, %2").arg(QString::fromStdString(name), QString::fromStdString(specialties)));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(5, 5, 0, 5);
    row->setSpacing(10);
    row->addWidget(new SquareAvatar(avatarImageFor(*doctor_), 100));
    auto* column = new QVBoxLayout;
    column->setContentsMargins(10, 0, 0, 0);
    column->addStretch(1);
    column->addWidget(textLabel(name, boldStyle_));
    column->addWidget(textLabel(specialties, regularStyle_));
    column->addStretch(1);
    row->addLayout(column, 1);
    return sectionContainer("body.provider", card, std::nullopt);
  });
}

// The card for the only location on offer. Its picture belongs to the doctor's location, found by
// the department's id; an id that isn't among them throws, and the page then shows an empty body.
// The height is fixed at 110, the 100 of the picture and 5 above and below.
QWidget* ProviderScheduling::departmentCard(Argb color, const ScheduleDepartment& department) {
  return guarded("departmentCard", [&]() -> QWidget* {
    std::optional<DoctorLocation> location = doctor_->findLocation(department.locationId);
    if (!location) {
      throw std::runtime_error("Failed to find location for ID: " + department.locationId);
    }
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("departmentCard"));
    card->setFixedHeight(110);
    fillBackground(card, color);
    const std::string address = department.address.toStringMultiline(true);
    // The visible address is broken over lines, while the spoken one is the single-line form.
    card->setAccessibleName(QCoreApplication::translate("ProviderScheduling", "Location %1").arg(QString::fromStdString(department.address.toString())));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(10);
    row->addWidget(new SquareAvatar(avatarImageFor(*location), 100));
    auto* text = textLabel(address, regularStyle_);
    text->setMaximumWidth(200);
    row->addWidget(text, 1);
    return card;
  });
}

// Offers the departments that are open for scheduling. The chooser gets one handler for a single
// offer and others for a list. The handlers that capture by reference use locals of this function
// and may run only while chooser.build() does; chosen fires later and captures just the page.
QWidget* ProviderScheduling::selectDepartment() {
  return guarded("selectDepartment", [&]() -> QWidget* {
    const AppColors colors = AppConfig::colors();
    std::vector<ScheduleDepartment*> offered = schedule().openSchedulableDepartments();
    StepChooser chooser;
    chooser.emptyText = QCoreApplication::translate("ProviderScheduling", "No locations available");
    chooser.emptyStyle = regularStyle_;
    chooser.prompt = QCoreApplication::translate("ProviderScheduling", "Select a location");
    chooser.rowHeight = 120;
    chooser.objectName = QStringLiteral("departmentDropDown");
    chooser.offered = static_cast<int>(offered.size());
    // Without a chosen department this is -1, and the drop-down shows its prompt.
    chooser.current = indexOf(offered, flow_->selections().department);
    chooser.takeOnly = [&] { flow_->takeOffered({.department = offered.front()}); };
    chooser.onlyCard = [&] { return departmentCard(colors.dropdownBackground, *offered.front()); };
    chooser.addRow = [&](CardDropDown& dropDown, int i) {
      const ScheduleDepartment& department = *offered[static_cast<size_t>(i)];
      std::optional<DoctorLocation> location = doctor_->findLocation(department.locationId);
      if (!location) {
        throw std::runtime_error("Failed to find location for ID: " + department.locationId);
      }
      dropDown.addCard(QString::fromStdString(department.address.toStringMultiline(true)),
                       avatarImageFor(*location));
    };
    chooser.chosen = [this](int index) {
      // The list is fetched afresh, since the pointers of the build may be out of date by the time
      // the user picks. The row number means the same only as long as both calls give the same
      // order, and a row beyond the new list is ignored.
      std::vector<ScheduleDepartment*> now = schedule().openSchedulableDepartments();
      if (index < 0 || static_cast<size_t>(index) >= now.size()) return;
      // A new location changes which sections follow and how high they are, so a measuring pass is
      // asked for with it.
      setSelections({.department = now[static_cast<size_t>(index)], .offstage = true});
    };
    return sectionContainer("body.department", chooser.build(this), colors.dropdownBackground);
  });
}

// Shown when the department has a single specialty. It is one unwrapped line in a fixed height of
// 48, the same as visitTypeCard.
QWidget* ProviderScheduling::specialtyCard(Argb color, const ScheduleSpecialty& specialty) {
  auto* card = textLabel(specialty.epicSpecialtyName, cardStyle_, false);
  card->setObjectName(QStringLiteral("specialtyCard"));
  card->setFixedHeight(48);
  card->setContentsMargins(8, 0, 8, 0);
  fillBackground(card, color);
  return card;
}

QWidget* ProviderScheduling::selectSpecialty() {
  return guarded("selectSpecialty", [&]() -> QWidget* {
    const AppColors colors = AppConfig::colors();
    ScheduleDepartment* department = flow_->selections().department;
    // Specialties belong to a department, so without one there is only a hint in their place.
    if (!department) {
      return sectionContainer("body.specialty",
                              textLabel(QCoreApplication::translate("ProviderScheduling", "Must select a valid location first").toStdString(), regularStyle_),
                              colors.dropdownBackground);
    }
    std::vector<ScheduleSpecialty*> offered;
    // By reference, so that the pointers lead into the department's own list. They are handed to
    // the flow and later compared by address; pointers to loop copies would dangle.
    for (ScheduleSpecialty& specialty : department->specialties) offered.push_back(&specialty);
    StepChooser chooser;
    chooser.emptyText = QCoreApplication::translate("ProviderScheduling", "No specialties available");
    chooser.emptyStyle = regularStyle_;
    chooser.prompt = QCoreApplication::translate("ProviderScheduling", "Select a specialty");
    chooser.objectName = QStringLiteral("specialtyDropDown");
    chooser.offered = static_cast<int>(offered.size());
    chooser.current = indexOf(offered, flow_->selections().specialty);
    chooser.takeOnly = [&] { flow_->takeOffered({.specialty = offered.front()}); };
    chooser.onlyCard = [&] { return specialtyCard(colors.dropdownBackground, *offered.front()); };
    chooser.addRow = [&](CardDropDown& dropDown, int i) {
      dropDown.addCard(QString::fromStdString(offered[static_cast<size_t>(i)]->epicSpecialtyName));
    };
    // Reads the department of the moment and checks the row against its list. The address of the
    // list's own element is passed on, so that indexOf() finds it again on the next build.
    chooser.chosen = [this](int index) {
      ScheduleDepartment* now = flow_->selections().department;
      if (!now || index < 0 || static_cast<size_t>(index) >= now->specialties.size()) return;
      setSelections({.specialty = &now->specialties[static_cast<size_t>(index)], .offstage = true});
    };
    return sectionContainer("body.specialty", chooser.build(this), colors.dropdownBackground);
  });
}

QWidget* ProviderScheduling::visitTypeCard(Argb color, const ScheduleVisitType& visitType) {
  clog.info("Building visitTypeCard,  bgColor: " + colorText(color) +
            ", visitType: " + visitType.visitTypeName + ", height: 48.0, width: Infinity");
  auto* card = textLabel(visitType.visitTypeName, cardStyle_, false);
  card->setObjectName(QStringLiteral("visitTypeCard"));
  card->setFixedHeight(48);
  card->setContentsMargins(8, 0, 8, 0);
  fillBackground(card, color);
  return card;
}

// The list used both to fill the drop-down and to read the chosen row, so that row numbers mean
// the same in both. When an appointment is being moved, its visit type is put in front if it has
// time slots and isn't in the list yet; one that is already there keeps its place. Without an
// appointment to replace, or without its visit type id, the new visit types are returned
// unchanged.
std::vector<ScheduleVisitType*> ProviderScheduling::offeredVisitTypes(ScheduleSpecialty& specialty) const {
  std::vector<ScheduleVisitType*> out = specialty.newVisitTypes();
  // A move keeps its own visit type, a follow-up visit included, first in the list.
  const std::optional<PatientAppointment>& old = flow_->replacing();
  if (!old || !old->epicVisitTypeId) return out;
  for (ScheduleVisitType& v : specialty.visitTypes) {
    if (v.epicVisitTypeId == *old->epicVisitTypeId && v.hasTimeSlots() &&
        std::find(out.begin(), out.end(), &v) == out.end()) {
      out.insert(out.begin(), &v);
    }
  }
  return out;
}

// Works as the specialty step does, one level down: without a specialty it shows a hint, otherwise
// what offeredVisitTypes() gives.
QWidget* ProviderScheduling::selectVisitType() {
  return guarded("selectVisitType", [&]() -> QWidget* {
    const AppColors colors = AppConfig::colors();
    TextStyle plain = colors.bodyTextStyle();
    plain.size = 12;
    ScheduleSpecialty* specialty = flow_->selections().specialty;
    if (!specialty) {
      return sectionContainer("body.visitType", textLabel(QCoreApplication::translate("ProviderScheduling", "Must select a valid specialty first").toStdString(), plain),
                              colors.dropdownBackground);
    }
    std::vector<ScheduleVisitType*> offered = offeredVisitTypes(*specialty);
    StepChooser chooser;
    chooser.emptyText = QCoreApplication::translate("ProviderScheduling", "No visit types for selected specialty");
    chooser.emptyStyle = plain;
    chooser.prompt = QCoreApplication::translate("ProviderScheduling", "What type of appointment?");
    chooser.objectName = QStringLiteral("visitTypeDropDown");
    chooser.offered = static_cast<int>(offered.size());
    chooser.current = indexOf(offered, flow_->selections().visitType);
    chooser.takeOnly = [&] { flow_->takeOffered({.visitType = offered.front()}); };
    chooser.onlyCard = [&] { return visitTypeCard(colors.dropdownBackground, *offered.front()); };
    chooser.addRow = [&](CardDropDown& dropDown, int i) {
      dropDown.addCard(QString::fromStdString(offered[static_cast<size_t>(i)]->visitTypeName));
    };
    chooser.chosen = [this](int index) {
      // The selection may have been emptied since the list was built, so the specialty is checked
      // before it is dereferenced.
      if (!flow_->selections().specialty) return;
      std::vector<ScheduleVisitType*> now = offeredVisitTypes(*flow_->selections().specialty);
      if (index < 0 || static_cast<size_t>(index) >= now.size()) return;
      setSelections({.visitType = now[static_cast<size_t>(index)], .offstage = true});
    };
    return sectionContainer("body.visitType", chooser.build(this), colors.dropdownBackground);
  });
}

// One tappable time, used in both the list and the grid. Everything shown comes from the model's
// row, so setSlots() must have filled the model for the day first.
QWidget* ProviderScheduling::timeSlotCard(int row) {
  return guarded("timeSlotCard", [&]() -> QWidget* {
    const QModelIndex index = timeSlots_->index(row);
    // A copy, because the tap handler below keeps it while the model may be refilled for another
    // day.
    const ScheduleTimeSlot slot = timeSlots_->slotAt(row);
    const bool chosen = index.data(TimeSlotModel::ChosenRole).toBool();
    const QString time = index.data(TimeSlotModel::TimeTextRole).toString();
    auto* card = new TapArea;
    // scrollToCurrentStep() looks for cards by the "timeSlot: " at the start of this name, so the
    // two must change together.
    card->setObjectName(QStringLiteral("timeSlot: ") +
                        index.data(TimeSlotModel::DateTimeRole).toString());
    card->setAccessibleName(index.data(TimeSlotModel::AccessibleNameRole).toString());
    if (chosen) card->setAccessibleDescription(QCoreApplication::translate("ProviderScheduling", "Selected"));
    card->setFace(toQColor(chosen ? AppConfig::colors().accentBackground : AppConfig::colors().screenBackground), 0);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(time);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(100, 16);
    applyTextStyle(label, chosen ? selectedSlotStyle_ : regularStyle_);
    bodyHeights_.section("body.timeSlot." + time.toStdString()).key->attach(label);
    layout->addWidget(label, 0, Qt::AlignCenter);
    connect(card, &TapArea::tapped, this, [this, slot] {
      setSelections({.timeSlot = slot, .offstage = true});
    });
    return card;
  });
}

// The calendar and the times of the day in focus. A wide page puts the times in a scrolling list
// beside the calendar, a narrow one in a grid below. The checks for a visit type and for time
// slots come first, because the rest dereferences both.
QWidget* ProviderScheduling::selectTimeSlot() {
  return guarded("timeSlotWidget", [&]() -> QWidget* {
    const AppColors colors = AppConfig::colors();
    TextStyle plain = colors.bodyTextStyle();
    plain.size = 12;
    ScheduleVisitType* visitType = flow_->selections().visitType;
    if (!visitType) {
      return sectionContainer("body.timeSlot", textLabel(QCoreApplication::translate("ProviderScheduling", "Must select a valid visit type first").toStdString(), plain),
                              std::nullopt);
    }
    if (!visitType->hasTimeSlots()) {
      return sectionContainer("body.timeSlot", textLabel(QCoreApplication::translate("ProviderScheduling", "No time slots available").toStdString(), plain),
                              std::nullopt);
    }
    std::optional<ScheduleTimeSlot> first = visitType->firstFutureTimeSlot();
    std::optional<ScheduleTimeSlot> last = visitType->lastFutureTimeSlot();
    // Only slots within two hours: the calendar still spans the days that hold them.
    if (!first) first = visitType->timeSlots.front();
    if (!last) last = visitType->timeSlots.back();
    const DateTime firstPst = toPST(first->utc);
    // Gives the flow a day to show when it has none. It must come before the next line and the
    // later uses of focusedDay, which dereference the optional unchecked.
    flow_->showDayIfNone(firstPst);
    const QDate picked = schedulingDate(*flow_->selections().focusedDay);

    MonthCalendar::Options options;
    // The range and today's date are all converted to Pacific time before the date is taken. A
    // slot at 02:00 UTC on the 5th is on the evening of the 4th there and has to stand under the
    // 4th.
    options.firstDay = schedulingDate(firstPst);
    options.lastDay = schedulingDate(toPST(last->utc));
    options.pickedDay = picked;
    options.currentDay = schedulingDate(toPST(DateTime::now()));
    options.isSelectable = [visitType](const QDate& day) {
      return visitType->hasSlotsForDay(schedulingDay(day));
    };
    // The number of free times goes into the day's name, so it can be known without opening the
    // day.
    options.dayName = [visitType](const QDate& day, bool today, bool isPicked) {
      const int count = static_cast<int>(visitType->timeSlotsForDay(schedulingDay(day)).size());
      return calendarDayName(day, today, isPicked, count, displayLanguage());
    };
    auto* calendar = new MonthCalendar(options);
    calendar->setMaximumWidth(270);
    calendar->setFixedHeight(280);
    bodyHeights_.section("calendar").key->attach(calendar);
    connect(calendar, &MonthCalendar::dayPicked, this, [this](const QDate& day) {
      const DateTime value = schedulingDay(day);
      clog.info("Selected day: " + value.toDisplayString() + "Z");
      // Set before the choice, so that the redraw it leads to returns the keyboard to the calendar
      // and scrolls on to the first time.
      pendingFocus_ = QStringLiteral("calendarPickedDay");
      setSelections({.offstage = true, .focusedDay = value});
    });
    auto* calendarColumn = new QWidget;
    // 270 wide, narrower where the page is (a small window or a large zoom).
    calendarColumn->setMaximumWidth(270);
    calendarColumn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* calendarLayout = new QVBoxLayout(calendarColumn);
    calendarLayout->setContentsMargins(0, 0, 0, 0);
    calendarLayout->addWidget(calendar);
    auto* bolded = textLabel(QCoreApplication::translate("ProviderScheduling", "Bolded dates have available appointments").toStdString(), regularStyle_);
    bolded->setAlignment(Qt::AlignCenter);
    calendarLayout->addWidget(bolded);

    // Refills the model shared by all time cards, with the chosen slot so that its row can be
    // marked. Both loops below read it, so it has to happen before them.
    timeSlots_->setSlots(visitType->timeSlotsForDay(*flow_->selections().focusedDay),
                         flow_->selections().timeSlot);
    const std::string dateText =
        toSchedulingDateFormat(*flow_->selections().focusedDay, displayLanguage());

    auto* section = new QWidget;
    section->setObjectName(isWide() ? QStringLiteral("timeSlotsWide")
                                    : QStringLiteral("timeSlotsNarrow"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(textLabel(QCoreApplication::translate("ProviderScheduling", "Select a date, then an available appointment time").toStdString(), boldStyle_));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(calendarColumn);
    if (isWide()) {
      row->addSpacing(20);
      auto* divider = new QFrame;
      divider->setFrameShape(QFrame::VLine);
      divider->setContentsMargins(0, 50, 0, 15);
      row->addWidget(divider);
      row->addSpacing(20);
      auto* slotColumn = new QWidget;
      // 120 for the cards plus the list's scroll bar, which takes room beside them here.
      slotColumn->setFixedSize(120 + slotColumn->style()->pixelMetric(QStyle::PM_ScrollBarExtent), 300);
      auto* slotLayout = new QVBoxLayout(slotColumn);
      // With both headings at 14 the parts add up to the column's fixed 300: 7 above, 14 and 14, a
      // gap of 10 and the scroller's 255.
      slotLayout->setContentsMargins(0, 7, 0, 0);
      slotLayout->setSpacing(0);
      auto* heading = textLabel(QCoreApplication::translate("ProviderScheduling", "Available Times for").toStdString(), boldStyle_, false);
      // 14 high, or the line's own height where the font needs more (a cut line helps no one).
      heading->setFixedHeight(std::max(14, heading->sizeHint().height()));
      auto* date = textLabel(dateText, regularStyle_, false);
      date->setObjectName(QStringLiteral("availableTimesDate"));
      date->setFixedHeight(std::max(14, date->sizeHint().height()));
      slotLayout->addWidget(heading);
      slotLayout->addWidget(date);
      slotLayout->addSpacing(10);
      auto* list = new QWidget;
      list->setObjectName(QStringLiteral("timeSlotsListView"));
      auto* listLayout = new QVBoxLayout(list);
      listLayout->setContentsMargins(0, 0, 0, 0);
      listLayout->setSpacing(0);
      for (int i = 0; i < timeSlots_->rowCount(); ++i) {
        auto* padded = new QWidget;
        auto* paddedLayout = new QVBoxLayout(padded);
        // A card's label is 100 by 16. With these margins a row is 110 wide, within the 120 of the
        // column, and 32 high, so the scroller shows just under eight times at once.
        paddedLayout->setContentsMargins(5, 8, 5, 8);
        paddedLayout->addWidget(timeSlotCard(i));
        listLayout->addWidget(padded);
      }
      listLayout->addStretch(1);
      auto* scroller = new QScrollArea;
      scroller->setObjectName(QStringLiteral("timeSlotScroller"));
      scroller->setFrameShape(QFrame::NoFrame);
      scroller->setWidgetResizable(true);
      // Always on, because the column's width already includes the bar; the cards then keep their
      // width however many there are.
      scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      // Tab goes straight to the times and doesn't stop on the scroller around them.
      scroller->setFocusPolicy(Qt::NoFocus);
      scroller->setFixedHeight(255);
      scroller->setWidget(list);
      slotLayout->addWidget(scroller);
      slotLayout->addStretch(1);
      row->addWidget(slotColumn);
    }
    row->addStretch(1);
    column->addLayout(row);
    if (!isWide()) {
      auto* heading = textLabel(QCoreApplication::translate("ProviderScheduling", "Available Times for %1").arg(QString::fromStdString(dateText)).toStdString(), boldStyle_);
      heading->setObjectName(QStringLiteral("availableTimesDate"));
      heading->setContentsMargins(0, 10, 0, 10);
      column->addWidget(heading);
      auto* gridBox = new QFrame;
      gridBox->setObjectName(QStringLiteral("timeSlotsGridView"));
      gridBox->setStyleSheet(QStringLiteral("QFrame#timeSlotsGridView { border: 1px solid %1; }")
                                 .arg(cssColor(colors.panelShadow)));
      auto* grid = new QGridLayout(gridBox);
      grid->setContentsMargins(1, 1, 21, 1);
      grid->setSpacing(2);
      // No more columns of 100-wide times than the list has room for beside its scroll bar
      // (a large zoom).
      const int room = width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 20;
      // Each column takes 102, a time of 100 and the spacing of 2. On a page 400 wide with a
      // scroll bar of 16, room is 364 and (364 - 34) / 102 gives 3, unless timeSlotGridColumns()
      // allows fewer. That function must return at least 1, since clamp needs its upper bound not
      // to be below its lower one.
      const int columns = std::clamp((room - 34) / 102, 1, timeSlotGridColumns(width()));
      // Takes off the body's side margins (10), the grid's own (2 and 20) and the gaps between
      // columns. For 400 and 3 columns that is 364 / 3 = 121, and the cards below become 121 / 3 =
      // 40 high. The lower bounds of 30 and 18 hold on very narrow pages.
      const int cellWidth = std::max(
          30, (width() - 10 - 2 - 20 - 2 * (columns - 1)) / columns);
      for (int i = 0; i < timeSlots_->rowCount(); ++i) {
        QWidget* card = timeSlotCard(i);
        card->setFixedHeight(std::max(18, cellWidth / 3));
        // Fills row by row: with 3 columns the eighth time, i = 7, goes to row 2, column 1,
        // counted from 0.
        grid->addWidget(card, i / columns, i % columns);
      }
      // Equal stretch keeps the columns equally wide, also when the last row is only partly
      // filled.
      for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
      column->addWidget(gridBox);
    }
    column->addWidget(earlierTimeWatchButton(firstPst));
    return sectionContainer("body.timeSlot", section, std::nullopt);
  });
}

// Sums up the choices above the button that books them. All seven selections are checked before
// any is dereferenced, and a missing one leaves just a hint.
QWidget* ProviderScheduling::confirmAndSchedule() {
  return guarded("confirmAndSchedule", [&]() -> QWidget* {
    const ScheduleSelections& s = flow_->selections();
    if (!s.doctor || !s.location || !s.schedule || !s.department || !s.specialty ||
        !s.visitType || !s.timeSlot) {
      TextStyle plain = AppConfig::colors().bodyTextStyle();
      plain.size = 12;
      return sectionContainer("body.scheduleAppointment",
                              textLabel(QCoreApplication::translate("ProviderScheduling", "Must select a valid time slot first").toStdString(), plain),
                              std::nullopt);
    }
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(10, 10, 0, 0);
    column->setSpacing(0);
    const std::string when = toSchedulingFormat(toPST(s.timeSlot->utc), displayLanguage());
    const std::pair<std::string, std::string> parts[] = {
        {QCoreApplication::translate("ProviderScheduling", "Doctor").toStdString(), doctorName(*s.doctor) + "\n" + s.specialty->epicSpecialtyName},
        {QCoreApplication::translate("ProviderScheduling", "Location").toStdString(), s.location->address.toStringMultiline(true)},
        {QCoreApplication::translate("ProviderScheduling", "Appointment").toStdString(), s.visitType->visitTypeName + "\n" + when}};
    for (const auto& [label, value] : parts) {
      column->addWidget(textLabel(label, regularStyle_));
      column->addWidget(textLabel(value, boldStyle_));
      column->addSpacing(20);
    }
    auto* button = new QPushButton(QCoreApplication::translate("ProviderScheduling", "Schedule Appointment"));
    button->setObjectName(QStringLiteral("scheduleAppointmentButton"));
    button->setAccessibleName(QCoreApplication::translate("ProviderScheduling", "Schedule Appointment"));
    button->setAccessibleDescription(
        QCoreApplication::translate("ProviderScheduling", "%1 with %2 on %3").arg(QString::fromStdString(s.visitType->visitTypeName), QString::fromStdString(doctorName(*s.doctor)), QString::fromStdString(when)));
    button->setIcon(materialIcon(calendarIcon, Qt::white, 16));
    button->setFont(robotoFont(12, 800));
    button->setFixedSize(170, 30);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                         " border-radius: 4px; }"
                                         "QPushButton:disabled { background: %2; }"
                                         "QPushButton:focus { border: 2px solid %3; }")
                              .arg(cssColor(AppConfig::colors().accentBackground), cssColor(NamedColors::grey),
                                   cssColor(AppConfig::colors().bodyText)));
    // The page can be redrawn while a booking runs; the new button must then start disabled, like
    // the one it replaces.
    button->setEnabled(!flow_->isBooking());
    connect(button, &QPushButton::clicked, this, [this] { scheduleAppointment(); });
    // Kept so that the booking code can disable and enable the button of the latest build; each
    // redraw that reaches this step sets it again.
    scheduleButton_ = button;
    auto* box = new QWidget;
    box->setFixedSize(220, 40);
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(button, 0, Qt::AlignCenter);
    column->addWidget(box);
    return sectionContainer("body.scheduleAppointment", section, std::nullopt);
  });
}

// Runs from the press of the button to the end of the booking, as a coroutine: the dialog opens,
// its close is awaited, then the save's end. The page or the dialog can be destroyed during each
// wait, so both are checked through QPointers before anything is touched again.
QCoro::Task<void> ProviderScheduling::scheduleAppointment() {
  // One booking per press: the button stays disabled until this one is handled.
  if (flow_->isBooking()) co_return;
  if (scheduleButton_) scheduleButton_->setEnabled(false);
  QPointer<ProviderScheduling> self(this);
  SchedulingFlow* flow = flow_;
  // The dialog starts the flow's one save right away.
  QPointer<ScheduleDialog> dialog = new ScheduleDialog(
      flow_->selections(), regularStyle_, boldStyle_, [flow] { return flow->save(); }, this,
      flow_->replacing());
  dialog_ = dialog;
  dialog->open();
  co_await qCoro(dialog.data(), &QDialog::finished);
  if (!self || !dialog) co_return;
  clog.info("Confirm button pressed");
  // Read as soon as the dialog closes and before any further wait. It tells whether the save had
  // ended while the dialog was still open, in which case its outcome needs no second message.
  const bool sawOutcome = dialog->saveDone();
  // The dialog can be closed before the save ends. The signal is awaited only if the save is still
  // running, since waiting for one that has already been sent would never end.
  if (!flow_->saveDone()) co_await qCoro(flow_, &SchedulingFlow::saveFinished);
  if (!self || !dialog) co_return;
  const SaveResult result = flow_->saveResult();
  dialog->deleteLater();
  // A failure that came after the dialog was closed is told here. An unknown outcome is asked
  // about first, because neither "not moved" nor "not scheduled" would be certain then; after that
  // the text depends on whether an appointment was being replaced.
  if (!result.saved && !sawOutcome) {
    const QString reason = QString::fromStdString(result.reason);
    const QString headline =
        result.outcomeUnknown
            ? QCoreApplication::translate("ProviderScheduling", "Appointment status unknown. %1").arg(reason)
        : flow_->replacing()
            ? QCoreApplication::translate("ProviderScheduling", "Appointment not moved. %1").arg(reason)
            : QCoreApplication::translate("ProviderScheduling", "Appointment not scheduled. %1").arg(reason);
    showSnackbar(this, headline.toStdString(), 4.0);
  }
  // The flow closes the booking, whether it succeeded or failed. No member is used after this
  // wait, so no further check of the page is needed.
  co_await flow_->finishBooking();
}

void ProviderScheduling::onEditedJson(const Json& map) {
  // A schedule that can't be read leaves the page as it is; the viewer reports the failure.
  flow_->replaceResponse(map);
}

// The preselection has to be set before the page is shown, because the first show event reads it
// and later ones don't.
QWidget* createProviderScheduling(ProviderScheduleResponse response, Doctor doctor,
                                  std::optional<SchedulePreselection> preselection) {
  auto* page = new ProviderScheduling(std::move(response), std::move(doctor));
  if (preselection) page->setPreselection(std::move(*preselection));
  return page;
}
