#pragma once
// Booked appointments, kept in memory and, with --data, in a JSON file written
// atomically (temporary file, then rename).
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
  // Loads DIR/bookings.json when it exists; throws std::runtime_error for a file
  // that cannot be read, so a damaged file is never overwritten.
  void open(const std::string& dataDir);
  bool isBooked(const std::string& providerId, Seconds slotUtc) const;
  std::vector<Booking> bookingsOf(const std::string& patientId) const;
  // Records the booking unless the doctor's slot is taken; false when taken.
  // Throws when it cannot be written (nothing is recorded then).
  bool book(Booking booking);
  std::string nextAppointmentId();

 private:
  void save() const;
  mutable std::mutex mutex_;
  std::string path_;
  std::vector<Booking> bookings_;
  std::set<std::pair<std::string, Seconds>> taken_;
  long long sequence_ = 0;
};

}  // namespace ps
