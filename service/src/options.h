#pragma once
// Command-line options of the service.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ps {

enum class FaultKind { status, malformed, drop };

struct FaultRule {
  std::string path;
  FaultKind kind = FaultKind::status;
  int status = 500;
  std::optional<int> count;  // none: every time
};

struct ServiceOptions {
  int port = 8080;
  std::string dataDir;  // empty: bookings stay in memory
  std::uint64_t seed = 20240501;
  int tokenTtl = 3600;
  int refreshTtl = 7 * 24 * 3600;
  int latencyMs = 0;
  std::vector<FaultRule> faults;
  std::string jwtKey;  // empty: random key made at start-up
  std::string clockFile;  // empty: this machine's clock as it is
  std::string takenFile;  // empty: no slot held by others
  int maxConnections = 0;  // 0: the default for this machine
  int maxUpcomingBookings = 20;  // per patient
  int cancelCutoffHours = 0;  // visits starting sooner are not cancelled online
  bool help = false;
};

// Parses argv; throws std::invalid_argument with a message for the user.
ServiceOptions parseOptions(const std::vector<std::string>& args, const char* envJwtKey);
// "/api/v1/x=503:2", "/p=malformed", "/p=drop:1"
FaultRule parseFaultRule(const std::string& text);
std::string usageText();

}  // namespace ps
