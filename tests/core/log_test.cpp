/*
 * Checks the exact text the global logger writes and the helpers that shape it. A Capture sends
 * the logger's entries into a vector for the length of a test, and the assertions compare them
 * including their colour codes. An error produces two entries, the message and then its stack
 * trace, and the threaded test checks that such pairs stay together.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "utilities/app_log.h"

namespace {

// Collects log entries while it is in scope. The sink holds a pointer to this object, so the
// object must stay in place, and the destructor has to detach the sink before the vector goes
// away.
struct Capture {
  std::vector<std::string> lines;
  Capture() {
    clog.setSink([this](std::string_view l) { lines.emplace_back(l); });
  }
  ~Capture() { clog.resetSink(); }
};

const std::string kEsc = "\x1b";

// The caller text a call at `line`/`column` of this file would produce.
std::string callerText(const std::string& function, int line, int column) {
  return kEsc + "[90m => " + function + " (./tests/core/log_test.cpp:" + std::to_string(line) +
         ":" + std::to_string(column) + ")" + kEsc + "[0m";
}

// The function must stay on the line directly below, because its line number is derived from this
// one. The expected column 31 is the opening parenthesis of the call, so renaming or reindenting
// the function changes it too.
constexpr int kInfoLine = __LINE__ + 1;
void logInfoHere() { clog.info("App preferences loaded"); }

TEST(CustomLogger, InfoEntryIsOnePurpleLineWithCallerText) {
  Capture capture;
  logInfoHere();
  ASSERT_EQ(capture.lines.size(), 1u);
  const std::string expected =
      kEsc + "[95mApp preferences loaded" + kEsc + "[0m" +
      callerText("{anonymous}::logInfoHere", kInfoLine, 31);
  EXPECT_EQ(capture.lines[0], expected);
}

TEST(CustomLogger, WarningIsYellowAndWritesOneEntry) {
  Capture capture;
  clog.warning("careful");
  ASSERT_EQ(capture.lines.size(), 1u);
  // Only the start is compared, up to the arrow, so the test does not depend on where this call
  // stands in the source.
  EXPECT_TRUE(capture.lines[0].starts_with(kEsc + "[33mcareful" + kEsc + "[0m" + kEsc + "[90m => "));
}

TEST(CustomLogger, ErrorWritesMessageThenStackTraceInItsColor) {
  Capture capture;
  clog.error("broken");
  clog.error("custom", LogColor::blueAccent, std::string("frame 1\nframe 2"));
  // Two errors with two entries each. The supplied trace stays a single entry although it contains
  // a line break.
  ASSERT_EQ(capture.lines.size(), 4u);
  EXPECT_TRUE(capture.lines[0].starts_with(kEsc + "[91mbroken" + kEsc + "[0m"));
  EXPECT_TRUE(capture.lines[1].starts_with(kEsc + "[91m"));
  EXPECT_TRUE(capture.lines[2].starts_with(kEsc + "[34mcustom" + kEsc + "[0m"));
  EXPECT_EQ(capture.lines[3], kEsc + "[34mframe 1\nframe 2" + kEsc + "[0m");
}

// Named so that its frame can be found in the trace a worker writes.
__attribute__((noinline)) void logErrorFromWorker(int worker) {
  clog.error("worker " + std::to_string(worker) + " failed");
}

TEST(CustomLogger, ErrorsFromManyThreadsShareOneSymbolizerState) {
  Capture capture;
  constexpr int kThreads = 12;
  // Two rounds of fresh threads: a state per thread would grow with every round.
  for (int round = 0; round < 2; ++round) {
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) threads.emplace_back(logErrorFromWorker, i);
    // All workers must have finished before the entries are counted and before the Capture they
    // write to is destroyed.
    for (std::thread& thread : threads) thread.join();
  }
  EXPECT_EQ(symbolizerStateCount(), 1);
  // Two rounds of 12 threads with two entries per error make 48, which is 4 * 12.
  ASSERT_EQ(capture.lines.size(), std::size_t(4 * kThreads));
  // Entries arrive whole, each message followed by its own trace, resolved to names.
  for (std::size_t i = 0; i < capture.lines.size(); i += 2) {
    EXPECT_NE(capture.lines[i].find(" failed"), std::string::npos) << capture.lines[i];
    EXPECT_NE(capture.lines[i + 1].find("logErrorFromWorker"), std::string::npos)
        << capture.lines[i + 1];
  }
}

TEST(CustomLogger, ExceptionEntryAttachesTheErrorAndIsAnError) {
  Capture capture;
  // The exception's own text must appear in the first entry beside the message, while the supplied
  // trace forms the second.
  std::runtime_error failure("Patient not loaded");
  clog.exceptionError("Error loading patient", failure, std::string("trace text"));
  ASSERT_EQ(capture.lines.size(), 2u);
  EXPECT_NE(capture.lines[0].find("Error loading patient"), std::string::npos);
  EXPECT_NE(capture.lines[0].find("Patient not loaded"), std::string::npos);
  EXPECT_EQ(capture.lines[1], kEsc + "[91mtrace text" + kEsc + "[0m");
}

TEST(CustomLogger, TraceAndDebugWriteNothing) {
  Capture capture;
  clog.trace("t");
  clog.debug("d");
  EXPECT_TRUE(capture.lines.empty());
}

TEST(LogColors, ColorizedFlags) {
  EXPECT_EQ(colorized(true), kEsc + "[92mtrue" + kEsc + "[0m");
  EXPECT_EQ(colorized(false), kEsc + "[91mfalse" + kEsc + "[0m");
}

TEST(CallerText, MemberNamesAndPaths) {
  // The return type and the parameter list are dropped. The third sample has a blank and a comma
  // inside its return type, so cutting at the first blank would leave part of the type in the
  // name.
  EXPECT_EQ(memberName("QCoro::Task<bool> WebContext::login(std::string, std::string)"),
            "WebContext::login");
  EXPECT_EQ(memberName("void foo()"), "foo");
  EXPECT_EQ(memberName("std::map<int, int> ns::Bar<T>::get(int) const"), "ns::Bar<T>::get");
  EXPECT_EQ(relativeSourcePath(std::string(PS_SOURCE_ROOT) + "src/utilities/web_context.cpp"),
            "./src/utilities/web_context.cpp");
  EXPECT_EQ(relativeSourcePath("src/app/x.cpp"), "./src/app/x.cpp");
  // Seen from the build folder, e.g. when a compiler cache rewrites absolute paths.
  EXPECT_EQ(relativeSourcePath("../src/main.cpp"), "./src/main.cpp");
  EXPECT_EQ(relativeSourcePath("./../../src/app/x.cpp"), "./src/app/x.cpp");
}

}  // namespace
