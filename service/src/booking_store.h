#pragma once
// Booked appointments, kept in memory and, with --data, on disk: each booking is
// appended to a journal (DIR/bookings.journal, flushed before it is answered) and the
// journal is folded into a snapshot (DIR/bookings.json, written to a temporary file
// and renamed) at start-up, every kCompactEvery bookings and at a clean stop. The
// directory is locked while the store is open, so two services never share it.
#include <map>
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

 private:
  void load();
  void loadSnapshot();
  void replayJournal();
  void add(Booking booking);
  void appendToJournal(const Booking& booking, long long sequence);
  void compact();

  mutable std::mutex mutex_;
  std::string dir_, snapshotPath_, journalPath_;
  int dirFd_ = -1;      // holds the lock on the directory
  int journalFd_ = -1;  // open for appending
  int journalEntries_ = 0;
  std::vector<Booking> bookings_;
  std::set<std::pair<std::string, Seconds>> taken_;
  std::map<std::string, std::vector<Seconds>> slotsOfPatient_;
  long long sequence_ = 0;  // of the last appointment id handed out
  long long saved_ = 0;     // sequence of the last booking on disk
};

}  // namespace ps
