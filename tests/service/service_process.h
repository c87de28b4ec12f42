#pragma once
// Runs provider-search-service as a child process on a free port for one test.
#include <httplib.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "jwt.h"

namespace ps::test {

// A fresh directory under the system's temporary directory, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class ServiceProcess {
 public:
  // Starts the service with "--port 0" and the given options; fails the test when it
  // does not print its port.
  explicit ServiceProcess(std::vector<std::string> args = {});
  ~ServiceProcess();
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  int port() const { return port_; }
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
  httplib::Client client() const;
  // Stops the service (SIGTERM) and waits for it; returns its exit status.
  int stop();
  // Kills the service (SIGKILL), as a crash or power cut would end it.
  void crash();
  // Everything the service wrote to standard error so far.
  std::string errorOutput() const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::unique_ptr<TempDir> logDir_;
};

// A clock file for --clock-file: the service adds the seconds written in it to its
// own clock, so a test moves time forward instead of sleeping.
class TestClock {
 public:
  TestClock();
  std::string path() const { return (dir_.path() / "clock").string(); }
  // Moves the service's clock forward by seconds (in total since the start).
  void advance(long long seconds);
  long long offset() const { return offset_; }

 private:
  TempDir dir_;
  long long offset_ = 0;
};

// A plain TCP connection to the service, for requests no HTTP client would send.
class RawConnection {
 public:
  explicit RawConnection(int port);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  bool isOpen() const { return fd_ >= 0; }
  // False when the service has closed the connection.
  bool send(const std::string& bytes);
  // Reads until the service closes the connection or the limit passes; the bytes read.
  std::string readUntilClosed(std::chrono::milliseconds limit);
  // True when the service closed the connection within the limit (bytes it sent first are read).
  bool closedWithin(std::chrono::milliseconds limit);

 private:
  int fd_ = -1;
  bool closed_ = false;
};

// Runs the executable with arguments to completion; returns the exit status and
// standard output. A run longer than the limit is killed and answers -1.
int runService(const std::vector<std::string>& args, std::string* output = nullptr,
               std::chrono::seconds limit = std::chrono::seconds(60));

// JSON body of a response; fails the test when it is not JSON.
Json body(const httplib::Result& result);
// {"token", "refreshToken"} of a password sign-in.
Json signIn(httplib::Client& client, const std::string& user, const std::string& password);
std::string formEncode(const std::string& text);

inline const std::string kRichEmail = "maria.garcia@example.com";
inline const std::string kRichPassword = "Demo-Patient-1";
inline const std::string kNewEmail = "sam.lee@example.com";
inline const std::string kNewPassword = "Demo-Patient-2";

}  // namespace ps::test
