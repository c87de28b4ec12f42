/*
 * Holds the bookings in memory and, given a data directory, also on disk as a snapshot plus a
 * journal with one JSON line for each booking made since. Opening locks the directory, loads the
 * snapshot and replays the journal over it. A new booking is flushed to the journal before memory
 * changes, and compact now and then folds everything into a fresh snapshot. The counter saved_
 * numbers the journal entries and is stored in the snapshot, which tells replay what to skip.
 * Helpers such as add, load and compact expect mutex_ to be held already.
 */
#include "booking_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace ps {

namespace fs = std::filesystem;

namespace {

// Reads errno, so it must be called before anything else can change it.
std::runtime_error failure(const std::string& what) { return std::runtime_error(what + ": " + std::strerror(errno)); }

// One write may take only part of the text: if 100 of 300 bytes go out, the next call starts at
// byte 100. An interrupted call is repeated, and a result of 0 counts as failure so the loop can't
// spin.
void writeAll(int fd, const std::string& text, const std::string& path) {
  std::size_t written = 0;
  while (written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw failure("cannot write " + path);
    written += static_cast<std::size_t>(n);
  }
}

// The parser's message without its "[json.exception...]" prefix.
std::string parseProblem(const Json::exception& e) {
  std::string text = e.what();
  auto end = text.find("] ");
  return end == std::string::npos ? text : text.substr(end + 2);
}

// What is wrong with one stored booking; empty when it is sound.
std::string bookingProblem(const Json& item) {
  if (!item.is_object()) return "is not an object";
  // A missing key yields null from value(), so absent and wrongly typed fields fail the same test.
  // The object check must come first because value() throws on other types.
  for (const char* key : {"patient_id", "provider_id"})
    if (!item.value(key, Json()).is_string()) return std::string("has no text \"") + key + "\"";
  if (!item.value("slot_utc", Json()).is_number_integer()) return "has no whole number \"slot_utc\"";
  if (!item.value("appointment", Json()).is_object()) return "has no object \"appointment\"";
  return {};
}

Json bookingJson(const Booking& b) {
  return Json{{"patient_id", b.patientId}, {"provider_id", b.providerId}, {"slot_utc", b.slotUtc},
              {"appointment", b.appointment}};
}

// Call only after bookingProblem found the item sound: operator[] on a const object must not be
// used with a missing key.
Booking bookingOf(const Json& item) {
  return Booking{item["patient_id"], item["provider_id"], item["slot_utc"].get<Seconds>(), item["appointment"]};
}

}  // namespace

BookingStore::~BookingStore() {
  std::lock_guard lock(mutex_);
  // Only a store that opened completely is folded: a failed start-up leaves every file as it was.
  if (journalFd_ >= 0 && journalEntries_ > 0) {
    // An exception must not leave a destructor, as that would end the program.
    try {
      compact();
    } catch (const std::exception& e) {
      std::cerr << "provider-search-service: " << e.what() << " (the journal keeps the bookings)" << std::endl;
    }
  }
  if (journalFd_ >= 0) ::close(journalFd_);
  // Closing this descriptor releases the directory lock, so it comes after the last work on the
  // files.
  if (dirFd_ >= 0) ::close(dirFd_);
}

void BookingStore::open(const std::string& dataDir) {
  std::lock_guard lock(mutex_);
  // Without a directory the store works in memory only.
  if (dataDir.empty()) return;
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) throw std::runtime_error("cannot create data directory " + dataDir + ": " + ec.message());
  dir_ = dataDir;
  dirFd_ = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd_ < 0) throw failure("cannot open data directory " + dataDir);
  // Taken before any file is read, so two processes can't load and rewrite the same bookings.
  // LOCK_NB makes a second one fail at once instead of waiting.
  if (::flock(dirFd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK)
      throw std::runtime_error("the data directory " + dataDir +
                               " is in use by another provider-search-service; stop that one or choose "
                               "another --data directory");
    throw failure("cannot lock data directory " + dataDir);
  }
  snapshotPath_ = (fs::path(dataDir) / "bookings.json").string();
  journalPath_ = (fs::path(dataDir) / "bookings.journal").string();
  // Must come before journalFd_ is set: if loading throws, the destructor sees no open journal and
  // does not compact.
  load();
  journalFd_ = ::open(journalPath_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (journalFd_ < 0) throw failure("cannot open " + journalPath_);
  // Makes the directory entry of a newly created journal durable.
  if (::fsync(dirFd_) != 0) throw failure("cannot flush data directory " + dataDir);
}

void BookingStore::load() {
  loadSnapshot();
  replayJournal();
  // The journal starts empty: what it held is folded into the snapshot.
  if (journalEntries_ > 0) compact();
}

void BookingStore::loadSnapshot() {
  if (!fs::exists(snapshotPath_)) return;
  std::ifstream in(snapshotPath_);
  if (!in) throw std::runtime_error("cannot read " + snapshotPath_);
  std::stringstream text;
  text << in.rdbuf();
  Json data;
  try {
    data = Json::parse(text.str());
  } catch (const Json::exception& e) {
    throw std::runtime_error(snapshotPath_ + " is damaged: " + parseProblem(e) + "; move it away or fix it");
  }
  if (!data.is_object() || !data.contains("bookings") || !data["bookings"].is_array())
    throw std::runtime_error(snapshotPath_ + " is damaged: it holds no list \"bookings\"; move it away or fix it");
  int index = 0;
  for (const auto& item : data["bookings"]) {
    ++index;
    if (auto problem = bookingProblem(item); !problem.empty())
      throw std::runtime_error(snapshotPath_ + " is damaged: booking " + std::to_string(index) + " " + problem +
                               "; move it away or fix it");
    add(bookingOf(item));
  }
  // A snapshot without these counters starts them at 0, so journal entries from 1 up are all
  // replayed.
  sequence_ = data.value("sequence", 0LL);
  saved_ = data.value("entries", 0LL);
}

void BookingStore::replayJournal() {
  if (!fs::exists(journalPath_)) return;
  std::ifstream in(journalPath_, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + journalPath_);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  // A last line without its end was cut off by a crash while it was written; it was
  // never confirmed to anyone, so it goes.
  auto end = text.rfind('\n');
  // With a 10-byte line, newline included, and 4 stray bytes after it, rfind gives 9, whole is 10
  // and the file shrinks from 14 to 10 bytes. With no newline at all, everything goes.
  std::size_t whole = end == std::string::npos ? 0 : end + 1;
  if (whole < text.size()) {
    std::cerr << "provider-search-service: " << journalPath_ << ": dropping an unfinished last line" << std::endl;
    // The file itself must be cut, not just the text in memory, or the next appended booking would
    // be joined to the fragment.
    if (::truncate(journalPath_.c_str(), static_cast<off_t>(whole)) != 0) throw failure("cannot repair " + journalPath_);
    text.resize(whole);
  }
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::string where = journalPath_ + " is damaged at line " + std::to_string(number) + ": ";
    Json item;
    try {
      item = Json::parse(line);
    } catch (const Json::exception& e) {
      throw std::runtime_error(where + parseProblem(e) + "; move it away or fix it");
    }
    if (auto problem = bookingProblem(item); !problem.empty())
      throw std::runtime_error(where + "the booking " + problem + "; move it away or fix it");
    if (!item.value("entry", Json()).is_number_integer() || !item.value("sequence", Json()).is_number_integer())
      throw std::runtime_error(where + "the booking has no whole numbers \"entry\" and \"sequence\"; move it away or fix it");
    long long entry = item["entry"];
    // Raised even for entries skipped below, and never lowered, so ids of stored bookings are not
    // handed out again.
    sequence_ = std::max(sequence_, item["sequence"].get<long long>());
    // Entries up to the snapshot's are in it already (a crash came before the journal was emptied).
    if (entry <= saved_) continue;
    // With a snapshot at 5, entries 4 and 5 are skipped, then 6 is added and saved_ becomes 6.
    saved_ = entry;
    add(bookingOf(item));
    ++journalEntries_;
  }
}

// Keeps the three collections in step. The move comes last because the lines before it still read
// the booking.
void BookingStore::add(Booking booking) {
  taken_.insert({booking.providerId, booking.slotUtc});
  slotsOfPatient_[booking.patientId].push_back(booking.slotUtc);
  bookings_.push_back(std::move(booking));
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
  // A sequence_ of 4 becomes 5 and gives "B900005". The new value reaches the disk only with the
  // next journal line or snapshot.
  return "B" + std::to_string(900000 + ++sequence_);
}

BookingStore::Result BookingStore::book(Booking booking, Seconds now, int maxUpcoming) {
  std::lock_guard lock(mutex_);
  if (taken_.count({booking.providerId, booking.slotUtc})) return Result::taken;
  // Only slots strictly later than now count: with a limit of 3, two future slots and one past one
  // make 2, so another booking fits.
  int upcoming = 0;
  if (auto it = slotsOfPatient_.find(booking.patientId); it != slotsOfPatient_.end())
    for (Seconds slot : it->second)
      if (slot > now) ++upcoming;
  if (upcoming >= maxUpcoming) return Result::tooMany;
  if (journalFd_ >= 0) {
    // If this throws, the counters and memory are unchanged and the caller gets the exception, so
    // nothing counts as booked.
    appendToJournal(booking, saved_ + 1);
    ++saved_;
    ++journalEntries_;
  }
  add(std::move(booking));
  // The test is >= because a failed compact leaves the count past the mark, and the next booking
  // then tries again.
  if (journalEntries_ >= kCompactEvery) {
    try {
      compact();
    } catch (const std::exception& e) {
      // The booking is safe in the journal; folding it in waits for the next try.
      std::cerr << "provider-search-service: " << e.what() << std::endl;
    }
  }
  return Result::booked;
}

void BookingStore::appendToJournal(const Booking& booking, long long entry) {
  Json item = bookingJson(booking);
  item["entry"] = entry;
  item["sequence"] = sequence_;
  // Without an indent dump puts the item on one line and escapes newlines inside texts, which
  // replayJournal relies on when it reads line by line.
  std::string line = item.dump() + "\n";
  // The old end is remembered so that a failed write or flush can be undone by cutting the file
  // back to it.
  off_t before = ::lseek(journalFd_, 0, SEEK_END);
  try {
    writeAll(journalFd_, line, journalPath_);
    if (::fdatasync(journalFd_) != 0) throw failure("cannot flush " + journalPath_);
  } catch (...) {
    // A half-written line would hide the bookings after it.
    if (before >= 0 && ::ftruncate(journalFd_, before) != 0) {
    }
    throw;
  }
}

// The order lets a crash at any step lose nothing: until the rename the old snapshot and the full
// journal stand, and after it the new snapshot's "entries" makes replay skip what the journal
// still holds.
void BookingStore::compact() {
  if (snapshotPath_.empty()) return;
  Json data{{"version", 2}, {"sequence", sequence_}, {"entries", saved_}, {"bookings", Json::array()}};
  for (const auto& b : bookings_) data["bookings"].push_back(bookingJson(b));
  std::string temp = snapshotPath_ + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw failure("cannot write " + temp);
  try {
    writeAll(fd, data.dump(2), temp);
  } catch (...) {
    ::close(fd);
    throw;
  }
  // The contents must be on disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  bool flushed = ::fsync(fd) == 0;
  if (::close(fd) != 0 || !flushed) throw failure("cannot flush " + temp);
  if (std::rename(temp.c_str(), snapshotPath_.c_str()) != 0) throw failure("cannot replace " + snapshotPath_);
  // The rename itself is durable only once the directory is flushed.
  if (::fsync(dirFd_) != 0) throw failure("cannot flush data directory " + dir_);
  // journalFd_ stays usable because it was opened with O_APPEND, so the next write lands at the
  // new end of the file.
  if (::truncate(journalPath_.c_str(), 0) != 0 && errno != ENOENT) throw failure("cannot empty " + journalPath_);
  journalEntries_ = 0;
}

}  // namespace ps
