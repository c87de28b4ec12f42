#include "utilities/app_log.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <mutex>
#include <thread>
#include <vector>

#ifndef PS_NO_STACK_TRACES
#include <backtrace.h>
#endif

namespace applog {
CustomLogger clog;
}  // namespace applog

namespace {

constexpr const char* kEsc = "\x1b";

struct ColorCode {
  LogColor color;
  const char* code;
};

// Tried in order, first match wins.
constexpr ColorCode kColorTable[] = {
    {LogColor::redAccent, "[31m"},    {LogColor::red, "[91m"},
    {LogColor::green, "[92m"},        {LogColor::greenAccent, "[92m"},
    {LogColor::yellow, "[33m"},       {LogColor::yellowAccent, "[93m"},
    {LogColor::blueAccent, "[34m"},   {LogColor::blue, "[94m"},
    {LogColor::purpleAccent, "[35m"}, {LogColor::purple, "[95m"},
    {LogColor::cyanAccent, "[36m"},   {LogColor::cyan, "[96m"},
    {LogColor::white, "[37m"},        {LogColor::white70, "[97m"},
    {LogColor::white60, "[97m"},      {LogColor::white30, "[97m"},
    {LogColor::white10, "[97m"},      {LogColor::white54, "[97m"},
    {LogColor::white38, "[97m"},      {LogColor::white24, "[97m"},
    {LogColor::white12, "[97m"},      {LogColor::black, "[30m"},
    {LogColor::grey, "[90m"},         {LogColor::black87, "[90m"},
    {LogColor::black54, "[90m"},      {LogColor::black45, "[90m"},
    {LogColor::black38, "[90m"},      {LogColor::black26, "[90m"},
    {LogColor::black12, "[90m"},
};

// A string_view need not end in a null byte, so the length is passed along. The flush gets the
// entry out even if the program dies right after it.
void writeToStderr(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace

std::string toAnsiColor(LogColor color) {
  for (const auto& entry : kColorTable) {
    if (entry.color == color) return std::string(kEsc) + entry.code;
  }
  // A color without a table entry yields the reset code, so its text appears in the terminal's
  // default color.
  return std::string(kEsc) + "[0m";
}

// The closing reset keeps the color from running into later output: "true" in green becomes
// ESC[92m, true, ESC[0m.
std::string colorize(std::string_view text, LogColor color) {
  std::string out = toAnsiColor(color);
  out.append(text);
  out.append(kEsc).append("[0m");
  return out;
}

std::string colorized(bool value) {
  return value ? colorize("true", LogColor::green) : colorize("false", LogColor::red);
}

namespace {

std::atomic<int> symbolizerStates{0};

#ifndef PS_NO_STACK_TRACES

struct TraceFrame {
  std::uintptr_t pc = 0;
  std::string function;
  std::string file;
  int line = 0;
};

void onTraceError(void*, const char*, int) {
  // A frame without debug information is written with what is known of it.
}

// One symbolizer state for the whole process, shared by every thread (libbacktrace's
// threaded mode). A state holds the program's parsed debug information and is never freed,
// so one per thread would keep tens of MB for each thread that ever logged an error.
backtrace_state* sharedSymbolizer() {
  static backtrace_state* const state = [] {
    symbolizerStates.fetch_add(1, std::memory_order_relaxed);
    return backtrace_create_state(nullptr, 1, onTraceError, nullptr);
  }();
  return state;
}

int onTraceFrame(void* data, std::uintptr_t pc, const char* file, int line, const char* function) {
  auto* frames = static_cast<std::vector<TraceFrame>*>(data);
  if (pc == std::uintptr_t(-1)) return 0;
  frames->push_back({pc, function ? function : "", file ? file : "", line});
  return frames->size() >= 128 ? 1 : 0;
}

void onSymbol(void* data, std::uintptr_t, const char* symbol, std::uintptr_t, std::uintptr_t) {
  if (symbol) *static_cast<std::string*>(data) = symbol;
}

std::string demangled(const std::string& name) {
  int status = 0;
  char* plain = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
  if (status != 0 || !plain) return name;
  std::string out(plain);
  std::free(plain);
  return out;
}

#endif

}  // namespace

std::string currentStackTrace() {
#ifdef PS_NO_STACK_TRACES
  return {};
#else
  backtrace_state* state = sharedSymbolizer();
  if (!state) return {};
  std::vector<TraceFrame> frames;
  // Skips this function's own frame.
  backtrace_full(state, 1, onTraceFrame, onTraceError, &frames);
  std::string out;
  int number = 0;
  for (TraceFrame& frame : frames) {
    // Code without debug information (the system's libraries) still has its symbol table.
    if (frame.function.empty()) backtrace_syminfo(state, frame.pc, onSymbol, onTraceError, &frame.function);
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%2d# ", number++);
    out += prefix;
    if (frame.function.empty()) {
      char address[32];
      std::snprintf(address, sizeof address, "0x%zx", std::size_t(frame.pc));
      out += address;
    } else {
      out += demangled(frame.function);
    }
    if (!frame.file.empty()) out += " at " + frame.file + ":" + std::to_string(frame.line);
    out += '\n';
  }
  return out;
#endif
}

int symbolizerStateCount() { return symbolizerStates.load(std::memory_order_relaxed); }

void prepareStackTraces() {
#ifndef PS_NO_STACK_TRACES
  static std::once_flag started;
  std::call_once(started, [] {
    // Reading the program's debug information takes a few hundred ms once; done here, the
    // first error entry does not stall the thread that logs it.
    std::thread([] { (void)currentStackTrace(); }).detach();
  });
#endif
}

// Gives log entries the same path wherever the build ran: with a root of "/work/app/", both
// "/work/app/src/main.cpp" and "../src/main.cpp" become "./src/main.cpp".
std::string relativeSourcePath(std::string_view file) {
  std::string_view root = PS_SOURCE_ROOT;
  if (file.starts_with(root)) file.remove_prefix(root.size());
  // Compilers run from the build folder (or through a cache that rewrites paths) may see
  // the source as a relative path such as "../src/main.cpp".
  while (file.starts_with("./") || file.starts_with("../")) {
    file.remove_prefix(file.starts_with("./") ? 2 : 3);
  }
  return "./" + std::string(file);
}

// Reduces a full signature to the qualified name. "QCoro::Task<void> TaskPage::run(int)" is first
// cut to "QCoro::Task<void> TaskPage::run", then to "TaskPage::run".
std::string memberName(std::string_view signature) {
  // Cut the parameter list: the last '(' at template depth zero.
  std::string_view s = signature;
  int depth = 0;
  size_t paren = std::string_view::npos;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '<') ++depth;
    else if (c == '>') --depth;
    else if (c == '(' && depth == 0) {
      // The scan stops at the first such parenthesis, so qualifiers after the parameter list, such
      // as const, go too.
      paren = i;
      break;
    }
  }
  if (paren != std::string_view::npos) s = s.substr(0, paren);
  // Drop the return type: the last blank at template depth zero.
  depth = 0;
  // Stays 0 when there is no return type, as for a constructor, so the whole rest is kept. Blanks
  // inside template arguments, as in "std::map<int, int>", do not count.
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '<') ++depth;
    else if (c == '>') --depth;
    else if (c == ' ' && depth == 0) start = i + 1;
  }
  // A pointer or reference sign may cling to the name: "char *f()" leaves "*f" here, which becomes
  // "f".
  std::string name(s.substr(start));
  while (!name.empty() && (name.front() == '*' || name.front() == '&')) name.erase(0, 1);
  return name.empty() ? std::string(signature) : name;
}

std::string describeException(std::exception_ptr error) {
  // Rethrowing a null exception_ptr is undefined, so it is answered first. Otherwise the pointer's
  // content can only be examined by throwing and catching it.
  if (!error) return "no error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

// Setting an empty sink equals resetSink: log then writes to stderr. The sink is called with log's
// mutex held, so it must not itself log at info or above.
void CustomLogger::setSink(Sink sink) { sink_ = std::move(sink); }
void CustomLogger::resetSink() { sink_ = nullptr; }

void CustomLogger::trace(std::string_view message, Loc loc) {
  log(message, LogColor::grey, nullptr, LogLevel::trace, std::nullopt, loc);
}
void CustomLogger::debug(std::string_view message, Loc loc) {
  log(message, LogColor::blue, nullptr, LogLevel::debug, std::nullopt, loc);
}
void CustomLogger::info(std::string_view message, Loc loc) {
  log(message, LogColor::purple, nullptr, LogLevel::info, std::nullopt, loc);
}
void CustomLogger::warning(std::string_view message, Loc loc) {
  log(message, LogColor::yellow, nullptr, LogLevel::warning, std::nullopt, loc);
}
void CustomLogger::error(std::string_view message, LogColor color,
                         std::optional<std::string> stackTrace, Loc loc) {
  log(message, color, nullptr, LogLevel::error, std::move(stackTrace), loc);
}
// The text is copied into a local string, and log receives its address, which is valid for the
// length of that call.
void CustomLogger::exceptionError(std::string_view message, const std::exception& error,
                                  std::optional<std::string> stackTrace, Loc loc) {
  std::string text = error.what();
  log(message, LogColor::red, &text, LogLevel::error, std::move(stackTrace), loc);
}
void CustomLogger::exceptionError(std::string_view message, std::exception_ptr error,
                                  std::optional<std::string> stackTrace, Loc loc) {
  std::string text = describeException(error);
  log(message, LogColor::red, &text, LogLevel::error, std::move(stackTrace), loc);
}

void CustomLogger::log(std::string_view message, LogColor color, const std::string* error,
                       LogLevel level, std::optional<std::string> stackTrace, const Loc& loc) {
  if (error) level = LogLevel::error;
  if (level == LogLevel::trace || level == LogLevel::debug) return;
  try {
    std::string caller = " => " + memberName(loc.function_name()) + " (" +
                         relativeSourcePath(loc.file_name()) + ":" + std::to_string(loc.line()) +
                         ":" + std::to_string(loc.column()) + ")";
    std::string line = colorize(message, color) + colorize(caller, LogColor::black54);
    if (error) line += "\n" + colorize("  error: " + *error, color);
    // Taken before the entry is written, so that a thread resolving its trace never holds
    // up the others' entries.
    if (level == LogLevel::error && !stackTrace) stackTrace = currentStackTrace();
    // Records are also read on worker threads: one entry at a time reaches the sink.
    static std::mutex writing;
    const std::lock_guard<std::mutex> lock(writing);
    const Sink& out = sink_ ? sink_ : Sink(writeToStderr);
    out(line);
    if (level == LogLevel::error) out(colorize(*stackTrace, color));
  } catch (...) {
    // Logging never fails the caller.
  }
}
