/*
 * Looks repeatedly at doctors' schedules for times earlier than the ones being watched, and
 * announces what it finds. start() loads an account's watches into states_ and gives each a timer;
 * a timer leads through checkNow() to check(), which awaits the schedule, lets decideWatch judge
 * it, plans the next look and may announce a slot. A notification's action leads back through
 * onAction to requestBooking, which emits the booking signal. generation_ rises at each stop(), so
 * work begun before it is recognised as stale, and changes to the watches are written through
 * save().
 */
#include "services/earlier_time_watcher.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <algorithm>
#include <iterator>
#include <QTimer>

#include "models/patient.h"
#include "models/search_detail_response.h"
#include "services/app_preferences.h"
#include "services/http_client.h"
#include "services/provider_schedule_service.h"
#include "services/watch_store.h"
#include "services/shown_language.h"
#include "services/web_context.h"
#include "utilities/app_log.h"
#include "utilities/extensions.h"

namespace {

// Keeps the Retry-After of a refused answer, then lets the failure go on as before.
class RetryAfterProbe : public HttpInterceptor {
 public:
  QCoro::Task<HttpResponse> onError(HttpClient& client, HttpRequest request,
                                    HttpError error) override {
    bool ok = false;
    // A header of "120" gives 120. The date form of Retry-After does not parse as a number and
    // leaves the value none. The header is read before the error is moved on.
    const int seconds = QString::fromLatin1(error.header("Retry-After")).trimmed().toInt(&ok);
    if (ok && seconds >= 0) retryAfterSeconds = seconds;
    return HttpInterceptor::onError(client, std::move(request), std::move(error));
  }
  std::optional<int> retryAfterSeconds;
};

// Doctor records by provider id, shared by both kinds of schedule reader and filled by addWatch
// too. The records are shared and const, so a holder keeps its copy valid after the entry is
// erased.
std::map<std::string, std::shared_ptr<const Doctor>>& doctorCache() {
  static std::map<std::string, std::shared_ptr<const Doctor>> cache;
  return cache;
}

std::string doctorNameOf(const Doctor& doctor) {
  if (doctor.name && doctor.name->wholeName) return *doctor.name->wholeName;
  return doctor.wholeName;
}

}  // namespace

// The id is copied into fetchDoctorSchedule's coroutine, so the caller's string need not outlive
// this call.
QCoro::Task<ScheduleFetchResult> fetchWatchedSchedule(const std::string& providerId) {
  return fetchDoctorSchedule(providerId, ScheduleReader::watch);
}

// Failures that are std::exception end as a logged warning and a result without a schedule, not as
// an exception. The doctor comes from the cache or from a detail request, and stays in the result
// even if the schedule then cannot be read.
QCoro::Task<ScheduleFetchResult> fetchDoctorSchedule(std::string providerId, ScheduleReader reader) {
  const bool watch = reader == ScheduleReader::watch;
  ScheduleFetchResult result;
  try {
    std::shared_ptr<const Doctor> doctor;
    if (auto cached = doctorCache().find(providerId); cached != doctorCache().end()) {
      doctor = cached->second;
    } else {
      SearchDetailServiceResponse detail = co_await webContext().loadDetail(providerId);
      if (!detail.doctor) {
        clog.warning(watch ? "Watched doctor not found: " + providerId
                           : "Doctor " + providerId + " of the appointment page not found");
        co_return result;
      }
      doctor = std::make_shared<const Doctor>(*detail.doctor);
      doctorCache()[providerId] = doctor;
    }
    result.doctor = doctor;
    auto client = std::make_shared<HttpClient>();
    auto probe = std::make_shared<RetryAfterProbe>();
    client->addInterceptor(probe);
    ProviderScheduleService service(client);
    ProviderScheduleResponse response =
        co_await service.getProviderSchedule(ProviderScheduleServiceParameters(*doctor));
    result.retryAfterSeconds = probe->retryAfterSeconds;
    // A missing status code counts as 0, so a schedule is taken only with an explicit 200.
    if (response.schedule && response.statusCode.value_or(0) == 200) {
      result.schedule = std::move(*response.schedule);
    }
  } catch (const std::exception& e) {
    clog.warning(watch ? "Watched schedule of " + providerId + " not read: " + e.what()
                       : "Schedule of " + providerId + " for the appointment page not read: " +
                             e.what());
    // The next look reads the doctor's record afresh.
    doctorCache().erase(providerId);
  }
  co_return result;
}

EarlierTimeWatcher& EarlierTimeWatcher::instance() {
  static auto* watcher = new EarlierTimeWatcher;
  return *watcher;
}

EarlierTimeWatcher::EarlierTimeWatcher(QObject* parent)
    : QObject(parent),
      fetch_(fetchWatchedSchedule),
      random_([] { return QRandomGenerator::global()->generateDouble(); }) {
  // The period is read once, here, so overrideWatchPeriodSeconds must be called before the first
  // instance().
  if (const std::optional<int> seconds = watchPeriodOverride()) {
    policy_ = WatchPolicy::withPeriod(*seconds);
  }
}

EarlierTimeWatcher::~EarlierTimeWatcher() = default;

DesktopNotifier& EarlierTimeWatcher::notifier() {
  // A D-Bus notifier is made only if none was set before the first need of one.
  if (!notifier_) {
    ownNotifier_ = std::make_unique<DbusNotifier>();
    setNotifier(ownNotifier_.get());
  }
  return *notifier_;
}

void EarlierTimeWatcher::setNotifier(DesktopNotifier* notifier) {
  if (notifier_) disconnect(notifier_, nullptr, this, nullptr);
  notifier_ = notifier;
  if (notifier_) connect(notifier_, &DesktopNotifier::actionInvoked, this, &EarlierTimeWatcher::onAction);
}

// Starting again for the same account changes nothing; another account first stops the running
// one. Loaded watches have no doctor or visit type name until a look supplies them.
void EarlierTimeWatcher::start(const std::string& accountKey) {
  if (account_ == accountKey) return;
  stop();
  account_ = accountKey;
  notifier();  // asks the session bus now, so the page knows before the first look
  for (EarlierTimeWatch& watch : watch_store::load(accountKey)) {
    State state;
    state.watch = std::move(watch);
    const std::string key = state.watch.key();
    states_[key] = std::move(state);
  }
  SessionEvents& session = webContext().session();
  sessionConnections_.push_back(connect(&session, &SessionEvents::signedOut, this, [this] {
    // stop() clears account_, so the name is copied first for removing the stored watches.
    const std::string account = account_;
    stop();
    watch_store::remove(account);
    clog.info("Watches removed at logout");
  }));
  sessionConnections_.push_back(connect(&session, &SessionEvents::appointmentsChanged, this,
                                        &EarlierTimeWatcher::onAppointmentsChanged));
  // The first look of each watch soon after sign-in, spread so they do not go at once.
  int index = 0;
  // The first looks come after 1, 2, 3 seconds and so on, in key order.
  for (auto& [key, state] : states_) plan(state, 1 + index++);
  emit watchesChanged();
}

// Ends the run in memory only: the stored watches stay, and a later start() loads them again.
// Raising generation_ makes a check() still waiting for its answer return without touching the new
// state.
void EarlierTimeWatcher::stop() {
  ++generation_;
  for (auto& connection : sessionConnections_) disconnect(connection);
  sessionConnections_.clear();
  for (auto& [key, state] : states_) {
    // Deleted later, not at once, because a timer's own timeout may still be on the call stack.
    if (state.timer) state.timer->deleteLater();
  }
  states_.clear();
  notifications_.clear();
  const bool wasRunning = !account_.empty();
  account_.clear();
  if (wasRunning) emit watchesChanged();
}

void EarlierTimeWatcher::addWatch(EarlierTimeWatch watch, std::string doctorName,
                                  std::string visitTypeName, std::shared_ptr<const Doctor> doctor) {
  if (!isRunning()) {
    clog.warning("A watch needs a signed-in account");
    return;
  }
  const std::string key = watch.key();
  // An existing watch with the same key is replaced and starts afresh, without its found slot and
  // failure count, but keeps its known names when the new ones are empty.
  State& state = states_[key];
  state.watch = std::move(watch);
  state.found.reset();
  state.failures = 0;
  if (!doctorName.empty()) state.doctorName = std::move(doctorName);
  if (!visitTypeName.empty()) state.visitTypeName = std::move(visitTypeName);
  if (doctor) {
    state.doctor = doctor;
    doctorCache()[state.watch.providerId] = doctor;
  }
  clog.info("Watching for a time earlier than " + state.watch.earlierThan.toIso8601String() +
            " (" + key + ")");
  save();
  // A look under way plans the next one itself when it ends.
  if (!state.inFlight) plan(state, 1);
  emit watchesChanged();
}

// The key is still read after the entry is erased, so it must not refer to a string held in
// states_ or notifications_. A look in flight for this watch finds the key gone and stops.
void EarlierTimeWatcher::removeWatch(const std::string& key) {
  auto it = states_.find(key);
  if (it == states_.end()) return;
  if (it->second.timer) it->second.timer->deleteLater();
  states_.erase(it);
  for (auto n = notifications_.begin(); n != notifications_.end();) {
    n = n->second == key ? notifications_.erase(n) : std::next(n);
  }
  clog.info("Stopped watching " + key);
  save();
  emit watchesChanged();
}

std::vector<WatchView> EarlierTimeWatcher::watches() const {
  std::vector<WatchView> out;
  for (const auto& [key, state] : states_) {
    out.push_back({state.watch, state.doctorName, state.visitTypeName, state.found});
  }
  // The map is in key order; the view lists the watch with the earliest limit first.
  std::sort(out.begin(), out.end(), [](const WatchView& a, const WatchView& b) {
    return a.watch.earlierThan.isBefore(b.watch.earlierThan);
  });
  return out;
}

void EarlierTimeWatcher::checkNow(const std::string& key) {
  // The task is dropped, since a QCoro coroutine starts at once and runs on without its task
  // object.
  if (auto it = states_.find(key); it != states_.end() && !it->second.inFlight) check(key);
}

bool EarlierTimeWatcher::isChecking(const std::string& key) const {
  auto it = states_.find(key);
  return it != states_.end() && it->second.inFlight;
}

// Gives -1 for an unknown key, and also while a look runs, because check() stops the timer.
int EarlierTimeWatcher::msUntilNextCheck(const std::string& key) const {
  auto it = states_.find(key);
  if (it == states_.end() || !it->second.timer || !it->second.timer->isActive()) return -1;
  return it->second.timer->remainingTime();
}

int EarlierTimeWatcher::failures(const std::string& key) const {
  auto it = states_.find(key);
  return it == states_.end() ? 0 : it->second.failures;
}

// Starts or restarts the watch's one timer, waiting at least a second: 0 seconds become 1000 ms.
// The timer holds a copy of the key, not the state, so firing after the watch is gone finds
// nothing.
void EarlierTimeWatcher::plan(State& state, int seconds) {
  if (!state.timer) {
    state.timer = new QTimer(this);
    state.timer->setSingleShot(true);
    connect(state.timer, &QTimer::timeout, this,
            [this, key = state.watch.key()] { checkNow(key); });
  }
  state.timer->start(std::max(1, seconds) * 1000);
}

// Runs one look from request to next plan. The key is taken by value because the coroutine
// outlives its caller's string, and inFlight keeps a second look of the same watch from starting.
QCoro::Task<void> EarlierTimeWatcher::check(std::string key) {
  auto it = states_.find(key);
  if (it == states_.end() || it->second.inFlight) co_return;
  it->second.inFlight = true;
  // A look asked for by hand replaces the planned one; plan() starts the timer again afterwards.
  if (it->second.timer) it->second.timer->stop();
  const int generation = generation_;
  const std::string providerId = it->second.watch.providerId;
  ++fetchesStarted_;
  ScheduleFetchResult result;
  try {
    result = co_await fetch_(providerId);
  } catch (const std::exception& e) {
    clog.warning("Watched schedule of " + providerId + " not read: " + e.what());
  }
  // Signed out, or the watch stopped, while the request ran.
  if (generation != generation_) co_return;
  // The map may have changed during the wait, so the entry is looked up anew instead of using the
  // old iterator.
  it = states_.find(key);
  if (it == states_.end()) co_return;
  State& state = it->second;
  state.inFlight = false;
  WatchFetch fetch;
  // A look without a schedule counts as failed, whatever the cause, and decideWatch sets the new
  // failure count and the wait.
  fetch.ok = result.schedule.has_value();
  fetch.retryAfterSeconds = result.retryAfterSeconds;
  if (result.schedule) {
    fetch.openSlots = watchSlots(*result.schedule);
    state.doctorName = result.schedule->name;
    for (const ScheduleDepartment& department : result.schedule->departments) {
      for (const ScheduleSpecialty& specialty : department.specialties) {
        for (const ScheduleVisitType& visitType : specialty.visitTypes) {
          // The visit type's name is taken from the schedule entry that matches both the watched
          // location and the visit type.
          if (department.locationId == state.watch.locationId &&
              visitType.epicVisitTypeId == state.watch.epicVisitTypeId) {
            state.visitTypeName = visitType.visitTypeName;
          }
        }
      }
    }
  }
  if (result.doctor) {
    state.doctor = result.doctor;
    // The name from the schedule comes first; the doctor's record fills in only when that is
    // empty.
    if (state.doctorName.empty()) state.doctorName = doctorNameOf(*result.doctor);
  }
  const WatchDecision decision =
      decideWatch(state.watch, fetch, state.failures, DateTime::now(), policy_, random_());
  if (decision.ended) {
    clog.info("Watch ended: its date has passed (" + key + ")");
    removeWatch(key);
    emit checkFinished(QString::fromStdString(key));
    // removeWatch has destroyed the state that the reference points to, so nothing below may run.
    co_return;
  }
  state.failures = decision.consecutiveFailures;
  if (!fetch.ok) {
    clog.warning("Watch look failed (" + std::to_string(state.failures) + " in a row); next in " +
                 std::to_string(decision.nextCheckSeconds) + " s");
  }
  plan(state, decision.nextCheckSeconds);
  if (decision.notify) {
    // The slot is noted before save(), so the list handed to the store already contains it, and
    // later calls of decideWatch receive it with the watch.
    state.watch.notifiedSlots.insert(decision.notify->utc.toUtc().toIso8601String());
    state.found = decision.notify;
    save();
    announce(key, *decision.notify);
    emit earlierTimeFound(QString::fromStdString(key));
  }
  emit watchesChanged();
  emit checkFinished(QString::fromStdString(key));
}

void EarlierTimeWatcher::announce(const std::string& key, const WatchSlot& slot) {
  const State& state = states_.at(key);
  const auto t = [](const char* text) {
    return QCoreApplication::translate("EarlierTimeWatcher", text);
  };
  const QString doctor = state.doctorName.empty()
                             ? t(QT_TRANSLATE_NOOP("EarlierTimeWatcher", "your doctor"))
                             : QString::fromStdString(state.doctorName);
  const QString visit = state.visitTypeName.empty()
                            ? t(QT_TRANSLATE_NOOP("EarlierTimeWatcher", "An appointment"))
                            : QString::fromStdString(state.visitTypeName);
  DesktopNotifier::Notification notification;
  notification.summary = t(QT_TRANSLATE_NOOP("EarlierTimeWatcher", "Earlier time available"));
  notification.body =
      t(QT_TRANSLATE_NOOP("EarlierTimeWatcher", "%1 with %2\n%3"))
          .arg(visit, doctor,
               QString::fromStdString(toSchedulingFormat(toPST(slot.utc), shownLanguage())));
  notification.actions = {QStringLiteral("book"), t(QT_TRANSLATE_NOOP("EarlierTimeWatcher", "Book"))};
  clog.info("Earlier time available: " + key + " at " + slot.utc.toIso8601String());
  QPointer<EarlierTimeWatcher> self(this);
  const int generation = generation_;
  notifier().notify(notification, [self, key, generation](uint id) {
    // An id that arrives after stop() belongs to an earlier generation and is not recorded, so its
    // action is ignored.
    if (self && self->generation_ == generation) self->notifications_[id] = key;
  });
}

void EarlierTimeWatcher::onAction(uint id, const QString& actionKey) {
  auto it = notifications_.find(id);
  if (it == notifications_.end()) return;
  if (actionKey == QStringLiteral("book") || actionKey == QStringLiteral("default")) {
    requestBooking(it->second);
  }
}

// Emits the watch's latest found slot, so an older notification of the same watch leads to the
// newer time. After addWatch has reset the watch, nothing happens until a slot is found again.
void EarlierTimeWatcher::requestBooking(const std::string& key) {
  auto it = states_.find(key);
  if (it == states_.end() || !it->second.found) return;
  clog.info("Book pressed for an earlier time (" + key + ")");
  emit bookingRequested(it->second.watch, *it->second.found, it->second.doctor);
}

void EarlierTimeWatcher::onAppointmentsChanged() {
  if (!webContext().hasPatient()) return;
  // Ended watches are collected first, because removeWatch erases from states_ while the loop
  // would still be walking it. The break keeps a key from being listed twice.
  std::vector<std::pair<std::string, const char*>> done;
  for (const auto& [key, state] : states_) {
    for (const PatientAppointment& a : webContext().patient().appointments.appointments) {
      if (bookingEndsWatch(state.watch, a)) {
        done.emplace_back(key, "an earlier time was booked");
        break;
      }
      if (cancellationEndsWatch(state.watch, a)) {
        done.emplace_back(key, "its appointment was cancelled");
        break;
      }
    }
  }
  for (const auto& [key, why] : done) {
    clog.info(std::string("Watch ended: ") + why + " (" + key + ")");
    removeWatch(key);
  }
}

// Hands the store the account's complete list, so a watch erased from states_ is absent from what
// is written.
void EarlierTimeWatcher::save() {
  if (account_.empty()) return;
  std::vector<EarlierTimeWatch> list;
  for (const auto& [key, state] : states_) list.push_back(state.watch);
  watch_store::save(account_, list);
}
