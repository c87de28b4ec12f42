/*
 * Shows one appointment as a scrolling page of headed sections, built once in the constructor from
 * the page's own copy of the record. The visit instructions are not in that record: a coroutine
 * fetches the doctor's schedule and fills two labels that stay hidden until then. The first time
 * the page is shown it scrolls to the section it was opened for. An event filter on the window,
 * and on the message bars in it, keeps a spacer at the page's bottom as high as the part a bar
 * covers, so that the last rows can still be scrolled into view.
 */
#include "screens/appointment/appointment_page.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "json_viewer/keyboard_shortcuts.h"
#include "screens/appointments/appointment_change_actions.h"
#include "screens/appointments/followup_handling.h"
#include "services/earlier_time_watcher.h"
#include "services/web_context.h"
#include "style/fonts.h"
#include "style/language.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "utilities/extensions.h"
#include "widgets/app_bar.h"
#include "widgets/appointment_card.h"
#include "widgets/links.h"
#include "widgets/offline_banner.h"
#include "widgets/tap_area.h"
#include "widgets/flow_layout.h"

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

bool hasText(const std::optional<std::string>& value) { return value && !value->empty(); }

// Plain text format keeps angle brackets in record data from being read as markup. The style comes
// as a function, not a value, so that each theme callback works it out again from the current
// colours.
QLabel* styledText(const QString& value, std::function<TextStyle()> style,
                   const QString& name = {}) {
  auto* label = new QLabel(value);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  if (!name.isEmpty()) label->setObjectName(name);
  onThemeChange(label, [label, style = std::move(style)] { applyTextStyle(label, style()); });
  return label;
}

// Only the size and weight are captured. The colours are looked up when the returned function
// runs, which lets styledText follow a theme change.
std::function<TextStyle()> bodyStyle(double size = 14, int weight = 400) {
  return [size, weight] {
    TextStyle style = AppConfig::colors().bodyTextStyle();
    style.size = size;
    style.weight = weight;
    return style;
  };
}

// "Tuesday, January 6, 2026 at 9:30 AM PST": an appointment's time is the scheduling zone's
// wall clock, written as its fields read.
std::string longDateText(const DateTime& value) {
  if (displayLanguage() == TextLanguage::spanish) {
    return formatDate(value, "EEEE, d 'de' MMMM 'de' yyyy, h:mm a", TextLanguage::spanish) + " PST";
  }
  return formatDate(value, "EEEE, MMMM d, yyyy 'at' h:mm a") + " PST";
}

// The visit type's (or else the department's) instructions in the doctor's schedule.
std::optional<std::string> instructionsIn(const ProviderSchedule& schedule,
                                          const PatientAppointment& appointment) {
  // A visit type's own text returns at once, while a department's text is only remembered. All
  // departments have to be passed before the fallback is used, or an earlier department's general
  // text would hide a later visit type's specific one.
  std::optional<std::string> departmentText;
  for (const ScheduleDepartment& department : schedule.departments) {
    // An appointment without a department ID skips none, so every department in the schedule is
    // searched.
    if (appointment.epicDepartmentId && department.epicDepartmentId != *appointment.epicDepartmentId) {
      continue;
    }
    for (const ScheduleSpecialty& specialty : department.specialties) {
      for (const ScheduleVisitType& visitType : specialty.visitTypes) {
        if (visitType.epicVisitTypeId == appointment.epicVisitTypeId.value_or("") &&
            hasText(visitType.instructions)) {
          return visitType.instructions;
        }
      }
    }
    // The first department with text wins; later ones don't replace it.
    if (!departmentText && hasText(department.instructions)) departmentText = department.instructions;
  }
  return departmentText;
}

}  // namespace

// The order of the steps matters: appointment_ is filled before buildBody reads it, the body is in
// the scroll area before the theme callback paints scroll_->widget(), and loadInstructions comes
// last because it writes to labels that buildBody makes. The section is only stored here, since
// positions are not known before the page is laid out.
AppointmentPage::AppointmentPage(PatientAppointment appointment, AppointmentSection section,
                                 QWidget* parent)
    : QWidget(parent), appointment_(std::move(appointment)), startSection_(section) {
  setObjectName(pageName);
  // The doctor's name stands in only when providerName is absent; a name that is present but empty
  // is used as it is.
  const QString provider = qs(appointment_.providerName.value_or(appointment_.doctor.wholeName));
  const QString title = QCoreApplication::translate("AppointmentPage", "Appointment with %1").arg(provider);
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  bar_ = new AppBar(title);
  layout->addWidget(bar_);
  if (webContext().isShowingOfflineCopy()) layout->addWidget(createOfflineBanner(this));
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("appointmentScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidget(buildBody());
  // Ctrl+T shows the record as the service sent it.
  auto* shortcuts = new KeyboardShortcuts(
      scroll_, QCoreApplication::translate("AppointmentPage", "Appointment Data for %1").arg(provider),
      [this]() -> std::optional<Json> { return appointment_.toJson(); });
  // The wrapper goes into the layout in the scroll area's place and takes all spare height, so the
  // spacer below can take its room from the scrolling part alone.
  layout->addWidget(shortcuts, 1);
  // Where a message bar sits while it shows (the bar is drawn over the window's bottom).
  barRoom_ = new QWidget;
  barRoom_->setObjectName(QStringLiteral("messageBarRoom"));
  barRoom_->setFixedHeight(0);
  barRoom_->hide();
  layout->addWidget(barRoom_);
  onThemeChange(this, [this] {
    const AppColors colors = AppConfig::colors();
    fillBackground(this, colors.screenBackground);
    fillBackground(scroll_->viewport(), colors.screenBackground);
    fillBackground(scroll_->widget(), colors.screenBackground);
  });
  loadInstructions();
}

QWidget* AppointmentPage::heading(const QString& text, const QString& name) {
  // On the screen's own background (the section heading text is for its pinned strip).
  auto* label = styledText(text, bodyStyle(16, 700), name);
  // Clearing the interaction flags also resets a QLabel's focus policy to none, so this has to
  // come before the strong focus set below.
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  label->setAccessibleName(text);
  // Reached by Tab, so that a page opened at a section starts there.
  label->setFocusPolicy(Qt::StrongFocus);
  label->setContentsMargins(0, 12, 0, 4);
  onThemeChange(label, [label] {
    // The style sheet names the colour too: a sheet of its own replaces the palette's.
    const AppColors colors = AppConfig::colors();
    // The ring's room is kept while unfocused, so that it never covers the text.
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 2px solid transparent; }"
                                        " QLabel:focus { border-color: %2; }")
                             .arg(cssColor(colors.bodyText), cssColor(colors.focusRing)));
  });
  return label;
}

// A missing or empty value adds no row at all, so the page shows no label without a value beside
// it.
void AppointmentPage::addField(QVBoxLayout* layout, const QString& label,
                               const std::optional<std::string>& value) {
  if (!hasText(value)) return;
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("fieldRow"));
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 2, 0, 2);
  rowLayout->setSpacing(8);
  auto* name = styledText(label + QStringLiteral(":"), bodyStyle(14, 700));
  name->setMinimumWidth(120);
  name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* text = styledText(qs(*value), bodyStyle(), QStringLiteral("fieldValue"));
  // Stores the translated label without its colon; field() finds the value by comparing with this
  // property.
  text->setProperty("fieldLabel", label);
  text->setAccessibleName(label + QStringLiteral(": ") + qs(*value));
  rowLayout->addWidget(name, 0, Qt::AlignTop);
  rowLayout->addWidget(text, 1);
  layout->addWidget(row);
}

// The argument must be the label in the language the page was built in. Null comes back for a row
// that addField left out.
QLabel* AppointmentPage::field(const QString& label) const {
  for (QLabel* value : findChildren<QLabel*>(QStringLiteral("fieldValue"))) {
    if (value->property("fieldLabel").toString() == label) return value;
  }
  return nullptr;
}

// The summary and notes headings are made only for a visit that has passed. showSection falls back
// to the top heading when it gets null.
QWidget* AppointmentPage::sectionHeading(AppointmentSection section) const {
  switch (section) {
    case AppointmentSection::top: return topHeading_;
    case AppointmentSection::afterVisitSummary: return summaryHeading_;
    case AppointmentSection::notes: return notesHeading_;
  }
  return nullptr;
}

// Besides making the widgets, this sets the member pointers that showSection, loadInstructions and
// addAction use later, so it must run before any of them.
QWidget* AppointmentPage::buildBody() {
  const PatientAppointment& a = appointment_;
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("appointmentBody"));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(14, 10, 14, 20);
  column->setSpacing(4);

  // "{when} - {type}": the placement in the language shown, the visit type as sent.
  const QString when = whenText(a.whenDescription());
  QString kind;
  // With "Tomorrow" and "Office Visit" the heading reads "Tomorrow - Office Visit". With only one
  // of the two it is that one alone, and with neither the general word "Appointment" is used
  // below.
  if (!when.isEmpty() && hasText(a.appointmentType)) {
    kind = QCoreApplication::translate("AppointmentCard", "%1 - %2").arg(when, qs(*a.appointmentType));
  } else {
    kind = when.isEmpty() && hasText(a.appointmentType) ? qs(*a.appointmentType) : when;
  }
  topHeading_ = heading(kind.isEmpty() ? QCoreApplication::translate("AppointmentPage", "Appointment") : kind, QStringLiteral("appointmentHeading"));
  column->addWidget(topHeading_);
  if (a.appointmentDateTime) {
    addField(column, QCoreApplication::translate("AppointmentPage", "Date and time"), longDateText(*a.appointmentDateTime));
  } else {
    // A missing time is stated in words, where the other fields just drop their row.
    addField(column, QCoreApplication::translate("AppointmentPage", "Date and time"), QCoreApplication::translate("AppointmentPage", "Not set in the record").toStdString());
  }
  addField(column, QCoreApplication::translate("AppointmentPage", "Visit type"), a.appointmentType);
  addField(column, QCoreApplication::translate("AppointmentPage", "Status"), a.appointmentStatus);
  addField(column, QCoreApplication::translate("AppointmentPage", "Reason"), a.appointmentReason);
  addField(column, QCoreApplication::translate("AppointmentPage", "Specialty"), a.specialtyName);

  // heading() returns a QWidget pointer but makes a QLabel, so the cast holds. Heading and text
  // start hidden and are shown together once loadInstructions has found something.
  instructionsHeading_ = static_cast<QLabel*>(heading(QCoreApplication::translate("AppointmentPage", "Visit instructions"),
                                                      QStringLiteral("instructionsHeading")));
  instructionsHeading_->setVisible(false);
  column->addWidget(instructionsHeading_);
  instructions_ = styledText(QString(), bodyStyle(), QStringLiteral("instructions"));
  instructions_->setVisible(false);
  column->addWidget(instructions_);

  column->addWidget(heading(QCoreApplication::translate("AppointmentPage", "Doctor"), QStringLiteral("doctorHeading")));
  column->addWidget(doctorBlock());
  column->addWidget(heading(QCoreApplication::translate("AppointmentPage", "Location"), QStringLiteral("locationHeading")));
  column->addWidget(locationBlock());

  // Taken once, while the page is built. The same answer decides on the summary and notes sections
  // and on the change buttons, so a page never gets both, and one left open past the visit's time
  // keeps its first form.
  const bool past = a.hasPassedAt(DateTime::now());
  if (past) {
    summaryHeading_ = heading(QCoreApplication::translate("AppointmentPage", "After Visit Summary"), QStringLiteral("summaryHeading"));
    column->addWidget(summaryHeading_);
    column->addWidget(summaryBlock());
    notesHeading_ = heading(QCoreApplication::translate("AppointmentPage", "Notes"), QStringLiteral("notesHeading"));
    column->addWidget(notesHeading_);
    column->addWidget(notesBlock());
  }

  // The follow-up actions row: the card's actions first; later actions join the row.
  if (a.appointmentDateTime) {
    column->addWidget(heading(QCoreApplication::translate("AppointmentPage", "Actions"), QStringLiteral("actionsHeading")));
  }
  // The row is made even when the appointment has no time and so no "Actions" heading, because
  // addAction needs its layout.
  actionsRow_ = new QWidget;
  actionsRow_->setObjectName(QStringLiteral("followupActionsRow"));
  // The card's buttons one above the other, what follows beside them or, in a narrow
  // window, below them.
  actionsLayout_ = new FlowLayout(actionsRow_, 10, 0);
  actions_ = new FollowupActions(appointment_, 0);
  connect(actions_, &FollowupActions::triggered, this,
          [this](FollowupAction action, const PatientAppointment& appointment) {
            // The summary and the notes are sections of this very page, so these two actions
            // scroll to them. The rest go to the shared handler.
            if (action == FollowupAction::viewAfterVisitSummary) {
              showSection(AppointmentSection::afterVisitSummary);
            } else if (action == FollowupAction::viewNotes) {
              showSection(AppointmentSection::notes);
            } else {
              handleFollowupAction(this, action, appointment);
            }
          });
  actionsLayout_->addWidget(actions_);
  column->addWidget(actionsRow_);
  // Comes after the row has joined the column, since the reason text is appended to the column and
  // has to land below the buttons.
  if (a.appointmentDateTime && !past) addChangeButtons(column);
  column->addStretch(1);
  return body;
}

// Needs the layout made in buildBody. The row's widget takes ownership of the action.
void AppointmentPage::addAction(QWidget* action) { actionsLayout_->addWidget(action); }

// "Reschedule" and "Cancel Appointment" of a coming visit, as in its "Manage Appointment"
// menu: the same checks, the same dialog and page. A disabled one says why below the row,
// since a disabled button takes no focus and shows no tip to the keyboard.
void AppointmentPage::addChangeButtons(QVBoxLayout* column) {
  // Holds each distinct reason once: when both buttons are refused for the same reason, the text
  // below the row doesn't repeat it.
  QStringList reasons;
  // On the line of the card's buttons, which keep 6 px below them.
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("changeButtons"));
  // Below the divider line of the card's buttons, as they are.
  auto* boxLayout = new FlowLayout(box, 10, 8);
  boxLayout->setContentsMargins(15, 9, 0, 6);
  // This lambda captures locals by reference, which is sound only because it is called before the
  // function returns. The steps to run are passed as plain function pointers, so the lambdas given
  // for them can't capture anything.
  const auto changeButton = [&](AppointmentChange change, const QString& text, const char* name,
                                void (*run)(QWidget*, const PatientAppointment&)) {
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(text);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setFixedHeight(18);
    // Of the 40 px added, the style sheet's padding takes 10 on each side. A text 80 px wide gives
    // a minimum width of 120.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(text) + 40);
    // An empty result means the change is allowed; otherwise it holds the reason, which goes to
    // the tool tip, the accessible description and the line below the row.
    if (std::optional<std::string> why = whyNotChangeable(change, appointment_)) {
      const QString reason = qs(*why);
      button->setEnabled(false);
      button->setToolTip(reason);
      button->setAccessibleDescription(reason);
      if (!reasons.contains(reason)) reasons << reason;
    } else {
      button->setAccessibleDescription(
          QCoreApplication::translate("AppointmentPage", "%1 for the appointment with %2")
              .arg(text, qs(appointment_.providerName.value_or(appointment_.doctor.wholeName))));
    }
    onThemeChange(button, [button] {
      const AppColors colors = AppConfig::colors();
      button->setStyleSheet(
          QStringLiteral("QPushButton { background: %1; color: white; font-size: 12px;"
                         " font-weight: 800; border: none; border-radius: 3px; padding: 0 10px;"
                         " border-bottom: 2px solid %2; }"
                         " QPushButton:focus { border: 1px solid white; }"
                         " QPushButton:disabled { background: %3; color: %4; border: 1px solid %5; }")
              .arg(cssColor(colors.actionButtonBackground),
                   cssColor(colors.buttonPrimaryShadowColor()), cssColor(colors.cardBackground),
                   cssColor(colors.mutedText), cssColor(colors.rowBorder)));
    });
    // run is captured by value because the click comes long after this function's locals are gone.
    // The appointment is read from the member at that time.
    connect(button, &QPushButton::clicked, this, [this, run] { run(this, appointment_); });
    boxLayout->addWidget(button);
    return button;
  };
  // The way that gives the time up comes last, as in the menu.
  rescheduleButton_ = changeButton(AppointmentChange::reschedule, QCoreApplication::translate("AppointmentChangeActions", "Reschedule"),
                                   "rescheduleButton",
                                   [](QWidget* at, const PatientAppointment& a) { startReschedule(at, a); });
  cancelButton_ = changeButton(AppointmentChange::cancel, QCoreApplication::translate("AppointmentChangeActions", "Cancel Appointment"),
                               "cancelAppointmentButton",
                               [](QWidget* at, const PatientAppointment& a) { askToCancel(at, a); });
  addAction(box);
  if (!reasons.isEmpty()) {
    changeReason_ = styledText(reasons.join(QLatin1Char(' ')), bodyStyle(13), QStringLiteral("changeReason"));
    column->addWidget(changeReason_);
  }
}

// The name as a link to the doctor's details, then the specialties if there are some, then the
// contact entries. Ownership of the returned box passes to the column it is added to.
QWidget* AppointmentPage::doctorBlock() {
  const PatientAppointment& a = appointment_;
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  const QString name = qs(a.providerName.value_or(a.doctor.wholeName));
  doctorLink_ = new TapArea;
  doctorLink_->setObjectName(QStringLiteral("doctorLink"));
  doctorLink_->setAccessibleName(QCoreApplication::translate("AppointmentPage", "Provider %1").arg(name));
  doctorLink_->setAccessibleDescription(QCoreApplication::translate("AppointmentPage", "Opens the details of %1").arg(name));
  auto* linkLayout = new QVBoxLayout(doctorLink_);
  linkLayout->setContentsMargins(0, 2, 0, 2);
  auto* linkText = styledText(name, [] {
    return TextStyle{AppConfig::colors().linkText, 15, 700, false, "", false};
  });
  // A label with selectable text would take the mouse press for itself. Without interaction the
  // press reaches the TapArea around it.
  linkText->setTextInteractionFlags(Qt::NoTextInteraction);
  linkLayout->addWidget(linkText);
  // Registered after the callback in styledText, which applies the text style; this one only
  // switches the underline on in the font the label has by then.
  onThemeChange(linkText, [linkText] {
    QFont font = linkText->font();
    font.setUnderline(true);
    linkText->setFont(font);
  });
  connect(doctorLink_, &TapArea::tapped, this, [this] {
    // Works on a copy, so that filling in a missing ID from the booking leaves the stored record,
    // which Ctrl+T shows, as it was sent.
    Doctor doctor = appointment_.doctor;
    if (doctor.providerId.empty()) doctor.providerId = appointment_.providerId.value_or("");
    launchDetail(this, doctor, "Appointment");
  });
  if (webContext().isShowingOfflineCopy()) disableForOfflineCopy(doctorLink_);
  // The whole column's width: a link aligned to the left is laid out at its size hint's width
  // (a wrapping label's guess) but given the height of one line at the column's width.
  column->addWidget(doctorLink_);
  std::string specialties;
  // The separator goes in front of every entry but the first: "Cardiology" and "Surgery" become
  // "Cardiology, Surgery".
  for (const std::string& s : a.doctor.specialties) specialties += (specialties.empty() ? "" : ", ") + s;
  if (!specialties.empty()) column->addWidget(styledText(qs(specialties), bodyStyle(13)));
  ClickableContactInfo::Options options;
  options.includeHeading = false;
  options.maxContacts = 3;
  // The address is that of the page's own member, not of a local copy, so it is still valid after
  // this function has returned.
  column->addWidget(new ClickableContactInfo(&a.doctor.contactInfo, nullptr, options));
  return box;
}

QWidget* AppointmentPage::locationBlock() {
  const PatientAppointment& a = appointment_;
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  // The location's own name comes first, then the name inside its address. When both are empty no
  // link is made and locationLink_ is not set.
  const std::string locationName =
      !a.location.name.empty() ? a.location.name : a.location.address.locationName.value_or("");
  if (!locationName.empty()) {
    const QString name = qs(locationName);
    locationLink_ = new TapArea;
    locationLink_->setObjectName(QStringLiteral("locationLink"));
    locationLink_->setAccessibleName(QCoreApplication::translate("AppointmentPage", "Location %1").arg(name));
    locationLink_->setAccessibleDescription(QCoreApplication::translate("AppointmentPage", "Opens the details of %1").arg(name));
    auto* linkLayout = new QVBoxLayout(locationLink_);
    linkLayout->setContentsMargins(0, 2, 0, 2);
    auto* linkText = styledText(name, [] {
      return TextStyle{AppConfig::colors().linkText, 15, 700, false, "", false};
    });
    linkText->setTextInteractionFlags(Qt::NoTextInteraction);
    onThemeChange(linkText, [linkText] {
      QFont font = linkText->font();
      font.setUnderline(true);
      linkText->setFont(font);
    });
    linkLayout->addWidget(linkText);
    connect(locationLink_, &TapArea::tapped, this, [this] {
      // A copy again, as for the doctor: a missing location ID is taken from the booking without
      // changing the record.
      Location location = appointment_.location;
      if (location.locationId.empty()) location.locationId = appointment_.locationId.value_or("");
      launchDetail(this, location, "Appointment");
    });
    if (webContext().isShowingOfflineCopy()) disableForOfflineCopy(locationLink_);
    column->addWidget(locationLink_);
  }
  // Copied because the fallback below may overwrite its parts.
  Address address = a.location.address;
  // The department of the booking when the record carries no location.
  if (!address.addressLine1 || address.addressLine1->empty()) {
    // All five parts are replaced together, so a line of one address never stands beside the city
    // of another. The test looks at the first line only: a location that has just a city is
    // replaced as well.
    address.addressLine1 = a.departmentAddress1;
    address.addressLine2 = a.departmentAddress2;
    address.city = a.departmentCity;
    address.stateCode = a.departmentState;
    address.zipCode = a.departmentZip;
  }
  // A record without an address gets no directions link (a pin beside nothing).
  if (!address.toStringMultiline(false).empty()) {
    ClickableAddressOptions options;
    options.multiLine = true;
    options.includeLocationName = false;
    options.padding = 2;
    column->addWidget(new ClickableAddress(address, options,
                                           QCoreApplication::translate("AppointmentPage", "Address for %1").arg(qs(locationName)).toStdString()));
  }
  ClickableContactInfo::Options contactOptions;
  contactOptions.includeHeading = false;
  contactOptions.maxContacts = 3;
  column->addWidget(new ClickableContactInfo(nullptr, &a.location.contactInfo, contactOptions));
  return box;
}

QWidget* AppointmentPage::summaryBlock() {
  const PatientAppointment& a = appointment_;
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("summarySection"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  // One sentence per combination of the parts the record has.
  static const char* const kHeld[] = {
      QT_TRANSLATE_NOOP("AppointmentPage", "Your record holds this visit."),
      QT_TRANSLATE_NOOP("AppointmentPage", "Your record holds this visit, for %4."),
      QT_TRANSLATE_NOOP("AppointmentPage", "Your record holds this visit, status %3."),
      QT_TRANSLATE_NOOP("AppointmentPage", "Your record holds this visit, status %3, for %4."),
      QT_TRANSLATE_NOOP("AppointmentPage", "Your record holds this visit, a %2 visit."),
      QT_TRANSLATE_NOOP("AppointmentPage", "Your record holds this visit, a %2 visit, for %4."),
      QT_TRANSLATE_NOOP("AppointmentPage", "Your record holds this visit, a %2 visit, status %3."),
      QT_TRANSLATE_NOOP("AppointmentPage", "Your record holds this visit, a %2 visit, status %3, for %4."),
      QT_TRANSLATE_NOOP("AppointmentPage", "Your record holds this visit on %1."),
      QT_TRANSLATE_NOOP("AppointmentPage", "Your record holds this visit on %1, for %4."),
      QT_TRANSLATE_NOOP("AppointmentPage", "Your record holds this visit on %1, status %3."),
      QT_TRANSLATE_NOOP("AppointmentPage", "Your record holds this visit on %1, status %3, for %4."),
      QT_TRANSLATE_NOOP("AppointmentPage", "Your record holds this visit on %1, a %2 visit."),
      QT_TRANSLATE_NOOP("AppointmentPage", "Your record holds this visit on %1, a %2 visit, for %4."),
      QT_TRANSLATE_NOOP("AppointmentPage", "Your record holds this visit on %1, a %2 visit, status %3."),
      QT_TRANSLATE_NOOP("AppointmentPage", "Your record holds this visit on %1, a %2 visit, status %3, for %4.")};
  // Each part the record has adds its own power of two, and the sum is the index into kHeld, so
  // the table's order must match these weights. A date and a status without type or reason give 8
  // + 2 = 10, the entry "on %1, status %3."
  const int shape = (a.appointmentDateTime ? 8 : 0) + (hasText(a.appointmentType) ? 4 : 0) +
                    (hasText(a.appointmentStatus) ? 2 : 0) + (hasText(a.appointmentReason) ? 1 : 0);
  // The table holds only marked source texts; the translation is looked up here, in the language
  // in use when the page is built.
  QString held = QCoreApplication::translate("AppointmentPage", kHeld[shape]);
  // replace() is used because arg() fills the lowest placeholder present, whatever its number. In
  // a sentence with only %3, a first arg() call would put the date where the status belongs. Here
  // a placeholder that isn't in the sentence simply changes nothing.
  held.replace(QLatin1String("%1"), a.appointmentDateTime ? qs(longDateText(*a.appointmentDateTime)) : QString());
  held.replace(QLatin1String("%2"), qs(a.appointmentType.value_or("")));
  held.replace(QLatin1String("%3"), qs(a.appointmentStatus.value_or("")));
  held.replace(QLatin1String("%4"), qs(a.appointmentReason.value_or("")));
  auto* recordText = styledText(held, bodyStyle(), QStringLiteral("summaryRecord"));
  recordText->setAccessibleName(recordText->text());
  column->addWidget(recordText);
  const QString none = QCoreApplication::translate(
      "AppointmentPage",
      "The health system does not offer after visit summaries in this program. For a copy, "
      "call the doctor's office at a number above.");
  auto* noneText = styledText(none, bodyStyle(), QStringLiteral("summaryUnavailable"));
  noneText->setAccessibleName(none);
  column->addWidget(noneText);
  return box;
}

QWidget* AppointmentPage::notesBlock() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("notesSection"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  const QString text = QCoreApplication::translate(
      "AppointmentPage",
      "Your record holds no notes for this visit, and the health system does not offer visit "
      "notes in this program. The doctor's office can tell you more.");
  auto* label = styledText(text, bodyStyle(), QStringLiteral("notesUnavailable"));
  label->setAccessibleName(text);
  column->addWidget(label);
  return box;
}

void AppointmentPage::loadInstructions() {
  const PatientAppointment& a = appointment_;
  // Nothing is fetched without a provider ID or while an offline copy is shown. The page counts as
  // settled at once and instructionsLoaded is not emitted, so a caller has to look at the settled
  // state before waiting for the signal.
  if (!hasText(a.providerId) || webContext().isShowingOfflineCopy()) {
    instructionsSettled_ = true;
    return;
  }
  // The page is passed as an argument, not captured: arguments are copied into the coroutine's
  // frame, while captures would die with this temporary lambda at the first suspension. The
  // QPointer turns null if the page is deleted during the wait. The returned task is dropped, and
  // the coroutine runs on without it.
  [](QPointer<AppointmentPage> self) -> QCoro::Task<void> {
    // Runs before the first suspension, so the page is still there. The ID is copied into the
    // coroutine, which then needs nothing from the page while it waits.
    const std::string providerId = self->appointment_.providerId.value_or("");
    std::optional<std::string> found;
    try {
      // The doctor's whole record first: the schedule's departments are read against its
      // locations.
      ScheduleFetchResult fetched = co_await fetchDoctorSchedule(providerId, ScheduleReader::appointmentPage);
      // The page may have been closed while the schedule was loading; its record must not be read
      // then.
      if (!self) co_return;
      if (fetched.schedule) found = instructionsIn(*fetched.schedule, self->appointment_);
    } catch (const std::exception& e) {
      // The instructions are extra: the page is whole without them.
      clog.warning(std::string("Visit instructions not loaded: ") + e.what());
    }
    // Checked again because a failed fetch arrives here through the catch block, past the check
    // above.
    if (!self) co_return;
    if (found) {
      self->instructions_->setText(qs(*found));
      self->instructions_->setAccessibleName(QCoreApplication::translate("AppointmentPage", "Visit instructions: %1").arg(qs(*found)));
      self->instructions_->setVisible(true);
      self->instructionsHeading_->setVisible(true);
    }
    // Set before the signal, so that a slot already finds the page settled. Both also happen when
    // the fetch failed or found nothing.
    self->instructionsSettled_ = true;
    emit self->instructionsLoaded();
  }(QPointer<AppointmentPage>(this));
}

void AppointmentPage::showSection(AppointmentSection section) {
  QWidget* target = sectionHeading(section);
  if (!target) target = topHeading_;
  // Applies pending layout changes now, such as instructions that have just become visible.
  // Without this the heading's position could be an old one.
  scroll_->widget()->layout()->activate();
  if (section == AppointmentSection::top) {
    scroll_->verticalScrollBar()->setValue(0);
  } else {
    // The heading at the top of the view, with what follows it below.
    const int y = target->mapTo(scroll_->widget(), QPoint(0, 0)).y();
    // The scroll bar limits the value to its range, so a heading close to the end comes to stand
    // lower than the top of the view.
    scroll_->verticalScrollBar()->setValue(y);
  }
  // Moves the keyboard there as well, so that Tab goes on from the section shown.
  target->setFocus(Qt::OtherFocusReason);
}

// Runs at each show, because the page may by then sit in another window. The filter moves along
// with it, so the old window's events no longer arrive. A page that is a window itself installs no
// filter.
void AppointmentPage::watchMessageBars() {
  QWidget* shownIn = window();
  if (shownIn != this && shownIn != watchedWindow_) {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = shownIn;
    shownIn->installEventFilter(this);
  }
  updateBarRoom();
}

// Two kinds of objects are watched. From the window, children coming or going and a new size
// count; from the bars, being shown, hidden or moved. The events are only observed and go on to
// their receivers.
bool AppointmentPage::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    case QEvent::Resize:
      if (watched == watchedWindow_) scheduleBarRoomUpdate();
      break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
      if (watched != watchedWindow_) scheduleBarRoomUpdate();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void AppointmentPage::scheduleBarRoomUpdate() {
  // Several events in one turn lead to a single update. The flag is cleared before that update
  // runs, so a change caused by the update itself can queue the next one.
  if (barRoomPending_) return;
  barRoomPending_ = true;
  // A bar is named and placed after it is added: it is looked at on the next turn.
  QTimer::singleShot(0, this, [this] {
    barRoomPending_ = false;
    updateBarRoom();
  });
}

void AppointmentPage::updateBarRoom() {
  if (!watchedWindow_) return;
  int room = 0;
  // On a hidden page the room stays 0, which folds the spacer away.
  if (isVisible()) {
    // The page's rectangle in the window's coordinates. The bars are direct children of the
    // window, so their geometry can be compared with it as it stands.
    const QRect page(mapTo(watchedWindow_, QPoint(0, 0)), size());
    for (QWidget* bar : watchedWindow_->findChildren<QWidget*>(QStringLiteral("snackbar"),
                                                                Qt::FindDirectChildrenOnly)) {
      // Taking the filter off first leaves exactly one on each bar, however often this runs.
      bar->removeEventFilter(this);
      bar->installEventFilter(this);
      if (!bar->isVisible() || !bar->geometry().intersects(page)) continue;
      // QRect::bottom() is the last row inside the rectangle, hence the + 1. A page from 0 with
      // height 700 has bottom 699; a bar starting at 652 needs 700 - 652 = 48. With several bars
      // the largest need counts.
      room = std::max(room, page.bottom() + 1 - bar->geometry().top());
    }
  }
  // Without a change there is no new layout and no scrolling, so repeated events don't pull the
  // reader's view back to the focused row.
  if (barRoom_->height() == room && barRoom_->isVisible() == (room > 0)) return;
  barRoom_->setFixedHeight(room);
  barRoom_->setVisible(room > 0);
  // The row the keyboard is on stays in view above the bar.
  if (QWidget* focused = QApplication::focusWidget(); focused && scroll_->widget() &&
                                                      scroll_->widget()->isAncestorOf(focused)) {
    // The new spacer height has to reach the scroll area first; otherwise the next call would
    // measure against the old, taller view.
    layout()->activate();
    scroll_->ensureWidgetVisible(focused, 0, 0);
  }
}

void AppointmentPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  watchMessageBars();
  // The rest runs at the first show only, so coming back to the page doesn't move the reader's
  // place. The message bars above are looked up at every show.
  if (started_) return;
  started_ = true;
  // After the first layout, so that the section's place is known.
  QTimer::singleShot(0, this, [this] {
    if (isVisible()) showSection(startSection_);  // not once the page has been left
  });
}
