#pragma once

// Runs the earlier-time watches of the signed-in account while the program runs: each
// watch looks at its doctor's schedule every period (spread at random, backing off after
// failures, never sooner than a Retry-After, one request in flight per watch) and
// announces a newly open earlier time once, as a desktop notification whose "Book"
// action asks for the scheduling page with that time chosen. It also reminds of upcoming
// appointments (services/appointment_reminders.h shares its notifier).
//
// The decisions are those of models/earlier_time_watch.h; the schedule comes through one
// replaceable fetch function.

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

#include "models/doctor.h"
#include "models/earlier_time_watch.h"
#include "services/desktop_notifier.h"

class QTimer;

// One look at a doctor's schedule.
struct ScheduleFetchResult {
  std::optional<ProviderSchedule> schedule;  // none: the fetch failed
  std::optional<int> retryAfterSeconds;
  std::shared_ptr<const Doctor> doctor;  // the doctor the schedule was read for
};
using ScheduleFetchFunction =
    std::function<QCoro::Task<ScheduleFetchResult>(const std::string& providerId)>;

// Who reads a doctor's schedule: the log lines of a failed read name it.
enum class ScheduleReader { watch, appointmentPage };

// The doctor's record (the detail lookup, once per doctor and run), then the schedule
// through ProviderScheduleService; a Retry-After of a refused answer is passed on.
QCoro::Task<ScheduleFetchResult> fetchDoctorSchedule(std::string providerId, ScheduleReader reader);

// The program's fetch for the watches.
QCoro::Task<ScheduleFetchResult> fetchWatchedSchedule(const std::string& providerId);

// What the "Watched times" page shows of a watch.
struct WatchView {
  EarlierTimeWatch watch;
  std::string doctorName;     // empty until known
  std::string visitTypeName;  // empty until known
  std::optional<WatchSlot> found;  // the last earlier time announced
};

class EarlierTimeWatcher : public QObject {
  Q_OBJECT
 public:
  static EarlierTimeWatcher& instance();

  explicit EarlierTimeWatcher(QObject* parent = nullptr);
  ~EarlierTimeWatcher() override;

  void setFetchFunction(ScheduleFetchFunction fetch) { fetch_ = std::move(fetch); }
  // The notifier in use (a DbusNotifier is made on first use when none was set).
  DesktopNotifier& notifier();
  void setNotifier(DesktopNotifier* notifier);
  void setPolicy(WatchPolicy policy) { policy_ = policy; }
  const WatchPolicy& policy() const { return policy_; }
  void setRandom(std::function<double()> unitRandom) { random_ = std::move(unitRandom); }

  // Loads the account's watches and starts looking; stop() ends it. Signing out stops the
  // watcher and removes the account's watches.
  void start(const std::string& accountKey);
  void stop();
  bool isRunning() const { return !account_.empty(); }
  const std::string& account() const { return account_; }

  // Saves a watch (replacing one of the same doctor, location and visit type) and looks
  // soon. The names are shown on the "Watched times" page until a schedule says them.
  void addWatch(EarlierTimeWatch watch, std::string doctorName = {},
                std::string visitTypeName = {}, std::shared_ptr<const Doctor> doctor = {});
  void removeWatch(const std::string& key);
  std::vector<WatchView> watches() const;
  bool hasWatch(const std::string& key) const { return states_.count(key) > 0; }

  // Looks at one watch now (unless a look is running); tests and "Try again".
  void checkNow(const std::string& key);
  bool isChecking(const std::string& key) const;
  // Milliseconds until the next look (-1 when none is planned).
  int msUntilNextCheck(const std::string& key) const;
  int failures(const std::string& key) const;
  int fetchesStarted() const { return fetchesStarted_; }

  // What "Book" asks for: the doctor (when known) and the slot.
  void requestBooking(const std::string& key);

 signals:
  void watchesChanged();
  void earlierTimeFound(const QString& key);
  void bookingRequested(const EarlierTimeWatch& watch, const WatchSlot& slot,
                        std::shared_ptr<const Doctor> doctor);
  void checkFinished(const QString& key);

 private:
  struct State {
    EarlierTimeWatch watch;
    std::string doctorName, visitTypeName;
    std::shared_ptr<const Doctor> doctor;
    std::optional<WatchSlot> found;
    int failures = 0;
    bool inFlight = false;
    QTimer* timer = nullptr;
  };
  QCoro::Task<void> check(std::string key);
  void plan(State& state, int seconds);
  void save();
  void announce(const std::string& key, const WatchSlot& slot);
  void onAppointmentsChanged();
  void onAction(uint id, const QString& actionKey);

  std::string account_;
  std::map<std::string, State> states_;
  std::map<uint, std::string> notifications_;  // notification id -> watch key
  ScheduleFetchFunction fetch_;
  WatchPolicy policy_;
  std::function<double()> random_;
  QPointer<DesktopNotifier> notifier_;
  std::unique_ptr<DesktopNotifier> ownNotifier_;
  std::vector<QMetaObject::Connection> sessionConnections_;
  int generation_ = 0;  // bumped by stop(): looks still running belong to the old run
  int fetchesStarted_ = 0;
};
