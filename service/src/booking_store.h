#pragma once
// Booked appointments, kept in memory and, with --data, on disk: each booking is
// appended to a journal (DIR/bookings.journal, flushed before it is answered) and the
// journal is folded into a snapshot (DIR/bookings.json, written to a temporary file
// and renamed) at start-up, every kCompactEvery bookings and at a clean stop. The
// directory is locked while the store is open, so two services never share it.
#include <map>
#include <optional>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "clock.h"
#include "jwt.h"

namespace ps {

struct Booking {
  std::string patientId;
  std::string providerId;
  Seconds slotUtc = 0;
  Json appointment;  // the appointment's JSON form, without "doctor" and "location"
};

// An appointment ended by its patient: a booked one, or one of the generated history.
struct Cancellation {
  std::string patientId;
  std::string appointmentId;
  Seconds cancelledAt = 0;
  Json reason;  // text or null
  std::string replacedBy;  // the new appointment's id when it was moved
};

class BookingStore {
 public:
  static constexpr int kCompactEvery = 256;

  BookingStore() = default;
  BookingStore(const BookingStore&) = delete;
  BookingStore& operator=(const BookingStore&) = delete;
  ~BookingStore();

  // Locks DIR and loads its snapshot and journal; throws std::runtime_error naming
  // the file and the problem when one cannot be read, so a damaged file is never
  // overwritten, and when another service holds the directory.
  void open(const std::string& dataDir);
  bool isBooked(const std::string& providerId, Seconds slotUtc) const;
  std::vector<Booking> bookingsOf(const std::string& patientId) const;

  enum class Result { booked, taken, tooMany };
  // Records the booking unless the doctor's slot is taken or the patient already holds
  // maxUpcoming bookings later than now. Throws when it cannot be written (nothing is
  // recorded then).
  Result book(Booking booking, Seconds now, int maxUpcoming);
  std::string nextAppointmentId();

  enum class CancelResult { cancelled, alreadyCancelled };
  // Marks the patient's appointment cancelled and, for a booking, frees its slot. An id
  // the store does not hold is taken as one of the generated history.
  CancelResult cancel(const Cancellation& cancellation);
  // Books and cancels as one step, written as one journal line: both or neither.
  // Result::taken leaves the old appointment as it was.
  Result bookReplacing(Booking booking, const Cancellation& old, Seconds now, int maxUpcoming);
  // The cancellation of a generated appointment, if any.
  std::optional<Cancellation> cancellationOf(const std::string& patientId, const std::string& appointmentId) const;

 private:
  void load();
  void loadSnapshot();
  void replayJournal();
  void add(Booking booking);
  bool isCancelled(const Cancellation& c) const;
  void applyCancellation(const Cancellation& c);
  Result checkBookable(const Booking& booking, Seconds now, int maxUpcoming, const std::string& releasing) const;
  void appendEntry(Json item);
  void afterEntry();
  void compact();

  mutable std::mutex mutex_;
  std::string dir_, snapshotPath_, journalPath_;
  int dirFd_ = -1;      // holds the lock on the directory
  int journalFd_ = -1;  // open for appending
  int journalEntries_ = 0;
  std::vector<Booking> bookings_;
  std::set<std::pair<std::string, Seconds>> taken_;
  std::map<std::string, std::vector<Seconds>> slotsOfPatient_;
  std::map<std::pair<std::string, std::string>, Cancellation> plannedCancellations_;  // patient, id
  long long sequence_ = 0;  // of the last appointment id handed out
  long long saved_ = 0;     // sequence of the last booking on disk
};

}  // namespace ps
