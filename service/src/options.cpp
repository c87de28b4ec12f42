/*
 * Turns the command line and an optional key from the environment into ServiceOptions. Arguments
 * are read left to right, so a repeated option overrides its earlier value, except --fail, whose
 * rules add up in order. Numbers pass through parseInteger with a range for each option. Bad input
 * throws std::invalid_argument, whose message main prints before it exits with 2.
 */
#include "options.h"

#include <charconv>
#include <stdexcept>

namespace ps {

namespace {

// Accepts a number only when it fills the whole text and lies from lo to hi inclusive; blanks, a
// leading "+" and empty text are refused. Callers cast the result to a narrower type, so hi must
// fit that type.
long long parseInteger(const std::string& text, const std::string& what, long long lo,
                       long long hi) {
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Overflow is reported only through ec, with value left at 0, so the range test alone could let
  // it pass.
  if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi)
    throw std::invalid_argument(what + " must be a whole number from " + std::to_string(lo) +
                                " to " + std::to_string(hi) + ", got \"" + text + "\"");
  return value;
}

}  // namespace

FaultRule parseFaultRule(const std::string& text) {
  // Splits at the last "=" so that the path may contain one: "/a=b=503" gives path "/a=b" and rule
  // "503". Empty text has no "=" and is refused by the first test.
  auto eq = text.rfind('=');
  if (eq == std::string::npos || eq == 0 || text[0] != '/')
    throw std::invalid_argument("--fail expects PATH=STATUS[:COUNT] with PATH starting with /, got \"" +
                                text + "\"");
  FaultRule rule;
  rule.path = text.substr(0, eq);
  std::string ruleText = text.substr(eq + 1);
  auto colon = ruleText.find(':');
  // "503:2" gives "503" here and a count of 2 below. Without a colon substr takes the whole text
  // and the count keeps its default.
  std::string what = ruleText.substr(0, colon);
  if (colon != std::string::npos)
    rule.count = static_cast<int>(parseInteger(ruleText.substr(colon + 1), "--fail COUNT", 1, 1000000));
  if (what == "malformed") {
    rule.kind = FaultKind::malformed;
  } else if (what == "drop") {
    rule.kind = FaultKind::drop;
  } else {
    // Anything but the two words must be a status from 100 to 599, so a misspelled word is
    // reported as a bad number.
    rule.kind = FaultKind::status;
    rule.status = static_cast<int>(parseInteger(what, "--fail STATUS", 100, 599));
  }
  return rule;
}

ServiceOptions parseOptions(const std::vector<std::string>& args, const char* envJwtKey) {
  ServiceOptions options;
  // Read before the arguments so that --jwt-key replaces it.
  if (envJwtKey != nullptr) options.jwtKey = envJwtKey;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string name = arg, value;
    bool inlineValue = false;
    // Splits at the first "=", and only when the argument starts with "--": "--fail=/x=503" gives
    // the name "--fail" and the value "/x=503", which parseFaultRule splits again.
    if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    // Parsing goes on after this, so a bad option next to --help still throws.
    if (name == "--help" || name == "-h") {
      options.help = true;
      continue;
    }
    // Gives the inline value or else the next argument, whatever that looks like. The second case
    // moves i forward so the loop does not read the value as an option; each branch must therefore
    // call this exactly once.
    auto takeValue = [&]() -> std::string {
      if (inlineValue) return value;
      if (i + 1 >= args.size()) throw std::invalid_argument(name + " needs a value");
      return args[++i];
    };
    if (name == "--port") {
      options.port = static_cast<int>(parseInteger(takeValue(), "--port", 0, 65535));
    } else if (name == "--data") {
      options.dataDir = takeValue();
      // "--data=" yields an empty value, and main reports an empty directory as bookings kept in
      // memory, so it is refused here rather than silently losing persistence.
      if (options.dataDir.empty()) throw std::invalid_argument("--data needs a directory");
    } else if (name == "--seed") {
      options.seed = static_cast<std::uint64_t>(
          parseInteger(takeValue(), "--seed", 0, 9007199254740991LL));
    } else if (name == "--token-ttl") {
      options.tokenTtl = static_cast<int>(parseInteger(takeValue(), "--token-ttl", 1, 31536000));
    } else if (name == "--refresh-ttl") {
      options.refreshTtl =
          static_cast<int>(parseInteger(takeValue(), "--refresh-ttl", 1, 31536000));
    } else if (name == "--latency-ms") {
      options.latencyMs = static_cast<int>(parseInteger(takeValue(), "--latency-ms", 0, 60000));
    } else if (name == "--fail") {
      // Rules are appended in the order given, so repeating the option adds a rule and replaces
      // none.
      options.faults.push_back(parseFaultRule(takeValue()));
    } else if (name == "--jwt-key") {
      options.jwtKey = takeValue();
    } else if (name == "--clock-file") {
      options.clockFile = takeValue();
      if (options.clockFile.empty()) throw std::invalid_argument("--clock-file needs a file");
    } else if (name == "--taken-file") {
      options.takenFile = takeValue();
      if (options.takenFile.empty()) throw std::invalid_argument("--taken-file needs a file");
    } else if (name == "--max-connections") {
      options.maxConnections = static_cast<int>(parseInteger(takeValue(), "--max-connections", 1, 4096));
    } else if (name == "--max-bookings") {
      options.maxUpcomingBookings = static_cast<int>(parseInteger(takeValue(), "--max-bookings", 1, 10000));
    } else if (name == "--cancel-cutoff-hours") {
      options.cancelCutoffHours = static_cast<int>(parseInteger(takeValue(), "--cancel-cutoff-hours", 0, 8760));
    } else {
      // Quotes the whole argument, including an inline value, not just the name.
      throw std::invalid_argument("unknown option \"" + arg + "\" (see --help)");
    }
  }
  // Checked after the loop so that it covers the key finally chosen, from either source. An empty
  // key passes because main then makes a random one; "--jwt-key=" thus also sets aside a key from
  // the environment.
  if (!options.jwtKey.empty() && options.jwtKey.size() < 16)
    throw std::invalid_argument("the JWT key must be at least 16 characters long");
  return options;
}

// The defaults and ranges named here are plain text, so they must be changed together with the
// options they describe. The raw string ends at the first closing parenthesis directly followed by
// a double quote, so the text must not contain that pair. Its last line break matters too, as main
// prints the text without adding one.
std::string usageText() {
  return R"(Usage: provider-search-service [options]

Local reference service of Provider Search; listens on 127.0.0.1 only.

  --port N             port to listen on (default 8080); 0 picks a free port.
                       The port is printed as the first line of standard output.
  --data DIR           directory where bookings are kept between runs
                       (default: bookings live in memory only)
  --seed N             seed of the generated sample data (default 20240501)
  --token-ttl S        lifetime of bearer tokens in seconds (default 3600)
  --refresh-ttl S      lifetime of refresh tokens in seconds (default 604800)
  --latency-ms MS      delay added before every answer (default 0)
  --fail PATH=STATUS[:COUNT]
                       answer requests of PATH with STATUS (a number), with a
                       malformed JSON body ("malformed", status 200) or by
                       dropping the connection ("drop"); only the first COUNT
                       times when COUNT is given. May be repeated.
  --jwt-key KEY        key that signs the tokens (at least 16 characters; the
                       environment variable PS_SERVICE_JWT_KEY works too).
                       Without it a random key is made at start-up, so tokens
                       do not survive a restart.
  --max-connections N  connections served at once (default: 16 per processor,
                       32 to 256); more are answered 503 at once
  --max-bookings N     upcoming appointments one patient may book (default 20)
  --cancel-cutoff-hours H
                       a visit that starts within H hours is not cancelled or
                       rescheduled online (default 0: no such limit)
  --clock-file FILE    for tests: FILE holds a whole number of seconds added to
                       this machine's clock, read at every use, so expiry and
                       sign-in delays can be tried without waiting
  --taken-file FILE    for demos and tests: slots held by other patients, one
                       "PROVIDER_ID DATE-OR-INSTANT" per line, read at every
                       request; removing a line releases the slot
  --help               show this text
)";
}

}  // namespace ps
