#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

enum class LogLevel { trace, debug, info, warning, error };

// Named colors of the Material palette that log entries use.
enum class LogColor {
  red, redAccent, green, greenAccent, yellow, yellowAccent, blue, blueAccent,
  purple, purpleAccent, cyan, cyanAccent, white,
  white70, white60, white30, white10, white54, white38, white24, white12,
  black, grey, black87, black54, black45, black38, black26, black12,
};

std::string toAnsiColor(LogColor color);
std::string colorize(std::string_view text, LogColor color);
// "true" in green or "false" in red, for flags in debug lines.
std::string colorized(bool value);
inline std::string toStringColorized(bool value) { return colorized(value); }

// The full current stack trace as text, one frame per line (" 3# member at file:line"),
// resolved with the one symbolizer state of the process.
std::string currentStackTrace();
// Symbolizer states made so far (1 once any trace was taken, whatever the threads).
int symbolizerStateCount();
// Reads the program's debug information on a thread of its own, once, so that the first
// error entry does not pay for it.
void prepareStackTraces();

// Path of a source file as "./src/..." relative to the repository root.
std::string relativeSourcePath(std::string_view file);

// Short member name ("WebContext::login") from a compiler function signature.
std::string memberName(std::string_view signature);

class CustomLogger {
 public:
  using Sink = std::function<void(std::string_view line)>;
  using Loc = std::source_location;

  void trace(std::string_view message, Loc loc = Loc::current());
  void debug(std::string_view message, Loc loc = Loc::current());
  void info(std::string_view message, Loc loc = Loc::current());
  void warning(std::string_view message, Loc loc = Loc::current());
  void error(std::string_view message, LogColor color = LogColor::red,
             std::optional<std::string> stackTrace = std::nullopt, Loc loc = Loc::current());
  void exceptionError(std::string_view message, const std::exception& error,
                      std::optional<std::string> stackTrace = std::nullopt,
                      Loc loc = Loc::current());
  // For a caught std::exception_ptr (any thrown type).
  void exceptionError(std::string_view message, std::exception_ptr error,
                      std::optional<std::string> stackTrace = std::nullopt,
                      Loc loc = Loc::current());

  // Standard error by default; tests capture the written entries.
  void setSink(Sink sink);
  void resetSink();

 private:
  void log(std::string_view message, LogColor color, const std::string* error, LogLevel level,
           std::optional<std::string> stackTrace, const Loc& loc);
  Sink sink_;
};

namespace applog {
// The one logger of the program.
extern CustomLogger clog;
}  // namespace applog
// Callers write `clog`. Declared in a namespace and brought in by name, it is neither a
// second global `clog` beside the C library's complex logarithm nor std::clog.
using applog::clog;

// Text of a caught exception_ptr ("unknown error" for non-std types).
std::string describeException(std::exception_ptr error);
