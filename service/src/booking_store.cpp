#include "booking_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ps {

namespace fs = std::filesystem;

void BookingStore::open(const std::string& dataDir) {
  std::lock_guard lock(mutex_);
  if (dataDir.empty()) return;
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) throw std::runtime_error("cannot create data directory " + dataDir + ": " + ec.message());
  path_ = (fs::path(dataDir) / "bookings.json").string();
  if (!fs::exists(path_)) return;
  std::ifstream in(path_);
  if (!in) throw std::runtime_error("cannot read " + path_);
  std::stringstream text;
  text << in.rdbuf();
  Json data = Json::parse(text.str(), nullptr, false);
  if (!data.is_object() || !data.contains("bookings") || !data["bookings"].is_array())
    throw std::runtime_error(path_ + " is not a bookings file; move it away or fix it");
  for (const auto& item : data["bookings"]) {
    if (!item.is_object() || !item.value("patient_id", Json()).is_string() ||
        !item.value("provider_id", Json()).is_string() ||
        !item.value("slot_utc", Json()).is_number_integer() ||
        !item.value("appointment", Json()).is_object())
      throw std::runtime_error(path_ + " holds a damaged booking; move it away or fix it");
    Booking b{item["patient_id"], item["provider_id"], item["slot_utc"].get<Seconds>(), item["appointment"]};
    taken_.insert({b.providerId, b.slotUtc});
    bookings_.push_back(std::move(b));
  }
  sequence_ = data.value("sequence", 0LL);
}

bool BookingStore::isBooked(const std::string& providerId, Seconds slotUtc) const {
  std::lock_guard lock(mutex_);
  return taken_.count({providerId, slotUtc}) > 0;
}

std::vector<Booking> BookingStore::bookingsOf(const std::string& patientId) const {
  std::lock_guard lock(mutex_);
  std::vector<Booking> out;
  for (const auto& b : bookings_)
    if (b.patientId == patientId) out.push_back(b);
  return out;
}

std::string BookingStore::nextAppointmentId() {
  std::lock_guard lock(mutex_);
  return "B" + std::to_string(900000 + ++sequence_);
}

bool BookingStore::book(Booking booking) {
  std::lock_guard lock(mutex_);
  auto key = std::make_pair(booking.providerId, booking.slotUtc);
  if (taken_.count(key)) return false;
  bookings_.push_back(std::move(booking));
  taken_.insert(key);
  try {
    save();
  } catch (...) {
    bookings_.pop_back();
    taken_.erase(key);
    throw;
  }
  return true;
}

void BookingStore::save() const {
  if (path_.empty()) return;
  Json data{{"version", 1}, {"sequence", sequence_}, {"bookings", Json::array()}};
  for (const auto& b : bookings_)
    data["bookings"].push_back(Json{{"patient_id", b.patientId}, {"provider_id", b.providerId},
                                    {"slot_utc", b.slotUtc}, {"appointment", b.appointment}});
  std::string text = data.dump(2);
  std::string temp = path_ + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot write " + temp + ": " + std::strerror(errno));
  std::size_t written = 0;
  while (written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      throw std::runtime_error("cannot write " + temp + ": " + std::strerror(errno));
    }
    written += static_cast<std::size_t>(n);
  }
  bool flushed = ::fsync(fd) == 0;
  if (::close(fd) != 0 || !flushed)
    throw std::runtime_error("cannot flush " + temp + ": " + std::strerror(errno));
  if (std::rename(temp.c_str(), path_.c_str()) != 0)
    throw std::runtime_error("cannot replace " + path_ + ": " + std::strerror(errno));
}

}  // namespace ps
