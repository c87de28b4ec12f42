/*
 * Shows the patient's home page: a title bar with the name and the menu button, a side menu, and a
 * body of patient, appointment and care team sections. The base class calls buildSections twice
 * for a display, first to measure and then to draw, and both passes read the patient taken from
 * webContext(). Session signals compare revision numbers and replace that patient when the context
 * holds a newer one. Cards can be built ahead on a hidden shelf, which the first buildSections
 * empties through the base's kept rows. Theme changes recolour widgets in place, while language
 * changes lead to a new measuring pass.
 */
#include "screens/dashboard/patient_dashboard.h"

#include <QHBoxLayout>
#include <chrono>
#include <qcoro/qcorotimer.h>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "screens/about/about_dialog.h"
#include "screens/appointments/appointment_history_list.h"
#include "screens/dashboard/settings_dialog.h"
#include "screens/appointments/patient_appointments_view.h"
#include "screens/dashboard/side_menu.h"
#include "shell/card_navigation.h"
#include "shell/router.h"
#include "screens/watch/watched_times_page.h"
#include "style/fonts.h"
#include "style/language.h"
#include "style/theme.h"
#include "utilities/app_log.h"
#include "widgets/app_bar.h"
#include "widgets/appointment_card.h"
#include "widgets/elided_label.h"
#include "widgets/failure_view.h"
#include "widgets/keyboard_access.h"
#include "widgets/multi_item_view.h"
#include "widgets/offline_banner.h"
#include "widgets/page_actions.h"
#include "widgets/page_host.h"
#include "widgets/provider_cards.h"
#include "widgets/section_heading.h"
#include "widgets/tap_area.h"
#include "widgets/ui_zoom.h"

namespace {

constexpr auto kHome = MaterialIcon::home;
constexpr auto kSettings = MaterialIcon::settings;
constexpr auto kInfo = MaterialIcon::info;
constexpr auto kCalendarToday = MaterialIcon::calendarToday;
constexpr auto kContrast = static_cast<MaterialIcon>(0xe3ab);  // brightness_6
constexpr auto kKeyboard = static_cast<MaterialIcon>(0xe312);
constexpr auto kTranslate = static_cast<MaterialIcon>(0xe8e2);

// These names go to the base constructor as the measured sections and are used again in
// sectionHeader. The strings must stay identical: the base stores a measured header height under
// this name, and a lookup under another name returns 0.
const char* const kDemographics = "body.patient.demographics";
const char* const kAppointments = "body.patient.appointments";
const char* const kCareTeam = "body.patient.careteam";
// The return label of the dashboard's cards.
const char* const kOrigin = "Home";
// Up to this many appointment cards are built with the body (and handed on between builds);
// a longer selection is a list that builds its cards as they come into view.
constexpr std::size_t kCardsBuiltWithTheBody = 40;

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Returns a function instead of an icon, so that the colour is read from the theme at each call
// and not fixed when the menu is built.
std::function<QIcon()> menuIcon(MaterialIcon icon) {
  return [icon] { return materialIcon(icon, toQColor(AppConfig::colors().bodyText), 24); };
}

// The style comes as a function because a TextStyle value would freeze the colours of the moment.
// The theme callback calls it again after a switch, and it is the one place here that styles the
// label.
QLabel* styledLabel(const QString& text, std::function<TextStyle()> style) {
  auto* label = new QLabel(text);
  onThemeChange(label, [label, style = std::move(style)] { applyTextStyle(label, style()); });
  return label;
}

// A sentence in place of a list that is empty.
QLabel* emptySentence(const char* text, const char* name) {
  auto* label = styledLabel(QString::fromUtf8(text), [] { return AppConfig::colors().bodyTextStyle(); });
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  label->setAccessibleName(label->text());
  label->setContentsMargins(0, 6, 0, 2);
  return label;
}

}  // namespace

// takenRevision_ is read together with the shared patient, so it describes the patient the base is
// showing. A later signal for that same revision is then recognised as no change.
PatientDashboard::PatientDashboard(PackageInfo packageInfo, QWidget* parent)
    : PatientBodyScreen(webContext().sharedPatient(), "Patient Dashboard ",
                        {kDemographics, kAppointments, kCareTeam}, parent),
      packageInfo_(std::move(packageInfo)),
      takenRevision_(webContext().patientRevision()) {
  setObjectName(PageNames::patientDashboard);
  auto* bar = new AppBar(QString());
  bar->setAutomaticallyImplyLeading(false);
  auto* titleRow = new QWidget;
  auto* row = new QHBoxLayout(titleRow);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  menuButton_ = appBarIconButton(MaterialIcon::menu, QStringLiteral("menuButton"),
                                 tr("Open Provider Search Menu"));
  row->addWidget(menuButton_);
  // The title is the context patient's whole name.
  const Patient& contextPatient = webContext().patient();
  const std::string name =
      contextPatient.name ? contextPatient.name->wholeName.value_or("") : std::string();
  // One line ending in "…" when the bar is narrow; the tooltip keeps the whole name.
  auto* title = new ElidedLabel(qs(name));
  title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  title->setToolTip(title->text());
  onThemeChange(title, [title] {
    TextStyle style = AppConfig::colors().appBarTextStyle();
    style.size = 20;
    applyTextStyle(title, style);
  });
  title->setObjectName(QStringLiteral("dashboardTitle"));
  title->setAccessibleName(tr("Provider Search by Lorvath"));
  title->setAccessibleDescription(title->text());
  // With an ignored width hint a long name cannot widen the bar. The stretch of 1 below gives the
  // title whatever the menu button leaves over, and the label shortens its text to fit.
  title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  title_ = title;
  row->addWidget(title, 1);
  bar->setTitleWidget(titleRow);
  bar->setAccessibleName(title->text());
  // Has to come before setBanner, which returns without doing anything until setUp has created the
  // column the banner goes into.
  setUp(bar);
  if (webContext().isShowingOfflineCopy()) setBanner(createOfflineBanner(this));
  // Ctrl+F and Ctrl+H of the window reach the search and the history from here.
  setPageAction(this, PageActionKind::find, [this] { launchSearch(this); });
  setPageAction(this, PageActionKind::history, [this] { openAppointmentHistory(); });
  // Creates menu_, which the connections below use, so it has to run before them.
  buildMenu();
  connect(menuButton_, &QToolButton::clicked, menu_, &SideMenu::openDrawer);
  // Covers the texts that are set once and not by buildSections: the menu's header, the menu
  // button, the title's spoken name and the stale notice. The body needs no list of its own here,
  // because refreshDisplay builds it again and measures the new text lengths.
  connect(&LanguageNotifier::instance(), &LanguageNotifier::changed, this, [this] {
    const PackageInfo& info = webContext().packageInfo();
    menu_->setHeaderTexts(
        tr("Provider Search Test"),
        tr("Version %1 - Build %2").arg(qs(packageInfo_.version), qs(packageInfo_.buildNumber)),
        tr("Provider Search Test, version %1 - Build %2").arg(qs(info.version), qs(info.buildNumber)));
    menuButton_->setAccessibleName(tr("Open Provider Search Menu"));
    menuButton_->setToolTip(menuButton_->accessibleName());
    if (title_) title_->setAccessibleName(tr("Provider Search by Lorvath"));
    if (staleNotice_ && webContext().lastRefreshFailure())
      showRefreshFailure(webContext().lastRefreshFailure());
    refreshDisplay();
  });

  SessionEvents& session = webContext().session();
  // A booking reloads the appointments and the care team, hands the patient over and
  // returns here: one redraw for all of it, and none for a patient that did not change.
  connect(&session, &SessionEvents::dashboardRedrawRequested, this, [this] {
    // The notice is brought up to date and the page redrawn even if the patient is the same, so
    // the result of takeContextPatient is not looked at. Taking the patient here also records its
    // revision: an update still queued by one of the two signals below then finds nothing new and
    // causes no second redraw.
    showRefreshFailure(webContext().lastRefreshFailure());
    takeContextPatient();
    refreshDisplay();
  });
  connect(&session, &SessionEvents::patientChanged, this, &PatientDashboard::queuePatientUpdate);
  connect(&session, &SessionEvents::appointmentsChanged, this,
          &PatientDashboard::queuePatientUpdate);
}

// Returns true when a newer patient was taken, which tells the caller that a redraw is due; it
// does not redraw itself. With takenRevision_ at 4 and the context at 5, the first call takes the
// patient and stores 5, and a second call returns false. Without a patient in the context the one
// on screen stays.
bool PatientDashboard::takeContextPatient() {
  if (!webContext().hasPatient()) return false;
  // The context counts its replacements: comparing the records themselves would walk every
  // appointment of a long history on each session change.
  const std::uint64_t revision = webContext().patientRevision();
  if (revision == takenRevision_) return false;
  takenRevision_ = revision;
  replacePatient(webContext().sharedPatient());
  return true;
}

// Gathers a burst of session signals into one update: if patientChanged and appointmentsChanged
// arrive in the same turn, the second finds the flag set and returns. The flag is cleared before
// the work, so a signal sent during the redraw can queue another update. As the call is queued on
// this object, Qt drops it if the page is destroyed first.
void PatientDashboard::queuePatientUpdate() {
  if (patientUpdateQueued_) return;
  patientUpdateQueued_ = true;
  QMetaObject::invokeMethod(this, [this] {
    patientUpdateQueued_ = false;
    if (takeContextPatient()) refreshDisplay();
  }, Qt::QueuedConnection);
}

// Without a failure the notice is hidden but kept, so its place in the column and its retry
// connection serve the next failure.
void PatientDashboard::showRefreshFailure(const std::optional<ServiceError>& failure) {
  if (!failure) {
    if (staleNotice_) staleNotice_->hide();
    return;
  }
  clog.warning("The dashboard shows lists that could not be refreshed: " + failure->detail());
  const QString sentence = tr(
      "Your appointments and care team could not be refreshed; what is shown may be out of "
      "date.");
  // Built once, at the first failure. setBanner inserts at index 1, directly below the title bar,
  // so an offline banner already there moves down one place and banner() returns this notice from
  // then on.
  if (!staleNotice_) {
    staleNotice_ = new FailureView(sentence, QString());
    staleNotice_->setObjectName(QStringLiteral("staleNotice"));
    staleNotice_->setMaximumHeight(140);
    setBanner(staleNotice_);
    connect(staleNotice_, &FailureView::retryRequested, this, [this] {
      // The page is passed as a parameter and not captured: parameters are copied into the
      // coroutine's frame, whereas captures live in the lambda object, which is gone once the
      // coroutine first suspends.
      [](QPointer<PatientDashboard> self) -> QCoro::Task<void> {
        // Disabled until the refresh has ended, so a second click cannot start another one
        // alongside it.
        self->staleNotice_->retryButton()->setEnabled(false);
        const bool fresh = co_await webContext().refreshPatientLists();
        // The page may have been closed during the wait. The QPointer is then null, and nothing of
        // the page may be touched after this point.
        if (!self) co_return;
        self->staleNotice_->retryButton()->setEnabled(true);
        self->showRefreshFailure(fresh ? std::nullopt : webContext().lastRefreshFailure());
        self->refreshDisplay();
      }(QPointer<PatientDashboard>(this));
    });
  }
  // Set on each call, not just on creation, since the language or the failure may differ from last
  // time.
  staleNotice_->setTexts(sentence, failure->shownDetail());
  staleNotice_->show();
}

// Entries take their icons and texts as functions, so the menu can read them again after a theme
// or language switch without being rebuilt. The entries that open a dialog or another page close
// the drawer first, so it does not stay open over the dashboard.
void PatientDashboard::buildMenu() {
  const PackageInfo& info = webContext().packageInfo();  // "Package info not loaded"
  const QString versionLine =
      tr("Version %1 - Build %2").arg(qs(packageInfo_.version), qs(packageInfo_.buildNumber));
  const QString spoken = tr("Provider Search Test, version %1 - Build %2")
                             .arg(qs(info.version), qs(info.buildNumber));
  menu_ = new SideMenu(tr("Provider Search Test"), versionLine, spoken, this);
  // The returned function outlives this method, so it holds the theme by value. With no theme set,
  // the dark entry reads "Dark Mode (Current)" and the other two show their plain names; once
  // light is set, the mark moves to "Light Mode".
  auto themeText = [](ColorTheme theme) {
    return [theme] {
      // Dark is current while no theme is set.
      const bool current = theme == ColorTheme::dark
                               ? (!isCurrentThemeSet() || currentTheme() == ColorTheme::dark)
                               : (isCurrentThemeSet() && currentTheme() == theme);
      const QString name = theme == ColorTheme::dark    ? tr("Dark Mode")
                           : theme == ColorTheme::light ? tr("Light Mode")
                                                        : tr("High Contrast Mode");
      return current ? tr("%1 (Current)").arg(name) : name;
    };
  };
  // One line per entry; another entry is one more addEntry call.
  menu_->addEntry({QStringLiteral("homeEntry"), menuIcon(kHome),
                   [] { return tr("Home"); }, [this] { menu_->closeDrawer(); }});
  menu_->addEntry({QStringLiteral("searchEntry"), menuIcon(MaterialIcon::search),
                   [] { return tr("Search for more providers (Ctrl+F)"); }, [this] {
                     menu_->closeDrawer();
                     clog.info("pressed");
                     launchSearch(this);
                   }});
  menu_->addEntry({QStringLiteral("settingsEntry"), menuIcon(kSettings),
                   [] { return tr("Settings"); }, [this] {
                     menu_->closeDrawer();
                     showSettingsDialog(this);
                   }});
  // The theme entries leave the drawer as it is; chooseTheme refreshes the texts so that the
  // "(Current)" mark moves.
  menu_->addEntry({QStringLiteral("darkModeEntry"), menuIcon(MaterialIcon::darkMode),
                   themeText(ColorTheme::dark), [this] { chooseTheme(ColorTheme::dark); }});
  menu_->addEntry({QStringLiteral("lightModeEntry"), menuIcon(MaterialIcon::lightMode),
                   themeText(ColorTheme::light), [this] { chooseTheme(ColorTheme::light); }});
  menu_->addEntry({QStringLiteral("highContrastModeEntry"), menuIcon(kContrast),
                   themeText(ColorTheme::highContrast),
                   [this] { chooseTheme(ColorTheme::highContrast); }});
  menu_->addRow(new ZoomControl);
  // Each language under its own name, so that a patient who cannot read the current one
  // still finds theirs.
  auto* languageHeading = new QLabel;
  languageHeading->setObjectName(QStringLiteral("languageHeading"));
  languageHeading->setContentsMargins(16, 8, 16, 0);
  onLanguageChange(languageHeading, [languageHeading] {
    languageHeading->setText(tr("Language"));
    languageHeading->setAccessibleName(languageHeading->text());
  });
  onThemeChange(languageHeading, [languageHeading] {
    applyTextStyle(languageHeading,
                   TextStyle{AppConfig::colors().bodyText, 12, 700, false, "", false});
  });
  menu_->addRow(languageHeading);
  auto languageText = [](TextLanguage language) {
    return [language] {
      const QString name = languageName(language);
      return language == displayLanguage() ? tr("%1 (Current)").arg(name) : name;
    };
  };
  menu_->addEntry({QStringLiteral("englishEntry"), menuIcon(kTranslate),
                   languageText(TextLanguage::english),
                   [this] { chooseLanguage(TextLanguage::english); }});
  menu_->addEntry({QStringLiteral("spanishEntry"), menuIcon(kTranslate),
                   languageText(TextLanguage::spanish),
                   [this] { chooseLanguage(TextLanguage::spanish); }});
  menu_->addEntry({QStringLiteral("watchedTimesEntry"), menuIcon(MaterialIcon::alarm),
                   [] { return tr("Watched times"); }, [this] {
                     menu_->closeDrawer();
                     launchWatchedTimes(this);
                   }});
  menu_->addEntry({QStringLiteral("keyboardShortcutsEntry"), menuIcon(kKeyboard),
                   [] { return tr("Keyboard Shortcuts (F1)"); }, [this] {
                     menu_->closeDrawer();
                     showKeyboardShortcutsDialog(this);
                   }});
  menu_->addEntry({QStringLiteral("aboutEntry"), menuIcon(kInfo),
                   [] { return tr("About Provider Search"); }, [this] {
                     menu_->closeDrawer();
                     showAboutDialog(this);
                   }});
  menu_->addEntry({QStringLiteral("logoutEntry"), menuIcon(MaterialIcon::logout),
                   [] { return tr("Logout"); }, [this] {
                     menu_->closeDrawer();
                     logout(this);
                   }});
}

// The switch takes effect at once and does not wait for the preference to be saved. If saving
// fails, the chosen theme stays in use and the error is logged.
void PatientDashboard::chooseTheme(ColorTheme theme) {
  webContext().preferences.setTheme(theme);
  // Every widget recolors itself; colors change no size, so nothing is rebuilt or measured.
  switchTheme(theme);
  menu_->refreshTexts();
  // Nobody awaits this task, so an exception leaving it would go unnoticed; it has to be caught
  // and logged inside. The theme is a parameter so that it survives the suspension.
  [](ColorTheme chosen) -> QCoro::Task<void> {
    try {
      co_await webContext().saveAppPreferences();
    } catch (const std::exception& e) {
      clog.exceptionError("Error saving the theme " + toString(chosen), e);
    }
  }(theme);
}

// Contains no redraw call of its own: that comes from the LanguageNotifier connection made in the
// constructor. The preference is saved in the background, as in chooseTheme.
void PatientDashboard::chooseLanguage(TextLanguage language) {
  webContext().preferences.setLanguage(language);
  // Every open page re-reads its texts; this one builds its body again (its texts set its
  // heights).
  switchLanguage(language);
  [](TextLanguage chosen) -> QCoro::Task<void> {
    try {
      co_await webContext().saveAppPreferences();
    } catch (const std::exception& e) {
      clog.exceptionError("Error saving the language " + languageCode(chosen), e);
    }
  }(language);
}

// The leading :: selects the free function. Without it the name would find this method, which
// takes no argument.
void PatientDashboard::openAppointmentHistory() {
  clog.info("Viewing all appointments for " + patient().wholeName());
  ::openAppointmentHistory(this);
}

// Ties a header to its measurement: "body.patient.careteam" is measured under the key
// "body.patient.careteam.sectionHeader", which the base reads after the measuring pass and returns
// here as the height for the real pass. Before the first measurement the height is 0. With a child
// widget the label is not drawn but becomes the semantic label.
QWidget* PatientDashboard::sectionHeader(const std::string& section, const std::string& label,
                                         bool hasData, bool offstage, QWidget* child) {
  SectionHeader::Options options;
  options.hasData = hasData;
  options.key = bodyHeights().section(section + ".sectionHeader").key;
  options.offstage = offstage;
  options.showSection = true;
  options.height = measuredHeaderHeight(section);
  if (child) {
    options.child = child;
    options.semanticLabel = label;
  } else {
    options.labelText = label;
  }
  return new SectionHeader(section, options);
}

QWidget* PatientDashboard::careTeamItems() {
  auto* column = new QWidget;
  column->setObjectName(QString::fromLatin1(kCareTeam));
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* searchRow = new QWidget;
  auto* searchLayout = new QHBoxLayout(searchRow);
  searchLayout->setContentsMargins(0, 10, 0, 10);
  auto* search = new QPushButton(tr("Search for more providers"));
  search->setObjectName(QStringLiteral("searchButton"));
  search->setAccessibleName(search->text());
  search->setFixedSize(250, 18);
  search->setIconSize(QSize(16, 16));
  search->setFocusPolicy(Qt::StrongFocus);
  onThemeChange(search, [search] {
    search->setIcon(materialIcon(kCalendarToday, Qt::white, 16));
    search->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; font-size: 12px;"
                       " font-weight: 800; border: none; border-radius: 3px; }"
                       " QPushButton:focus { border: 1px solid white; }")
            .arg(cssColor(AppConfig::colors().actionButtonBackground)));
  });
  connect(search, &QPushButton::clicked, this, [this] {
    clog.info("pressed");
    launchSearch(this);
  });
  const bool offline = webContext().isShowingOfflineCopy();
  if (offline) disableForOfflineCopy(search);
  searchLayout->addWidget(search);
  searchLayout->addStretch(1);
  // The sentence is added above the search row, not in its place, so the button it refers to is
  // there in both cases.
  if (!patient().hasCareTeam()) {
    layout->addWidget(emptySentence("You have no care team yet. Search for a doctor to book "
                                    "your first appointment.",
                                    "noCareTeam"));
  }
  layout->addWidget(searchRow);
  // Cards are asked for by key, so a redraw can reuse the card of an unchanged doctor, or one
  // built ahead, and the lambda makes a card when there is none to hand on.
  for (const Doctor& doctor : patient().careTeam.careTeam) {
    layout->addWidget(keptRows().take<DoctorCard>(careTeamCardKey(doctor),
                                                  [&] { return newCareTeamCard(doctor); }));
  }
  return column;
}

// Whatever changes the card's look or behaviour without the card updating itself belongs in this
// key; if it were left out, a redraw could reuse an outdated card. Going offline, for example,
// turns "|live" into "|offline", so the card with a working tap area is not taken.
std::string PatientDashboard::careTeamCardKey(const Doctor& doctor) {
  // A doctor's card shows the record and whether the copy is offline; the theme recolours it.
  return "careTeam|" + doctor.toJson().dump() +
         (webContext().isShowingOfflineCopy() ? "|offline" : "|live") + '|' +
         languageCode(displayLanguage());
}

// Builds ahead pass the hidden shelf as parent. In the body there is no parent yet, and the
// column's layout adopts the card when it is added.
DoctorCard* PatientDashboard::newCareTeamCard(const Doctor& doctor, QWidget* parent) {
  auto* card = new DoctorCard(doctor, kOrigin, parent);
  // The detail is loaded from the service.
  if (webContext().isShowingOfflineCopy()) {
    disableForOfflineCopy(card->tapArea());
  } else {
    openDetailOnActivation(card);
  }
  return card;
}

// Prepares the cards before the page is shown, one per turn of the event loop. The window width is
// part of an appointment card's key, so the value given here must equal the width at the first
// build, or those cards will not match and will be built again.
QCoro::Task<void> PatientDashboard::buildCardsAhead(double windowWidth) {
  QPointer<PatientDashboard> self(this);
  if (!shelf_) {
    // The hidden shelf owns the cards until a build takes them, so the ones left over can be
    // deleted with it.
    shelf_ = new QWidget(this);
    shelf_->setObjectName(QStringLiteral("cardsBuiltAhead"));
    shelf_->hide();
  }
  // The first build's cards (it takes them by key, in any order).
  std::vector<std::function<void()>> builds;
  // Copies, as are the doctors captured below: the builds run on later turns, when the shown
  // patient may have been replaced.
  std::vector<PatientAppointment> appointments;
  // A long selection builds its cards as they come into view, none ahead.
  if (patient().appointments.dashboardSelection().size() <= kCardsBuiltWithTheBody) {
    appointments = patient().appointments.dashboardAppointments();
  }
  for (const PatientAppointment& appointment : appointments) {
    builds.push_back([this, appointment, windowWidth] {
      keptRows().keepAhead(
          appointmentCardKey(appointment, kOrigin, AppointmentCardSize::dashboard, windowWidth),
          newAppointmentCard(appointment, kOrigin, AppointmentCardSize::dashboard, windowWidth,
                             shelf_));
    });
  }
  for (const Doctor& doctor : patient().careTeam.careTeam) {
    builds.push_back([this, doctor] {
      keptRows().keepAhead(careTeamCardKey(doctor), newCareTeamCard(doctor, shelf_));
    });
  }
  for (const auto& build : builds) {
    // A wait of zero hands control back to the event loop, so input and painting are served
    // between two cards. The page may be deleted or built in that gap, so the checks that follow
    // must stay ahead of build(), whose lambdas use a plain this.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // Shown meanwhile: its own build made what was missing.
    if (!self || !self->shelf_ || self->isVisible()) co_return;
    build();
  }
}

// Runs for the measuring pass and again for the real one, returning new section widgets each time.
// Both passes must yield the same sections with the same names, or the measured heights would not
// fit what is drawn; the filler at the end is the one difference.
std::vector<QWidget*> PatientDashboard::buildSections(bool offstage) {
  const Patient& p = patient();
  std::vector<QWidget*> sections;
  // The title names the patient shown (an edit in the JSON viewer may rename them).
  if (title_ && p.name && p.name->wholeName) {
    const QString name = qs(*p.name->wholeName);
    // Compared first, because this runs on each pass and the name seldom differs from the one
    // already in the bar.
    if (title_->text() != name) {
      title_->setText(name);
      title_->setToolTip(name);
      title_->setAccessibleDescription(name);
      appBar()->setAccessibleName(name);
    }
  }
  const auto view = MultiItemViewType::sliverList;

  // Patient.
  const bool demographics = p.hasDemographics();
  sections.push_back(
      sectionHeader(kDemographics, tr("Patient").toStdString(), demographics, offstage));
  auto* nameBox = new QWidget;
  auto* nameLayout = new QVBoxLayout(nameBox);
  nameLayout->setContentsMargins(0, 4, 0, 4);
  if (p.hasName()) {
    auto* name = styledLabel(qs(p.wholeName()), [] { return AppConfig::colors().bodyTextStyle(); });
    name->setObjectName(QStringLiteral("patientName"));
    name->setAccessibleName(name->text());
    nameLayout->addWidget(name);
  }
  sections.push_back(new MultiViewOffstage(nameBox, "body.patient.name", demographics, offstage,
                                           true, view));

  // Appointments.
  // The cards point into the shown patient's own list: a long selection is not copied.
  const std::shared_ptr<const Patient> shown = sharedPatient();
  // This shared_ptr points at the appointment list but shares ownership of the whole Patient.
  // Whoever holds it keeps the patient alive, so the list stays valid after replacePatient has put
  // another one on screen.
  model_.setSharedAppointments(std::shared_ptr<const std::vector<PatientAppointment>>(
                                   shown, &shown->appointments.appointments),
                               p.appointments.dashboardSelection());
  const bool hasAppointments = model_.rowCount() > 0;
  const bool unreadAppointments = p.appointments.hasUnreadAppointments();
  // The previous link belonged to the body being replaced, so the pointer is cleared before a new
  // link is made, and stays null when there are no appointments to show.
  viewAll_ = nullptr;
  if (hasAppointments) {
    auto* viewAll = new TapArea;
    viewAll->setObjectName(QStringLiteral("viewAllLink"));
    viewAll->setAccessibleName(tr("Appointments - View All"));
    viewAll->setAccessibleRole(QAccessible::Link);
    viewAll->setAccessibleDescription(tr("Opens the appointment history"));
    auto* viewAllRow = new QHBoxLayout(viewAll);
    viewAllRow->setContentsMargins(0, 0, 0, 0);
    viewAllRow->setSpacing(0);
    viewAllRow->addWidget(styledLabel(tr("Appointments - "), [] {
      return TextStyle{AppConfig::colors().sectionHeadingText, 14, 700, false, "", false};
    }));
    auto* viewAllText = styledLabel(tr("View All"), [] {
      return TextStyle{AppConfig::colors().linkText, 11, 700, false, "", false};
    });
    // Adds the underline to the font the label has after styledLabel's own theme callback. It is
    // registered second and runs for later themes too, so the link stays underlined after a
    // switch.
    onThemeChange(viewAllText, [viewAllText] {
      QFont font = viewAllText->font();
      font.setUnderline(true);
      viewAllText->setFont(font);
    });
    viewAllRow->addWidget(viewAllText);
    viewAllRow->addStretch(1);
    connect(viewAll, &TapArea::tapped, this, &PatientDashboard::openAppointmentHistory);
    viewAll_ = viewAll;
    sections.push_back(sectionHeader(kAppointments, tr("Appointments - View All").toStdString(),
                                     true, offstage, viewAll));
  } else {
    // Every patient reads what the section holds: the cards, that some could not be read,
    // or that there are none.
    sections.push_back(
        sectionHeader(kAppointments, tr("Appointments").toStdString(), true, offstage));
  }
  QWidget* items = nullptr;
  if (hasAppointments || unreadAppointments) {
    // With 40 appointments the cards are built here and can be reused through keptRows; with 41
    // the lazy list takes over. buildCardsAhead uses the same limit, so it prepares nothing for a
    // list that would not take it. If there are only unreadable appointments, the count is 0 and
    // appointmentItems gets an empty model, which the notice below then explains.
    items = model_.appointmentCount() > kCardsBuiltWithTheBody
                ? new AppointmentHistoryList(model_, kOrigin, windowWidth(), offstage,
                                             AppointmentCardSize::dashboard)
                : appointmentItems(model_, kOrigin, AppointmentCardSize::dashboard,
                                   windowWidth(), &keptRows());
  } else {
    items = new QWidget;
    auto* itemsLayout = new QVBoxLayout(items);
    itemsLayout->setContentsMargins(0, 0, 0, 0);
    // Tells two empty cases apart: the patient has appointments but none falls into the
    // dashboard's selection, or there are none at all.
    itemsLayout->addWidget(emptySentence(p.appointments.hasAppointments()
                                             ? "You have no appointments in the coming or the "
                                               "past few weeks."
                                             : "You have no appointments yet.",
                                         "noAppointments"));
  }
  // Wrapped before the object name is set, so the name goes to the outer widget that is handed on
  // as the section.
  if (unreadAppointments) items = withUnreadNotice(items);
  items->setObjectName(QString::fromLatin1(kAppointments));
  sections.push_back(new MultiViewOffstage(items, kAppointments, true, offstage, true, view));

  // Care team; without one, the way into the search stays where it would be.
  sections.push_back(sectionHeader(kCareTeam, tr("Care Team").toStdString(), true, offstage));
  sections.push_back(new MultiViewOffstage(careTeamItems(), kCareTeam, true, offstage, true,
                                           view));

  // What the first build did not take of the cards built ahead goes now.
  if (shelf_) {
    // Clearing the pointer at once also stops a buildCardsAhead still under way, which checks it
    // before its next card. Cards already taken have been moved to their new parents and are not
    // deleted with the shelf.
    shelf_->deleteLater();
    shelf_.clear();
  }

  // The filler of the real pass; its height follows the layout (PatientBodyScreen).
  if (!offstage) {
    auto* filler = new QWidget;
    // The base's rebuildBody looks the filler up by exactly this name among the scrolling column's
    // direct children; under another name it would not be set as the filler.
    filler->setObjectName(QStringLiteral("body.padding"));
    sections.push_back(filler);
  }
  return sections;
}

// The page is created without a parent, so the caller takes ownership. Its patient comes from
// webContext(), which must hold one by now.
QWidget* createPatientDashboard(const PackageInfo& packageInfo) {
  return new PatientDashboard(packageInfo);
}
