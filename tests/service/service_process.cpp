/*
 * Runs the service binary for the tests and talks to it. ServiceProcess keeps one running in the
 * background: it starts the binary on a free port, learns the number from the first line of
 * output, hands out clients for it and stops the process on destruction. runService is for runs
 * that should end by themselves and returns their exit code and output. TestClock drives a clock
 * offset through a file, RawConnection works on a bare socket for requests an HTTP client would
 * not send, and the remaining functions handle JSON answers, form encoding and sign-in. Failures
 * are mostly reported as gtest failures, not exceptions.
 */
#include "service_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

extern char** environ;

namespace ps::test {

TempDir::TempDir() {
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() /
          ("ps-service-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code, remove_all reports trouble without throwing, which a destructor must not
  // do. The result is ignored.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

namespace {

// The pointers refer into the given strings, so those must stay alive and unchanged until the
// spawn call is over. The closing null is what marks the end of the list.
std::vector<char*> argv(std::vector<std::string>& args) {
  std::vector<char*> out;
  for (auto& a : args) out.push_back(a.data());
  out.push_back(nullptr);
  return out;
}

bool waitExit(pid_t pid, int* status, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    pid_t r = ::waitpid(pid, status, WNOHANG);
    if (r == pid) return true;
    // An error means there is no such child left to wait for, so this counts as ended; the status
    // then keeps the value the caller gave it.
    if (r < 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace

ServiceProcess::ServiceProcess(std::vector<std::string> args) : logDir_(std::make_unique<TempDir>()) {
  // Port 0 lets the system choose a free port, so several services can run side by side.
  std::vector<std::string> all = {PS_SERVICE_BINARY, "--port", "0"};
  all.insert(all.end(), args.begin(), args.end());
  int out[2];
  if (::pipe(out) != 0) {
    ADD_FAILURE() << "pipe failed";
    return;
  }
  std::string errPath = (logDir_->path() / "stderr.log").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // Errors go to a file and not to a pipe, so the service cannot block on a full pipe that nobody
  // reads, and errorOutput() can fetch them at any time.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  auto av = argv(all);
  int rc = posix_spawn(&pid_, av[0], &actions, nullptr, av.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    pid_ = -1;
    ADD_FAILURE() << "cannot start " << PS_SERVICE_BINARY;
    return;
  }
  // The first line of standard output is the port.
  std::string line;
  // Reads one byte at a time up to the line end. The parent has closed its write end, so if the
  // service dies without printing, read returns 0 and the loop ends.
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(out[0]);
  // An empty or non-numeric line gives 0, which the next check reports along with the error log.
  port_ = std::atoi(line.c_str());
  if (port_ <= 0) ADD_FAILURE() << "the service printed no port; stderr: " << errorOutput();
}

ServiceProcess::~ServiceProcess() { stop(); }

// Asks with SIGTERM and waits up to 10 seconds before killing. Either way the child is reaped and
// the pid cleared, so a second call, such as the one from the destructor, returns -1 and signals
// nothing.
int ServiceProcess::stop() {
  if (pid_ <= 0) return -1;
  int status = 0;
  ::kill(pid_, SIGTERM);
  if (!waitExit(pid_, &status, std::chrono::seconds(10))) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
  }
  pid_ = -1;
  // Death by a signal is reported as 128 plus its number, so SIGKILL, which is 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// SIGKILL cannot be caught, so the service gets no chance to save or tidy up, unlike in stop().
void ServiceProcess::crash() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

httplib::Client ServiceProcess::client() const {
  httplib::Client c("127.0.0.1", port_);
  c.set_read_timeout(std::chrono::seconds(20));
  return c;
}

std::string ServiceProcess::errorOutput() const {
  std::ifstream in(logDir_->path() / "stderr.log");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Returns the exit code, or -1 if the program could not be started, ran past the limit or died
// from a signal. Both output streams share one pipe, so the text holds them together.
int runService(const std::vector<std::string>& args, std::string* output, std::chrono::seconds limit) {
  std::vector<std::string> all = {PS_SERVICE_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  int out[2];
  if (::pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  auto av = argv(all);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, av[0], &actions, nullptr, av.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    return -1;
  }
  std::string text;
  char buf[4096];
  auto end = std::chrono::steady_clock::now() + limit;
  bool killed = false;
  for (;;) {
    // Recomputed on each pass, so the limit covers the whole run and not each wait for output.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd p{out[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) == 0) {
      ::kill(pid, SIGKILL);
      killed = true;
      break;
    }
    ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes means that every write end is closed, normally because the program has exited.
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (output) *output = text;
  return !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writes an offset of 0 at once, so the file exists before a service is pointed at it.
TestClock::TestClock() { advance(0); }

void TestClock::advance(long long seconds) {
  // Steps add up: advancing by 60 and then by 30 leaves 90 in the file.
  offset_ += seconds;
  // Written to a temporary file and renamed, so the service never reads half a number.
  auto temp = dir_.path() / "clock.tmp";
  { std::ofstream(temp) << offset_ << "\n"; }
  std::filesystem::rename(temp, path());
}

RawConnection::RawConnection(int port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (fd_ < 0) ADD_FAILURE() << "cannot connect to port " << port;
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) ::close(fd_);
}

bool RawConnection::send(const std::string& bytes) {
  if (fd_ < 0 || closed_) return false;
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // One call may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns writing to a
    // closed connection into an error; otherwise SIGPIPE would end the test program.
    ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::string RawConnection::readUntilClosed(std::chrono::milliseconds limit) {
  std::string text;
  auto end = std::chrono::steady_clock::now() + limit;
  while (fd_ >= 0 && !closed_) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd_, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the top, where the remaining time decides
    // whether to stop.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[4096];
    ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    // An orderly close and a reset both count as closed. The flag stays set, so later sends fail
    // at once.
    if (n <= 0) {
      closed_ = true;
      break;
    }
    text.append(buf, static_cast<std::size_t>(n));
  }
  return text;
}

// Throws away whatever arrives while waiting. With no time left it just reports whether a close
// was already seen.
bool RawConnection::closedWithin(std::chrono::milliseconds limit) {
  readUntilClosed(limit);
  return closed_;
}

Json body(const httplib::Result& result) {
  if (!result) {
    ADD_FAILURE() << "no answer: " << httplib::to_string(result.error());
    return Json();
  }
  // The last argument turns exceptions off, so text that is not JSON comes back as a discarded
  // value and is reported below.
  Json j = Json::parse(result->body, nullptr, false);
  if (j.is_discarded()) ADD_FAILURE() << "not JSON: " << result->body.substr(0, 200);
  return j;
}

std::string formEncode(const std::string& text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because isalnum and the table lookups need values from 0 to 255. For "@", 0x40, the
  // high half gives 4 and the low half 0, so the result is "%40"; a space becomes "%20" and not a
  // plus sign.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

Json signIn(httplib::Client& client, const std::string& user, const std::string& password) {
  auto r = client.Post("/api/v1/authenticate", "userNameOrEmail=" + formEncode(user) + "&password=" + formEncode(password),
                       "application/x-www-form-urlencoded");
  // The conditional avoids reading the body of an empty result. The test goes on after a failure,
  // and callers then get whatever JSON body() could make of the answer.
  EXPECT_TRUE(r && r->status == 200) << (r ? r->body : "no answer");
  return body(r);
}

}  // namespace ps::test
