/*
 * Keeps bookings and cancellations in memory and, when opened on a data directory, writes each
 * change to a journal before applying it. Opening locks the directory, reads the snapshot, replays
 * the journal entries the snapshot lacks and folds them into a new snapshot. Later changes are
 * appended, and the journal is folded in again once it has grown long enough. The functions that
 * don't lock the mutex themselves count on their caller holding it. Entry numbers tie the two
 * files together, so a crash between writing one and emptying the other applies nothing twice.
 */
#include "booking_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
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

// Reads errno, so it must be called before another system call can change it.
std::runtime_error failure(const std::string& what) { return std::runtime_error(what + ": " + std::strerror(errno)); }

// One write may take only part of the text: if 60 of 100 bytes went out, the next call starts at
// byte 60 with 40 left. An interrupted call is repeated, and a result of zero counts as a failure
// so that the loop can't spin.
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
  // Comes first because value() throws on anything but an object. For a missing key it gives null,
  // which then fails the type checks below.
  if (!item.is_object()) return "is not an object";
  for (const char* key : {"patient_id", "provider_id"})
    if (!item.value(key, Json()).is_string()) return std::string("has no text \"") + key + "\"";
  if (!item.value("slot_utc", Json()).is_number_integer()) return "has no whole number \"slot_utc\"";
  if (!item.value("appointment", Json()).is_object()) return "has no object \"appointment\"";
  return {};
}

// Used for the snapshot and for journal lines alike; bookingOf must read the same keys.
Json bookingJson(const Booking& b) {
  return Json{{"patient_id", b.patientId}, {"provider_id", b.providerId}, {"slot_utc", b.slotUtc},
              {"appointment", b.appointment}};
}

// Call only after bookingProblem found nothing: on a const object, operator[] with a missing key
// is undefined behaviour.
Booking bookingOf(const Json& item) {
  return Booking{item["patient_id"], item["provider_id"], item["slot_utc"].get<Seconds>(), item["appointment"]};
}

// What is wrong with one stored cancellation; empty when it is sound.
std::string cancellationProblem(const Json& item) {
  if (!item.is_object()) return "is not an object";
  for (const char* key : {"patient_id", "appointment_id"})
    if (!item.value(key, Json()).is_string()) return std::string("has no text \"") + key + "\"";
  if (!item.value("cancelled_at", Json()).is_number_integer()) return "has no whole number \"cancelled_at\"";
  return {};
}

// replaced_by is written only when there is one, and reading supplies an empty text for it
// otherwise.
Json cancellationJson(const Cancellation& c) {
  Json item{{"patient_id", c.patientId}, {"appointment_id", c.appointmentId}, {"cancelled_at", c.cancelledAt},
            {"cancellation_reason", c.reason}};
  if (!c.replacedBy.empty()) item["replaced_by"] = c.replacedBy;
  return item;
}

// Needs an item that passed cancellationProblem. A reason that is missing or not text isn't
// checked there and becomes null here.
Cancellation cancellationOfJson(const Json& item) {
  Json reason = item.value("cancellation_reason", Json());
  return Cancellation{item["patient_id"], item["appointment_id"], item["cancelled_at"].get<Seconds>(),
                      reason.is_string() ? reason : Json(nullptr), item.value("replaced_by", std::string())};
}

// The status text is the only mark of a cancelled booking; slots, limits and repeated
// cancellations all depend on it.
bool isCancelledAppointment(const Json& appointment) { return appointment.value("status", Json()) == "Cancelled"; }

}  // namespace

BookingStore::~BookingStore() {
  std::lock_guard lock(mutex_);
  // Only a store that opened completely is folded: a failed start-up leaves every file as it was.
  if (journalFd_ >= 0 && journalEntries_ > 0) {
    // An exception must not leave a destructor, so a failed fold is only logged. Nothing is lost,
    // since the next start replays the journal.
    try {
      compact();
    } catch (const std::exception& e) {
      std::cerr << "provider-search-service: " << e.what() << " (the journal keeps the bookings)" << std::endl;
    }
  }
  if (journalFd_ >= 0) ::close(journalFd_);
  // Closing this descriptor also gives up the directory lock, so it comes after the last write to
  // the files.
  if (dirFd_ >= 0) ::close(dirFd_);
}

void BookingStore::open(const std::string& dataDir) {
  std::lock_guard lock(mutex_);
  // Without a directory no file is opened and the bookings live only as long as the process.
  if (dataDir.empty()) return;
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) throw std::runtime_error("cannot create data directory " + dataDir + ": " + ec.message());
  dir_ = dataDir;
  // This descriptor serves twice: it carries the lock, and it is what fsync needs to make new or
  // renamed file names durable.
  dirFd_ = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd_ < 0) throw failure("cannot open data directory " + dataDir);
  // Taken before any file is read, so two processes can't load and rewrite the same bookings. It
  // fails at once and doesn't wait. The system drops the lock when the process ends, so a crash
  // leaves no stale one behind.
  if (::flock(dirFd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK)
      throw std::runtime_error("the data directory " + dataDir +
                               " is in use by another provider-search-service; stop that one or choose "
                               "another --data directory");
    throw failure("cannot lock data directory " + dataDir);
  }
  snapshotPath_ = (fs::path(dataDir) / "bookings.json").string();
  journalPath_ = (fs::path(dataDir) / "bookings.journal").string();
  load();
  // Opened after load, so a damaged file stops the start before the store has a journal to write
  // to. Append mode makes each write go to the current end, even after compact has emptied the
  // file by its path. Only the owner may read a newly created file.
  journalFd_ = ::open(journalPath_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (journalFd_ < 0) throw failure("cannot open " + journalPath_);
  if (::fsync(dirFd_) != 0) throw failure("cannot flush data directory " + dataDir);
}

void BookingStore::load() {
  // The snapshot goes first because it sets saved_, which tells replayJournal the entries to skip.
  loadSnapshot();
  replayJournal();
  // The journal starts empty: what it held is folded into the snapshot.
  if (journalEntries_ > 0) compact();
}

void BookingStore::loadSnapshot() {
  // No snapshot is the normal state of a new directory, and the store starts empty.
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
  // One damaged booking stops the start. Skipping it would offer its slot again, and the next
  // compaction would erase it for good.
  for (const auto& item : data["bookings"]) {
    ++index;
    if (auto problem = bookingProblem(item); !problem.empty())
      throw std::runtime_error(snapshotPath_ + " is damaged: booking " + std::to_string(index) + " " + problem +
                               "; move it away or fix it");
    add(bookingOf(item));
  }
  // These are cancellations of appointments that aren't among the stored bookings. They are read
  // after the bookings because applyCancellation searches those first. A snapshot without the list
  // is accepted.
  if (data.contains("cancellations")) {
    if (!data["cancellations"].is_array())
      throw std::runtime_error(snapshotPath_ + " is damaged: \"cancellations\" is not a list; move it away or fix it");
    index = 0;
    for (const auto& item : data["cancellations"]) {
      ++index;
      if (auto problem = cancellationProblem(item); !problem.empty())
        throw std::runtime_error(snapshotPath_ + " is damaged: cancellation " + std::to_string(index) + " " +
                                 problem + "; move it away or fix it");
      applyCancellation(cancellationOfJson(item));
    }
  }
  // sequence keeps appointment numbers from being handed out again; entries is the number of the
  // last journal entry the snapshot contains.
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
  // For the text "a\nb\nc" the last line end is at index 3, so 4 characters are kept and the "c"
  // is dropped. Without any line end nothing is kept.
  std::size_t whole = end == std::string::npos ? 0 : end + 1;
  if (whole < text.size()) {
    std::cerr << "provider-search-service: " << journalPath_ << ": dropping an unfinished last line" << std::endl;
    // The file is cut as well as the text in memory; otherwise the next entry would be appended to
    // the fragment and make one unreadable line.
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
      // A complete line that doesn't parse isn't the trace of an interrupted write, so it stops
      // the start and isn't dropped.
      item = Json::parse(line);
    } catch (const Json::exception& e) {
      throw std::runtime_error(where + parseProblem(e) + "; move it away or fix it");
    }
    // A line is a booking, a cancellation ("kind": "cancel"), or a booking that
    // replaces an appointment ("cancels").
    const bool cancelOnly = item.is_object() && item.value("kind", Json()) == "cancel";
    const char* what = cancelOnly ? "the cancellation " : "the booking ";
    std::string problem = cancelOnly ? cancellationProblem(item) : bookingProblem(item);
    if (problem.empty() && !cancelOnly && item.contains("cancels"))
      if (auto inner = cancellationProblem(item["cancels"]); !inner.empty()) problem = "its cancellation " + inner;
    if (!problem.empty()) throw std::runtime_error(where + what + problem + "; move it away or fix it");
    if (!item.value("entry", Json()).is_number_integer() || !item.value("sequence", Json()).is_number_integer())
      throw std::runtime_error(where + what + "has no whole numbers \"entry\" and \"sequence\"; move it away or fix it");
    long long entry = item["entry"];
    // Taken from skipped entries too, and never lowered, so that no number is given out twice.
    sequence_ = std::max(sequence_, item["sequence"].get<long long>());
    // Entries up to the snapshot's are in it already (a crash came before the journal was emptied).
    if (entry <= saved_) continue;
    saved_ = entry;
    if (cancelOnly) {
      applyCancellation(cancellationOfJson(item));
    } else {
      // The old appointment is released before the new one is added, in the same order as
      // bookReplacing did it.
      if (item.contains("cancels")) applyCancellation(cancellationOfJson(item["cancels"]));
      add(bookingOf(item));
    }
    // Counts applied entries only, so load rewrites the snapshot just when the journal added
    // something to it.
    ++journalEntries_;
  }
}

// A cancelled booking read from a file stays in the list but holds no slot and doesn't count for
// the patient. Slots are keyed by provider and instant without the location, so a provider has one
// booking at a time.
void BookingStore::add(Booking booking) {
  if (!isCancelledAppointment(booking.appointment)) {
    taken_.insert({booking.providerId, booking.slotUtc});
    slotsOfPatient_[booking.patientId].push_back(booking.slotUtc);
  }
  bookings_.push_back(std::move(booking));
}

// A stored booking with this id decides by its status. Only when there is none are the separately
// kept cancellations asked.
bool BookingStore::isCancelled(const Cancellation& c) const {
  for (const auto& b : bookings_)
    if (b.patientId == c.patientId && b.appointment.value("appointment_id", Json()) == c.appointmentId)
      return isCancelledAppointment(b.appointment);
  return plannedCancellations_.count({c.patientId, c.appointmentId}) > 0;
}

// Either marks the stored booking or, if the id isn't among the bookings, remembers the
// cancellation by patient and id.
void BookingStore::applyCancellation(const Cancellation& c) {
  for (auto& b : bookings_) {
    if (b.patientId != c.patientId || b.appointment.value("appointment_id", Json()) != c.appointmentId) continue;
    // A repeated cancellation changes nothing, so the first reason and time stay.
    if (isCancelledAppointment(b.appointment)) return;
    b.appointment["status"] = "Cancelled";
    b.appointment["cancellation_reason"] = c.reason;
    b.appointment["cancelled_at"] = c.cancelledAt;
    if (!c.replacedBy.empty()) b.appointment["replaced_by"] = c.replacedBy;
    // The slot is offered again and no longer counts against the patient's limit.
    taken_.erase({b.providerId, b.slotUtc});
    auto& slots = slotsOfPatient_[b.patientId];
    // Removes a single entry: the patient may hold the same instant with another provider, and
    // that one must go on counting.
    if (auto it = std::find(slots.begin(), slots.end(), b.slotUtc); it != slots.end()) slots.erase(it);
    return;
  }
  plannedCancellations_[{c.patientId, c.appointmentId}] = c;
}

// Finds only cancellations of appointments not stored as bookings; a stored booking carries its
// cancellation in its own record. The result is a copy, so it stays valid after the lock is
// released.
std::optional<Cancellation> BookingStore::cancellationOf(const std::string& patientId,
                                                         const std::string& appointmentId) const {
  std::lock_guard lock(mutex_);
  auto it = plannedCancellations_.find({patientId, appointmentId});
  if (it == plannedCancellations_.end()) return std::nullopt;
  return it->second;
}

bool BookingStore::isBooked(const std::string& providerId, Seconds slotUtc) const {
  std::lock_guard lock(mutex_);
  return taken_.count({providerId, slotUtc}) > 0;
}

// Gives copies in the order they were added, cancelled ones included.
std::vector<Booking> BookingStore::bookingsOf(const std::string& patientId) const {
  std::lock_guard lock(mutex_);
  std::vector<Booking> out;
  for (const auto& b : bookings_)
    if (b.patientId == patientId) out.push_back(b);
  return out;
}

std::string BookingStore::nextAppointmentId() {
  std::lock_guard lock(mutex_);
  // A new store starts with B900001. The number is used up even if the booking then fails, so gaps
  // are normal. It reaches the disk with the next entry or snapshot.
  return "B" + std::to_string(900000 + ++sequence_);
}

BookingStore::Result BookingStore::checkBookable(const Booking& booking, Seconds now, int maxUpcoming,
                                                 const std::string& releasing) const {
  // A taken slot is reported before the limit, even if the patient has reached that too.
  if (taken_.count({booking.providerId, booking.slotUtc})) return Result::taken;
  int upcoming = 0;
  if (auto it = slotsOfPatient_.find(booking.patientId); it != slotsOfPatient_.end())
    for (Seconds slot : it->second)
      if (slot > now) ++upcoming;
  // The appointment a booking replaces gives its place up in the same step.
  if (!releasing.empty())
    for (const auto& b : bookings_)
      if (b.patientId == booking.patientId && b.slotUtc > now && !isCancelledAppointment(b.appointment) &&
          b.appointment.value("appointment_id", Json()) == releasing)
        --upcoming;
  // With a limit of 3 and three upcoming bookings a new one is refused, but moving one of the
  // three counts as 2 and passes. An old appointment that isn't stored here was never counted, so
  // nothing is subtracted for it.
  if (upcoming >= maxUpcoming) return Result::tooMany;
  return Result::booked;
}

// Check and change happen under one lock, so of two requests for a slot only one succeeds. The
// journal is written before memory changes: if that throws, the store is as it was and the caller
// gets the error.
BookingStore::Result BookingStore::book(Booking booking, Seconds now, int maxUpcoming) {
  std::lock_guard lock(mutex_);
  if (Result r = checkBookable(booking, now, maxUpcoming, {}); r != Result::booked) return r;
  if (journalFd_ >= 0) appendEntry(bookingJson(booking));
  add(std::move(booking));
  afterEntry();
  return Result::booked;
}

// Follows the same order as book: check, journal, memory, and then perhaps a compaction.
BookingStore::CancelResult BookingStore::cancel(const Cancellation& cancellation) {
  std::lock_guard lock(mutex_);
  if (isCancelled(cancellation)) return CancelResult::alreadyCancelled;
  if (journalFd_ >= 0) {
    Json item = cancellationJson(cancellation);
    item["kind"] = "cancel";
    appendEntry(std::move(item));
  }
  applyCancellation(cancellation);
  afterEntry();
  return CancelResult::cancelled;
}

BookingStore::Result BookingStore::bookReplacing(Booking booking, const Cancellation& old, Seconds now,
                                                 int maxUpcoming) {
  std::lock_guard lock(mutex_);
  // Cancelled meanwhile by another request: nothing is booked in its place.
  if (isCancelled(old)) return Result::taken;
  if (Result r = checkBookable(booking, now, maxUpcoming, old.appointmentId); r != Result::booked) return r;
  if (journalFd_ >= 0) {
    Json item = bookingJson(booking);
    // Booking and cancellation share one journal line, so a crash keeps both or neither.
    item["cancels"] = cancellationJson(old);
    appendEntry(std::move(item));
  }
  // Runs only once the line is on disk; a failed write leaves the old appointment in force.
  applyCancellation(old);
  add(std::move(booking));
  afterEntry();
  return Result::booked;
}

void BookingStore::afterEntry() {
  // Must run after the change is in memory: compact writes bookings_ together with saved_ and
  // empties the journal, so an entry not yet applied would be lost. While compaction fails the
  // count isn't reset, and each further entry tries again.
  if (journalEntries_ < kCompactEvery) return;
  try {
    compact();
  } catch (const std::exception& e) {
    // The entry is safe in the journal; folding it in waits for the next try.
    std::cerr << "provider-search-service: " << e.what() << std::endl;
  }
}

void BookingStore::appendEntry(Json item) {
  // saved_ goes up only after the flush below, so an entry that failed leaves its number to the
  // next one.
  item["entry"] = saved_ + 1;
  item["sequence"] = sequence_;
  std::string line = item.dump() + "\n";
  // Remembers the end of the journal, so that a failed write or flush can be cut off again.
  off_t before = ::lseek(journalFd_, 0, SEEK_END);
  try {
    writeAll(journalFd_, line, journalPath_);
    // A booking is confirmed only after this, so a confirmed one survives a power cut.
    if (::fdatasync(journalFd_) != 0) throw failure("cannot flush " + journalPath_);
  } catch (...) {
    // A half-written line would hide the entries after it.
    if (before >= 0 && ::ftruncate(journalFd_, before) != 0) {
    }
    throw;
  }
  ++saved_;
  ++journalEntries_;
}

// Writes everything in memory to a new snapshot and then empties the journal. The order of the
// steps lets a crash at any point leave either the old snapshot with its journal or the new one.
void BookingStore::compact() {
  // A store without a data directory has nothing to fold.
  if (snapshotPath_.empty()) return;
  Json data{{"version", 3}, {"sequence", sequence_}, {"entries", saved_}, {"bookings", Json::array()},
            {"cancellations", Json::array()}};
  for (const auto& b : bookings_) data["bookings"].push_back(bookingJson(b));
  for (const auto& [key, c] : plannedCancellations_) data["cancellations"].push_back(cancellationJson(c));
  // Written beside the snapshot, since a rename replaces a file in one step only within the same
  // file system. A leftover from a crash is overwritten the next time.
  std::string temp = snapshotPath_ + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw failure("cannot write " + temp);
  try {
    writeAll(fd, data.dump(2), temp);
  } catch (...) {
    ::close(fd);
    throw;
  }
  // The contents must be on disk before the rename, or a crash could leave the new name on an
  // incomplete file. The result is kept in a variable so that the file gets closed even when the
  // flush failed.
  bool flushed = ::fsync(fd) == 0;
  if (::close(fd) != 0 || !flushed) throw failure("cannot flush " + temp);
  if (std::rename(temp.c_str(), snapshotPath_.c_str()) != 0) throw failure("cannot replace " + snapshotPath_);
  // The rename itself is durable only once the directory is flushed.
  if (::fsync(dirFd_) != 0) throw failure("cannot flush data directory " + dir_);
  // Comes last, once the new snapshot is durable. If a crash prevents it, replay skips the old
  // entries by their numbers. A journal that doesn't exist counts as empty.
  if (::truncate(journalPath_.c_str(), 0) != 0 && errno != ENOENT) throw failure("cannot empty " + journalPath_);
  journalEntries_ = 0;
}

}  // namespace ps
