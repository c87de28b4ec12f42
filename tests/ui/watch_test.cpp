// The earlier-time watch and the reminders on a private session bus (run under
// dbus-run-session): a test notification service is registered there and records every
// call. Covers the watches kept across a restart and removed at logout, the notification's
// summary, body and action, "Book" opening the scheduling page with the time chosen
// against the reference service (a slot released through its taken file), booking ending
// the watch, reminders 60 minutes ahead, and the page's message when no notification
// service answers. Saves screenshots of the watch button, "Watched times" and the booking
// page in both themes.

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <qcoro/qcorotimer.h>

#include "app/screen_router.h"
#include "shell/navigator.h"
#include "shell/router.h"
#include "models/patient.h"
#include "models/search_detail_response.h"
#include "screens/appointments/followup_handling.h"
#include "screens/detail/schedule_launch.h"
#include "screens/scheduling/provider_scheduling.h"
#include "screens/scheduling/schedule_dialog.h"
#include "screens/watch/watch_actions.h"
#include "screens/watch/watched_times_page.h"
#include "services/appointment_reminders.h"
#include "services/default_profile_images.h"
#include "services/earlier_time_watcher.h"
#include "services/provider_schedule_service.h"
#include "services/session_events.h"
#include "services/watch_store.h"
#include "services/web_context.h"
#include "support/reference_service.h"
#include "support/test_support.h"
#include "utilities/extensions.h"
#include "widgets/ui_zoom.h"
#include "ui_test_helpers.h"

using testing_support::LogCapture;
using testing_support::runTask;

// The notification service of the test: records calls, answers ids, sends actions.
class FakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public:
  // One recorded Notify call, cut down to the arguments the tests compare. The id is not stored,
  // because it follows from the call's place in the list.
  struct Call {
    QString appName, summary, body;
    QStringList actions;
  };
  // Calls in the order they arrived. Entries are only appended: the call at index i was answered
  // with id 101 + i, so removing one would shift the ids the tests work out from the index.
  QList<Call> calls;

 public slots:
  // QtDBus derives the method's D-Bus signature from these parameter types, so they must stay as
  // they are even where the argument is unused. With another type, a client's standard call would
  // no longer find this slot.
  uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints,
              int timeout) {
    Q_UNUSED(replacesId);
    Q_UNUSED(icon);
    Q_UNUSED(hints);
    Q_UNUSED(timeout);
    calls.append({appName, summary, body, actions});
    // The size is read after the append, so the first call gets 101 and the second 102. A call
    // that asks to replace an older notification is still recorded as a new one with a new id.
    return static_cast<uint>(100 + calls.size());
  }
  // QtDBus sends the return value and then the non-const reference parameters as the reply, so the
  // caller receives four strings: name, vendor, version and specification version.
  QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
    vendor = QStringLiteral("test");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake-notifications");
  }
  // A client can read from this list whether the server shows buttons; "actions" has to be in it
  // for one that asks before it sends any.
  QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
  // Accepts the call and does nothing more: no NotificationClosed signal follows, and the recorded
  // call stays in the list.
  void CloseNotification(uint id) { Q_UNUSED(id); }
};

namespace {

// The name QtDBus keeps the fake's own connection under inside this process. It is not a name on
// the bus; the service name is claimed in registerFake().
const char* kBusName = "fake-notifications";

// The calls that announce an earlier time (reminders of the demo patient may come too),
// with their notification ids.
QList<QPair<uint, FakeNotifications::Call>> earlierCalls(const FakeNotifications& fake) {
  QList<QPair<uint, FakeNotifications::Call>> out;
  for (int i = 0; i < fake.calls.size(); ++i) {
    if (fake.calls[i].summary == QStringLiteral("Earlier time available")) {
      // Repeats the numbering of Notify() from the index in the whole list, not in the filtered
      // one. With a reminder at index 0 and an earlier time at index 1, the id given here is 102.
      out.append({static_cast<uint>(101 + i), fake.calls[i]});
    }
  }
  return out;
}

// Looks up the connection that registerFake() opened. If it was not opened, the result is a
// disconnected connection, which isConnected() tells apart.
QDBusConnection fakeBus() { return QDBusConnection(QString::fromLatin1(kBusName)); }

// Puts the fake on the bus. False means no session bus, a refused object path, or a service name
// that another process already owns, as on a normal desktop session.
bool registerFake(FakeNotifications* fake) {
  // A connection already open under this name is returned again, so a later test reuses the one
  // from an earlier test.
  QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                      QString::fromLatin1(kBusName));
  if (!bus.isConnected()) return false;
  // The object is exported before the name is claimed, so whoever sees the name appear can call
  // Notify at once. If the export fails, the name is not claimed at all.
  return bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), fake,
                            QDBusConnection::ExportAllSlots) &&
         bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

// Called after every test, also those that registered nothing. The connection outlives the fake
// and would go on holding the service name, and the tests that expect no notification service need
// that name to have no owner.
void unregisterFake() {
  QDBusConnection bus = fakeBus();
  if (!bus.isConnected()) return;  // no session bus: nothing was registered
  bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
  bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
}

// Plays the user pressing a button of a notification. The id is not checked against the recorded
// calls, which lets a test send one that was never given out.
void invokeAction(uint id, const QString& key) {
  QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                   QStringLiteral("org.freedesktop.Notifications"),
                                                   QStringLiteral("ActionInvoked"));
  // The order and types matter: a uint and then a string, as the ActionInvoked signal is defined.
  // A signed id would change the signature, and a receiver connected for the standard one would
  // not get it.
  signal << id << key;
  fakeBus().send(signal);
}

// Asks the accessibility interface, so it returns the name a screen reader would get, which can
// come from the widget's text and not just from its accessibleName property. Empty when the widget
// has no interface.
QString accessibleName(QWidget* widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face ? face->text(QAccessible::Name) : QString();
}

// The location, department and visit type are the same ones scheduleWith() fills in, so a schedule
// built there holds the visit type this watch names. Tests call it again with the same arguments
// to get the key of a watch they added earlier.
EarlierTimeWatch watchOf(const std::string& provider, const DateTime& earlierThan) {
  EarlierTimeWatch w;
  w.providerId = provider;
  w.locationId = "L1";
  w.epicDepartmentId = "D1";
  w.epicVisitTypeId = "V1";
  w.earlierThan = earlierThan;
  return w;
}

// Builds the smallest schedule a watch can look through: one department, one specialty, one visit
// type. Slots keep the order of `times`, which need not be sorted, and an empty list gives a visit
// type without slots.
ProviderSchedule scheduleWith(const std::vector<DateTime>& times) {
  ProviderSchedule schedule;
  schedule.name = "Ana Ruiz, MD";
  ScheduleDepartment department;
  department.locationId = "L1";
  department.epicDepartmentId = "D1";
  ScheduleSpecialty specialty;
  ScheduleVisitType visitType;
  visitType.epicVisitTypeId = "V1";
  visitType.visitTypeName = "New Patient Visit";
  for (const DateTime& utc : times) {
    ScheduleTimeSlot slot;
    slot.utc = utc;
    visitType.timeSlots.push_back(slot);
  }
  // Each level is copied into the one above it, so the levels are joined from the inside out. A
  // slot added to `visitType` after this line would not reach the schedule.
  specialty.visitTypes = {visitType};
  department.specialties = {specialty};
  schedule.departments = {department};
  return schedule;
}

// Replaces the file in one step: QSaveFile writes to a temporary file and renames it on commit, so
// a process reading the path sees the old or the new text, not half of one. A failing QVERIFY here
// marks the test as failed but returns only from this helper; the caller runs on.
void writeFile(const QString& path, const QByteArray& text) {
  QSaveFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(text);
  QVERIFY(file.commit());
}

// Picks the page by visibility because the navigator can hold several pages of this type at once.
// Null when none is visible, so callers wait with settled() first.
ProviderScheduling* schedulingPage(Navigator& navigator) {
  for (ProviderScheduling* page : navigator.findChildren<ProviderScheduling*>()) {
    if (page->isVisible()) return page;
  }
  return nullptr;
}

// Waits up to 20 seconds for a visible scheduling page that reports itself settled. The page is
// looked up again at each poll, so one that opens late or takes the place of another is found too.
bool settled(Navigator& navigator) {
  const bool ok = QTest::qWaitFor(
      [&navigator] {
        ProviderScheduling* page = schedulingPage(navigator);
        return page && page->isSettled();
      },
      20000);
  // Runs the event loop a little longer, so that events still queued, such as repaints, are
  // handled before a screenshot or a click. It does not change the result.
  QTest::qWait(50);
  return ok;
}

}  // namespace

// Each private slot is a test and runs in the order written, all in one process. They share the
// watcher and reminder singletons, the web context, the clock and the theme, so a test that
// changes one of these relies on cleanup() or its own last lines to put it back.
class WatchTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the first test and sets up what the whole program needs. The isolated context
  // made here is not shared by the tests: each test function calls isolateContext() again for
  // itself.
  void initTestCase() {
    installScreenRouter();
    testing_support::isolateContext();
    loadAppFonts();
    runTask(defaultProfileImages().loadDefaultProfileImages());
  }
  // Runs after each test, also when a failed check made the test return early, so resets placed
  // here are reached when the test's own last lines are not.
  void cleanup() {
    // An empty function takes away the fixed clock a test may have set; otherwise the next test
    // would run at that test's date in 2025.
    clockx::setNow({});
    switchTheme(ColorTheme::light);
    EarlierTimeWatcher::instance().stop();
    AppointmentReminders::instance().stop();
    unregisterFake();
  }

  // Plays the restart with two watchers one after the other for the same account. They share no
  // memory, so what the second one shows must have come from the stored settings.
  void watchesAreKeptAcrossARestartAndRemovedAtLogout() {
    testing_support::isolateContext();
    const std::string account = watch_store::accountKey("patient-1");
    const std::string other = watch_store::accountKey("patient-2");
    QVERIFY(account != other);
    QVERIFY(account.find("patient") == std::string::npos);
    // A fetch that brings no schedule, so no look in this test can find a time; only storing and
    // loading are tested.
    auto idle = [](const std::string&) -> QCoro::Task<ScheduleFetchResult> { co_return ScheduleFetchResult{}; };
    const DateTime when = DateTime::now().addDays(10).toUtc();
    {
      // Lives only in this block, so the first watcher is destroyed before the second one loads.
      EarlierTimeWatcher first;
      first.setFetchFunction(idle);
      first.start(account);
      first.addWatch(watchOf("P1", when), "Ana Ruiz, MD", "New Patient Visit");
      first.addWatch(watchOf("P2", when.addDays(1)));
      QCOMPARE(first.watches().size(), size_t(2));
    }
    // The settings file holds identifiers and dates only.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                       QStringLiteral("ProviderSearch"), QStringLiteral("provider-search"));
    // Reads the raw stored text and not what the store makes of it. That P1 is found shows the
    // text is really there, so the two checks that the names are missing cannot pass on an empty
    // value.
    const QString kept = settings.value(QString::fromStdString(account)).toString();
    QVERIFY(kept.contains(QStringLiteral("P1")));
    QVERIFY(!kept.contains(QStringLiteral("Ana Ruiz")));
    QVERIFY(!kept.contains(QStringLiteral("New Patient Visit")));

    EarlierTimeWatcher restarted;
    restarted.setFetchFunction(idle);
    restarted.start(account);
    const std::vector<WatchView> views = restarted.watches();
    QCOMPARE(views.size(), size_t(2));
    QVERIFY(views[0].watch.providerId == "P1");
    QVERIFY(views[0].watch.earlierThan == when);
    // Another account sees none of them.
    EarlierTimeWatcher someoneElse;
    someoneElse.setFetchFunction(idle);
    someoneElse.start(other);
    QVERIFY(someoneElse.watches().empty());
    someoneElse.stop();

    // Logout is played by emitting the shared session's signal. The watcher must react on its own:
    // it stops, drops its list and erases the stored entry, so a later start for the account finds
    // nothing.
    emit webContext().session().signedOut();
    QVERIFY(!restarted.isRunning());
    QVERIFY(restarted.watches().empty());
    QVERIFY(watch_store::load(account).empty());
  }

  // Three looks at the same watch: the first offers only a later time, the second adds an earlier
  // one, and the third offers the same again. Only the second may notify.
  void notifiesOnceWithBookThroughTheSessionBus() {
    testing_support::isolateContext();
    FakeNotifications fake;
    // The fake must be on the bus before the notifier is made, and the next check waits because
    // the notifier may learn of the service only after some event-loop turns.
    QVERIFY2(registerFake(&fake), "no private session bus (run under dbus-run-session)");
    DbusNotifier notifier;
    QTRY_VERIFY(notifier.availability() == DesktopNotifier::Availability::available);
    const DateTime now = DateTime::utc(2025, 1, 9, 12);  // 04:00 PST
    // Holds the clock at this moment, so the January 2025 slots below still lie ahead whenever the
    // test runs.
    clockx::setNow([ms = now.millisecondsSinceEpoch()] { return ms; });
    const DateTime watched = DateTime::utc(2025, 1, 20, 17);
    const DateTime earlier = DateTime::utc(2025, 1, 13, 16, 30);  // Monday 1/13 8:30 AM PST
    // 22 January is after the watched 20 January, so the first look gets a real schedule and still
    // has nothing to announce.
    std::vector<DateTime> offered{DateTime::utc(2025, 1, 22, 17)};
    int fetches = 0;
    EarlierTimeWatcher watcher;
    watcher.setNotifier(&notifier);
    // The function keeps references to `offered` and `fetches`. Both are declared before the
    // watcher and so outlive it, and a slot added to `offered` later is seen by the next look.
    watcher.setFetchFunction([&](const std::string& provider) -> QCoro::Task<ScheduleFetchResult> {
      ++fetches;
      ScheduleFetchResult result;
      if (provider == "P1") result.schedule = scheduleWith(offered);
      co_return result;
    });
    std::vector<WatchSlot> booked;
    connect(&watcher, &EarlierTimeWatcher::bookingRequested, this,
            [&booked](const EarlierTimeWatch&, const WatchSlot& slot, std::shared_ptr<const Doctor>) {
              booked.push_back(slot);
            });
    watcher.start(watch_store::accountKey("patient-1"));
    // Added without names: the doctor's name expected in the notification comes from the schedule,
    // where scheduleWith() sets it.
    watcher.addWatch(watchOf("P1", watched));
    const std::string key = watchOf("P1", watched).key();

    watcher.checkNow(key);
    QTRY_COMPARE(fetches, 1);
    // The counter goes up when the fetch starts, before the watcher has handled the answer. The
    // pause gives a wrong notification time to arrive before the count is checked.
    QTest::qWait(100);
    QCOMPARE(int(fake.calls.size()), 0);  // nothing earlier yet

    offered.push_back(earlier);
    watcher.checkNow(key);
    QTRY_COMPARE(int(fake.calls.size()), 1);
    const FakeNotifications::Call call = fake.calls.first();
    QCOMPARE(call.summary, QStringLiteral("Earlier time available"));
    QVERIFY2(call.body.contains(QStringLiteral("Ana Ruiz, MD")), qPrintable(call.body));
    QVERIFY2(call.body.contains(QStringLiteral("Monday 1/13 8:30 AM PST")), qPrintable(call.body));
    // Actions are a flat list of pairs, the key first and then the button's label. The key is what
    // comes back in ActionInvoked.
    QCOMPARE(call.actions, (QStringList{QStringLiteral("book"), QStringLiteral("Book")}));

    // The same slot is announced once.
    watcher.checkNow(key);
    QTRY_COMPARE(fetches, 3);
    QTest::qWait(100);
    QCOMPARE(int(fake.calls.size()), 1);

    // 101 is the id the fake gave to its first call.
    invokeAction(101, QStringLiteral("book"));
    QTRY_COMPARE(booked.size(), size_t(1));
    QVERIFY(booked.front().utc == earlier);
    // Another notification's id does nothing.
    invokeAction(999, QStringLiteral("book"));
    QTest::qWait(100);
    QCOMPARE(booked.size(), size_t(1));
  }

  // "Watch for an earlier time" of an appointment that is then cancelled (or moved) has
  // nothing left to move: the watch ends; the watch of a kept appointment stays.
  void cancellingItsAppointmentEndsTheWatch() {
    testing_support::isolateContext();
    EarlierTimeWatcher watcher;
    watcher.setFetchFunction([](const std::string&) -> QCoro::Task<ScheduleFetchResult> {
      co_return ScheduleFetchResult{};
    });
    watcher.start(watch_store::accountKey("patient-6"));
    PatientAppointment moved;
    moved.appointmentId = "A7";
    moved.providerId = "P7";
    moved.providerName = "Dr Lee Park";
    moved.locationId = "L3";
    moved.epicDepartmentId = "D3";
    moved.epicVisitTypeId = "V3";
    moved.appointmentDateTime = DateTime::utc(2030, 3, 4, 10, 30);
    moved.appointmentStatus = "Scheduled";
    // The copy differs only in appointment id and provider. Place, visit type and time are equal,
    // so the test fails if the watcher matches watches to appointments by those alone.
    PatientAppointment kept = moved;
    kept.appointmentId = "A8";
    kept.providerId = "P8";
    // Both drafts are taken while the appointments are still scheduled; the status of `moved`
    // changes only after the watches exist.
    const std::optional<WatchDraft> movedDraft = watchDraftFrom(moved);
    const std::optional<WatchDraft> keptDraft = watchDraftFrom(kept);
    QVERIFY(movedDraft && keptDraft);
    watcher.addWatch(movedDraft->watch, movedDraft->doctorName, movedDraft->visitTypeName);
    watcher.addWatch(keptDraft->watch, keptDraft->doctorName, keptDraft->visitTypeName);
    auto patient = std::make_shared<Patient>();
    patient->patientId = "patient-6";
    moved.appointmentStatus = "Cancelled";
    // The list copies both appointments, so the new status has to be set before this line.
    patient->appointments.appointments = {moved, kept};
    webContext().setPatient(patient);
    // Must exist before the signal is emitted, or the message looked for below would not be
    // captured.
    LogCapture log;
    emit webContext().session().appointmentsChanged();
    QTRY_VERIFY(!watcher.hasWatch(movedDraft->watch.key()));
    // Checked after the other watch is gone: the pass over the appointments has then run, and this
    // watch has come through it.
    QVERIFY(watcher.hasWatch(keptDraft->watch.key()));
    QVERIFY(log.contains("Watch ended: its appointment was cancelled"));
    watcher.stop();
  }

  // Drives the look by hand: the fetch hangs until `release` is set and then returns no schedule,
  // which counts as a failure. That makes it possible to ask for a second look while the first
  // still runs and to read the delay after each failure.
  void oneRequestInFlightAndBackOffAfterFailures() {
    testing_support::isolateContext();
    const DateTime watched = DateTime::now().addDays(10);
    int fetches = 0;
    bool release = false;
    std::vector<std::optional<int>> retryAfter{1800, std::nullopt};
    EarlierTimeWatcher watcher;
    // A period of 600 seconds gives delays of 1200 after one failure and 2400 after two.
    watcher.setPolicy(WatchPolicy::withPeriod(600));
    // A fixed value in place of chance, so the delays can be checked against bounds of a few
    // seconds.
    watcher.setRandom([] { return 0.5; });
    watcher.setFetchFunction([&](const std::string&) -> QCoro::Task<ScheduleFetchResult> {
      // Read before the counter goes up, so the first look takes 1800 and the second takes none.
      // The index stops at 1, which keeps the third look, at the end of the test, inside the two
      // entries.
      const std::optional<int> after = retryAfter[static_cast<size_t>(std::min(fetches, 1))];
      // Counted before the wait, so `fetches` tells how many looks have started, including one
      // that still hangs.
      ++fetches;
      while (!release) co_await QCoro::sleepFor(std::chrono::milliseconds(10));
      co_return ScheduleFetchResult{std::nullopt, after, nullptr};
    });
    watcher.start(watch_store::accountKey("patient-3"));
    watcher.addWatch(watchOf("P1", watched));
    const std::string key = watchOf("P1", watched).key();
    watcher.checkNow(key);
    QVERIFY(watcher.isChecking(key));
    watcher.checkNow(key);  // still running: no second request
    QTest::qWait(50);
    QCOMPARE(fetches, 1);
    release = true;
    QTRY_VERIFY(!watcher.isChecking(key));
    QCOMPARE(watcher.failures(key), 1);
    // The service's Retry-After (1800 s) is longer than the first back-off (1200 s).
    QVERIFY2(watcher.msUntilNextCheck(key) > 1'790'000 && watcher.msUntilNextCheck(key) <= 1'801'000,
             qPrintable(QString::number(watcher.msUntilNextCheck(key))));
    // The next look is half an hour away by the timer; checkNow() does not wait for it.
    watcher.checkNow(key);
    QTRY_VERIFY(fetches == 2 && !watcher.isChecking(key));
    QCOMPARE(watcher.failures(key), 2);
    // Two failures in a row: four periods.
    QVERIFY2(watcher.msUntilNextCheck(key) > 2'390'000 && watcher.msUntilNextCheck(key) <= 2'401'000,
             qPrintable(QString::number(watcher.msUntilNextCheck(key))));
    // Stopping while a look runs drops its answer.
    release = false;
    watcher.checkNow(key);
    QVERIFY(watcher.isChecking(key));
    watcher.removeWatch(key);
    release = true;
    // Longer than the 10 ms between two glances of the fetch at `release`, so it ends here. It
    // refers to locals of this test and must not still be waiting when the test returns.
    QTest::qWait(50);
    QVERIFY(!watcher.hasWatch(key));
  }

  // Two appointments around one fixed clock: the first is already inside its 60 minutes at the
  // start, the second only after the clock is moved.
  void remindersSixtyMinutesAheadAndShowOpensTheDashboard() {
    testing_support::isolateContext();
    FakeNotifications fake;
    QVERIFY(registerFake(&fake));
    DbusNotifier notifier;
    const DateTime now = DateTime::utc(2025, 1, 9, 20);  // 12:00 PST
    clockx::setNow([ms = now.millisecondsSinceEpoch()] { return ms; });
    auto patient = std::make_shared<Patient>();
    patient->patientId = "patient-1";
    PatientAppointment soon;
    soon.appointmentId = "A1";
    soon.providerName = "Dr Jane Smith";
    soon.location.name = "Harbor Clinic";
    // Falls due at 11:45 PST, 15 minutes before the fixed noon, so the first check reminds of it
    // at once.
    soon.appointmentDateTime = DateTime::utc(2025, 1, 9, 12, 45);  // 12:45 PST, booked form
    PatientAppointment later = soon;
    later.appointmentId = "A2";
    later.appointmentDateTime = DateTime::utc(2025, 1, 9, 15, 0);
    patient->appointments.appointments = {soon, later};
    webContext().setPatient(patient);

    Navigator navigator;
    navigator.push(new QLabel(QStringLiteral("login")));
    navigator.push(new QLabel(QStringLiteral("dashboard")), QStringLiteral("PatientDashboard"));
    navigator.push(new QLabel(QStringLiteral("elsewhere")), QStringLiteral("SearchDetail"));
    navigator.show();
    AppointmentReminders reminders;
    reminders.setNotifier(&notifier);
    // Attached before the reminders start, so a request made too early would be counted too and
    // spoil the expected 1.
    QSignalSpy show(&reminders, &AppointmentReminders::dashboardRequested);
    reminders.start();
    QTRY_COMPARE(int(fake.calls.size()), 1);
    QCOMPARE(fake.calls[0].summary,
             QStringLiteral("Appointment at 12:45 PM with Dr Jane Smith at Harbor Clinic"));
    QCOMPARE(fake.calls[0].actions, (QStringList{QStringLiteral("show"), QStringLiteral("Show")}));
    // The 3:00 PM one falls due at 2:00 PM: two hours from now.
    QVERIFY(reminders.msUntilNextCheck() > 0);
    // Once per appointment, however often the appointments change.
    emit webContext().session().appointmentsChanged();
    QTest::qWait(100);
    QCOMPARE(int(fake.calls.size()), 1);
    // Two hours later the second one is due.
    clockx::setNow([ms = now.addMinutes(121).millisecondsSinceEpoch()] { return ms; });
    // Replacing the clock lets no real time pass, so the check is asked for. The clock now reads
    // 2:01 PM, one minute after the second reminder falls due; the total of 2 also shows that the
    // first one is not repeated.
    reminders.checkNow();
    QTRY_COMPARE(int(fake.calls.size()), 2);
    QVERIFY(fake.calls[1].summary.startsWith(QStringLiteral("Appointment at 3:00 PM")));

    invokeAction(101, QStringLiteral("show"));
    QTRY_COMPARE(show.count(), 1);
    reminders.stop();
  }

  void manageAppointmentOffersTheWatch() {
    testing_support::isolateContext();
    // The shared watcher is needed here: handleFollowupAction() is given no watcher, so the menu
    // entry can only add to this one.
    EarlierTimeWatcher& watcher = EarlierTimeWatcher::instance();
    watcher.setFetchFunction([](const std::string&) -> QCoro::Task<ScheduleFetchResult> {
      co_return ScheduleFetchResult{};
    });
    watcher.start(watch_store::accountKey("patient-5"));
    QWidget host;
    host.resize(400, 300);
    host.show();
    PatientAppointment a;
    a.providerId = "P7";
    a.providerName = "Dr Lee Park";
    a.locationId = "L3";
    a.epicDepartmentId = "D3";
    a.epicVisitTypeId = "V3";
    a.appointmentType = "Follow-Up Visit";
    a.appointmentDateTime = DateTime::utc(2030, 3, 4, 10, 30);  // 10:30 PST, booked form
    handleFollowupAction(&host, FollowupAction::manageAppointment, a);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QCOMPARE(accessibleName(menu), QStringLiteral("Manage Appointment"));
    // value(0) gives null for an empty menu, so the check below reports a missing entry where an
    // index would crash.
    QAction* watch = menu->actions().value(0);
    QVERIFY(watch);
    QCOMPARE(watch->text(), QStringLiteral("Watch for an earlier time"));
    QVERIFY(watch->isEnabled());
    // By keyboard: the action is the active one; Enter takes it.
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_COMPARE(watcher.watches().size(), size_t(1));
    const WatchView view = watcher.watches().front();
    QVERIFY(view.watch.providerId == "P7" && view.watch.locationId == "L3" &&
            view.watch.epicVisitTypeId == "V3");
    // The appointment stores clinic time, 10:30 PST, in its UTC fields, while the watch holds the
    // true instant. PST is eight hours behind UTC, hence 18:30.
    QVERIFY(view.watch.earlierThan == DateTime::utc(2030, 3, 4, 18, 30));
    QVERIFY(view.doctorName == "Dr Lee Park");
    // An appointment without a visit type offers the entry disabled.
    a.epicVisitTypeId.reset();
    handleFollowupAction(&host, FollowupAction::manageAppointment, a);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(!menu->actions().value(0)->isEnabled());
    menu->close();
    watcher.stop();
  }

  void noNotificationServiceSaysSoOnceAndKeepsTheWatches() {
    testing_support::isolateContext();
    // Nobody owns the notification name on this bus (or there is no bus at all).
    DbusNotifier notifier;
    // Holds only while the service name has no owner, which is why cleanup() releases it after
    // each test that used the fake.
    QTRY_VERIFY(notifier.availability() == DesktopNotifier::Availability::unavailable);
    EarlierTimeWatcher& watcher = EarlierTimeWatcher::instance();
    watcher.setNotifier(&notifier);
    watcher.setFetchFunction([](const std::string&) -> QCoro::Task<ScheduleFetchResult> {
      co_return ScheduleFetchResult{};
    });
    watcher.start(watch_store::accountKey("patient-4"));
    watcher.addWatch(watchOf("P1", DateTime::now().addDays(5)), "Ana Ruiz, MD", "New Patient Visit");
    Navigator navigator;
    navigator.resize(600, 500);
    navigator.push(new QLabel(QStringLiteral("dashboard")), QStringLiteral("PatientDashboard"));
    navigator.show();
    WatchedTimesPage* page = launchWatchedTimes(&navigator);
    QVERIFY(page);
    QTRY_VERIFY(page->unavailableNotice()->isVisible());
    QCOMPARE(int(page->findChildren<QLabel*>(QStringLiteral("notificationsUnavailable")).size()), 1);
    QVERIFY(accessibleName(page->unavailableNotice()).contains(QStringLiteral("not available")));
    QCOMPARE(watcher.watches().size(), size_t(1));
    QTRY_COMPARE(int(page->findChildren<QWidget*>(QStringLiteral("watchRow")).size()), 1);
    auto* doctor = page->findChild<QLabel*>(QStringLiteral("watchDoctor"));
    QVERIFY(doctor);
    QCOMPARE(doctor->text(), QStringLiteral("Ana Ruiz, MD"));
    auto* stop = page->findChild<QPushButton*>(QStringLiteral("stopWatching"));
    QVERIFY(stop);
    QCOMPARE(accessibleName(stop), QStringLiteral("Stop watching"));
    // By keyboard: focus and Space.
    stop->setFocus();
    QTest::keyClick(stop, Qt::Key_Space);
    // Checked without waiting: the watch has to be gone as soon as the key is handled. The page
    // may take some event-loop turns to show its empty text, so the next line polls.
    QVERIFY(watcher.watches().empty());
    QTRY_VERIFY(page->findChild<QLabel*>(QStringLiteral("noWatches")));
    QVERIFY(page->unavailableNotice()->isVisible());
    QVERIFY(watch_store::load(watcher.account()).empty());
    watcher.stop();
    // The notifier is a local of this test and the watcher lives on, so the pointer has to be
    // cleared before the function returns.
    watcher.setNotifier(nullptr);
  }

  // "Watched times" at every width and zoom in both themes: a watch with an earlier time
  // found, one whose last look failed and a long doctor's name, under the notice that
  // notifications are unavailable. No text cut, every button whole in the window, the window
  // as wide as asked.
  void watchedTimesWholeAtEachSize_data() { ui_test::addSizeAndZoomRows(); }
  // Runs once for each of the 12 rows, four widths at three zooms. Faults of both themes are
  // collected and reported together at the end, so one run shows them all.
  void watchedTimesWholeAtEachSize() {
    QFETCH(int, width);
    QFETCH(int, zoom);
    testing_support::isolateContext();
    DbusNotifier notifier;  // nobody answers on this bus name: unavailable
    QTRY_VERIFY(notifier.availability() == DesktopNotifier::Availability::unavailable);
    EarlierTimeWatcher& watcher = EarlierTimeWatcher::instance();
    watcher.setNotifier(&notifier);
    const DateTime watched = DateTime::now().addDays(20);
    const DateTime earlier = DateTime::now().addDays(3);
    watcher.setFetchFunction([earlier](const std::string& provider) -> QCoro::Task<ScheduleFetchResult> {
      ScheduleFetchResult result;
      // P1 gets a time 3 days ahead, earlier than its watched 20 days, and so a found time. Any
      // other provider gets a result without a schedule.
      if (provider == "P1") result.schedule = scheduleWith({earlier});
      co_return result;  // P2: the look fails
    });
    watcher.start(watch_store::accountKey("patient-7"));
    watcher.addWatch(watchOf("P1", watched), "Ana Ruiz, MD", "New Patient Visit");
    watcher.addWatch(watchOf("P2", watched),
                     "Maximiliano Alejandro Fernández-Villaseñor de la Cruz, MD, PhD",
                     "Comprehensive Cardiovascular Follow-Up Consultation");
    watcher.checkNow(watchOf("P1", watched).key());
    watcher.checkNow(watchOf("P2", watched).key());
    QTRY_VERIFY(watcher.failures(watchOf("P2", watched).key()) == 1);
    Navigator navigator;
    navigator.push(new QLabel(QStringLiteral("dashboard")), QStringLiteral("PatientDashboard"));
    navigator.resize(width, 800);
    navigator.show();
    QVERIFY(QTest::qWaitForWindowExposed(&navigator));
    // Taken before the zoom and before the page opens. It is the size the window must still have
    // on the desktop, whatever minimum the page asks for.
    const QSize asked = ui_test::deviceSize(&navigator);
    // Zoomed before the page is launched, so the page is laid out at this zoom from the start.
    if (zoom != 100) QVERIFY(changeZoom(&navigator, zoom));
    WatchedTimesPage* page = launchWatchedTimes(&navigator);
    QVERIFY(page);
    QTRY_VERIFY(page->findChild<QLabel*>(QStringLiteral("watchFound")));
    // Needs no waiting: the failed look of P2 was awaited before the page was opened.
    QVERIFY(page->findChild<QPushButton*>(QStringLiteral("watchRetry")));
    QVERIFY(page->unavailableNotice()->isVisible());
    const QString size = QStringLiteral("w%1_z%2").arg(width).arg(zoom);
    QStringList faults;
    for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
      switchTheme(theme);
      // Message bars are hidden so that they do not lie over the page in the screenshot.
      for (QLabel* bar : navigator.findChildren<QLabel*>(QStringLiteral("snackbar"))) bar->hide();
      QTest::qWait(100);
      const QString fault = ui_test::notAtAskedSize(&navigator, asked);
      if (!fault.isEmpty()) faults << fault;
      faults << ui_test::settledLayoutFaults(&navigator, page);
      ui_test::saveScreenshot(&navigator, QStringLiteral("watched_times_%1_%2").arg(size, ui_test::themeName()));
    }
    // Theme, zoom, watcher and notifier are put back before the faults are judged, because a
    // failing QVERIFY2 returns at once and would leave them changed for the next row.
    switchTheme(ColorTheme::light);
    if (zoom != 100) QVERIFY(changeZoom(&navigator, 100));
    watcher.stop();
    watcher.setNotifier(nullptr);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  }

  // Follows one slot the whole way: the first open day is held through the taken file, a watch is
  // set from the next open day, the day is released, and the notification leads to a booking that
  // ends the watch.
  void earlierTimeAgainstTheReferenceService() {
    QTemporaryDir dir;
    const QString takenFile = dir.filePath(QStringLiteral("taken.txt"));
    // The file exists, empty, before the service starts with its path, so at first no day is held.
    writeFile(takenFile, "");
    ReferenceService service;
    REQUIRE_REFERENCE_SERVICE(service, QStringLiteral("--taken-file"), takenFile);
    auto credentials = testing_support::isolateContext();
    Q_UNUSED(credentials);
    serviceBaseUrl = service.baseUrl().toStdString();
    QVERIFY(runTask(webContext().login("maria.garcia@example.com", "Demo-Patient-1")));
    QVERIFY(runTask(webContext().initializePatientContext()));
    FakeNotifications fake;
    QVERIFY(registerFake(&fake));

    // A care-team doctor, a location and a new-patient visit type with future slots.
    std::optional<Doctor> doctor;
    std::string locationId, visitTypeId;
    std::vector<DateTime> openTimes;
    for (const std::string& id : webContext().careTeamProviderIds()) {
      SearchDetailServiceResponse detail = runTask(webContext().loadDetail(id));
      if (!detail.doctor || !detail.doctor->offerScheduling()) continue;
      ProviderScheduleResponse response = runTask(ProviderScheduleService().getProviderSchedule(
          ProviderScheduleServiceParameters(*detail.doctor)));
      if (!response.schedule) continue;
      for (auto* department : response.schedule->openSchedulableDepartments()) {
        for (auto& specialty : department->specialties) {
          for (auto* visitType : specialty.newVisitTypes()) {
            std::vector<ScheduleTimeSlot> future = visitType->futureAppointments();
            // Once a doctor is chosen the inner loops run on but change nothing; the break further
            // down ends the outer one. The size test also makes front() and back() valid in the
            // next check.
            if (doctor || future.size() < 2) continue;
            // Two open days at least: the first is held, then released.
            if (toPST(future.front().utc).day() == toPST(future.back().utc).day()) continue;
            doctor = *detail.doctor;
            locationId = department->locationId;
            visitTypeId = visitType->epicVisitTypeId;
            // Kept in the order the schedule gives. What follows takes the front as the earliest
            // slot, so the test relies on that order being by time.
            for (const auto& slot : future) openTimes.push_back(slot.utc);
          }
        }
      }
      if (doctor) break;
    }
    QVERIFY2(doctor, "no care-team doctor with open days");
    const DateTime first = openTimes.front();
    // The day is the one in PST, not in UTC: a slot at 01:00 UTC on the 14th belongs to the 13th.
    const QByteArray firstDay = QByteArray::fromStdString(formatDate(toPST(first), "yyyy-MM-dd"));
    // Someone else holds the whole first open day.
    writeFile(takenFile, QByteArray::fromStdString(doctor->providerId) + " " + firstDay + "\n");
    // Becomes the first slot that is not on the held day. The loop always finds one, since the
    // choice above required the first and last slot to lie on different days.
    DateTime shown = openTimes.back();
    for (const DateTime& slot : openTimes) {
      if (formatDate(toPST(slot), "yyyy-MM-dd") != firstDay.toStdString()) {
        shown = slot;
        break;
      }
    }

    Navigator navigator;
    navigator.resize(760, 900);
    navigator.push(new QLabel(QStringLiteral("login")));
    navigator.push(new QLabel(QStringLiteral("dashboard")), QStringLiteral("PatientDashboard"));
    navigator.show();
    EarlierTimeWatcher& watcher = EarlierTimeWatcher::instance();
    // Earlier tests left their own fetch functions in the shared watcher, so the one that asks the
    // service has to be set again here.
    watcher.setFetchFunction(fetchWatchedSchedule);
    // Looks one second apart, so the release can be noticed by the watcher's own timer within the
    // 15 seconds allowed, without checkNow().
    watcher.setPolicy(WatchPolicy::withPeriod(1));
    DbusNotifier notifier;
    // Set before the alerts start, so that a look made right at the start already has the
    // notifier.
    watcher.setNotifier(&notifier);
    startDesktopAlerts(&navigator);
    QVERIFY(watcher.isRunning());

    // The scheduling page on the first day still open; its date step offers the watch.
    const SchedulePreselection preselection{locationId, visitTypeId, shown};
    launchScheduling(&navigator, *doctor, &preselection);
    QVERIFY(settled(navigator));
    ProviderScheduling* page = schedulingPage(navigator);
    QVERIFY(page->selections().visitType);
    QVERIFY(page->selections().visitType->epicVisitTypeId == visitTypeId);
    QVERIFY(page->selections().timeSlot);
    QVERIFY(page->selections().timeSlot->utc == shown);
    QPushButton* watchButton = nullptr;
    // Several buttons on the page can carry this name; only a visible one can be pressed.
    for (auto* b : page->findChildren<QPushButton*>(QStringLiteral("watchEarlierTimeButton"))) {
      if (b->isVisible()) watchButton = b;
    }
    QVERIFY(watchButton);
    QCOMPARE(accessibleName(watchButton), QStringLiteral("Notify me of an earlier time"));
    for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
      switchTheme(theme);
      QVERIFY(settled(navigator));
      ui_test::saveScreenshot(&navigator, QStringLiteral("watch_button_") + ui_test::themeName());
    }
    switchTheme(ColorTheme::light);
    QVERIFY(settled(navigator));
    // Looked up again because the theme switches may have rebuilt the page's buttons, and the
    // pointer from before could be stale.
    for (auto* b : schedulingPage(navigator)->findChildren<QPushButton*>(QStringLiteral("watchEarlierTimeButton"))) {
      if (b->isVisible()) watchButton = b;
    }
    // Read before the click, as adding the watch can start a look at once. A higher count with no
    // look running then proves that one look was completed while the day was held.
    const int looksBefore = watcher.fetchesStarted();
    QTest::mouseClick(watchButton, Qt::LeftButton);
    QCOMPARE(watcher.watches().size(), size_t(1));
    const EarlierTimeWatch watch = watcher.watches().front().watch;
    // The limit is the start of the shown day, not the time of the shown slot, so other slots of
    // that same day do not count as earlier.
    QVERIFY(watch.earlierThan == schedulingDayStart(shown));
    QVERIFY(first.isBefore(watch.earlierThan));
    // Looking while the day is held finds nothing.
    QTRY_VERIFY_WITH_TIMEOUT(watcher.fetchesStarted() > looksBefore && !watcher.isChecking(watch.key()), 15000);
    QVERIFY(earlierCalls(fake).isEmpty());

    // Released on the service: within one period the notification arrives.
    writeFile(takenFile, "");
    QTRY_VERIFY_WITH_TIMEOUT(earlierCalls(fake).size() == 1, 15000);
    // The poll above has made sure there is one entry, so first() is valid. The id allows for
    // reminders that came in between.
    const auto [notificationId, call] = earlierCalls(fake).first();
    QCOMPARE(call.summary, QStringLiteral("Earlier time available"));
    QVERIFY2(call.body.contains(QString::fromStdString(toSchedulingFormat(toPST(first)))),
             qPrintable(call.body));
    QCOMPARE(call.actions, (QStringList{QStringLiteral("book"), QStringLiteral("Book")}));

    // "Watched times" shows the time found.
    navigator.popUntil(QStringLiteral("PatientDashboard"));
    WatchedTimesPage* watched = launchWatchedTimes(&navigator);
    QTRY_VERIFY(watched->findChild<QLabel*>(QStringLiteral("watchFound")));
    QVERIFY(!watched->unavailableNotice()->isVisible());
    for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
      switchTheme(theme);
      QTest::qWait(50);
      ui_test::saveScreenshot(&navigator, QStringLiteral("watched_times_") + ui_test::themeName());
    }
    switchTheme(ColorTheme::light);

    // "Book": the scheduling page with that time chosen, one press from booking.
    invokeAction(notificationId, QStringLiteral("book"));
    QTRY_COMPARE_WITH_TIMEOUT(navigator.topName(), QStringLiteral("ScheduleAppointment"), 10000);
    QVERIFY(settled(navigator));
    page = schedulingPage(navigator);
    QVERIFY(page->selections().timeSlot);
    // The slot must be the released one, `first`, and not the later `shown` that the page was
    // opened with before.
    QVERIFY(page->selections().timeSlot->utc == first);
    QVERIFY(page->selections().department->locationId == locationId);
    QPushButton* schedule = nullptr;
    for (auto* b : page->findChildren<QPushButton*>(QStringLiteral("scheduleAppointmentButton"))) {
      if (b->isVisible()) schedule = b;
    }
    QVERIFY(schedule);
    for (ColorTheme theme : {ColorTheme::light, ColorTheme::dark}) {
      switchTheme(theme);
      QVERIFY(settled(navigator));
      ui_test::saveScreenshot(&navigator, QStringLiteral("watch_booking_") + ui_test::themeName());
    }
    switchTheme(ColorTheme::light);
    QVERIFY(settled(navigator));
    for (auto* b : schedulingPage(navigator)->findChildren<QPushButton*>(QStringLiteral("scheduleAppointmentButton"))) {
      if (b->isVisible()) schedule = b;
    }
    page = schedulingPage(navigator);
    // Attached to the page as found after the theme switches, and before the click, so the signal
    // cannot be missed.
    QSignalSpy finished(page, &ProviderScheduling::bookingFinished);
    schedule->click();
    // dialog() can be null until the dialog opens, so it is tested first at each poll.
    QTRY_VERIFY_WITH_TIMEOUT(page->dialog() && page->dialog()->saveDone(), 15000);
    QVERIFY(page->dialog()->result().saved);
    page->dialog()->closeButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, 15000);
    // Booking through it ends the watch.
    QTRY_VERIFY(watcher.watches().empty());
    QVERIFY(watch_store::load(watcher.account()).empty());
    // Cleared here because cleanup() runs only after this function has returned and the local
    // notifier is gone.
    watcher.setNotifier(nullptr);
  }
};

// Makes the QApplication and runs the tests. The moc output is included below because the classes
// with Q_OBJECT are declared in a .cpp file.
QTEST_MAIN(WatchTest)
#include "watch_test.moc"
