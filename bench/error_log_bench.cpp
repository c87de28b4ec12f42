// What an error entry costs: the first one of the process (the symbolizer reads the
// program's debug information), the first one after prepareStackTraces() has run, every
// later one, and the resident memory that bursts of errors from fresh worker threads leave
// behind (flat with one shared symbolizer state; a state per thread grew by tens of MB a
// burst).
//
//   cmake --build <build> --target error_log_bench
//   <build>/bench/error_log_bench              # first entry cold
//   <build>/bench/error_log_bench --prepared   # first entry after prepareStackTraces()
//
// "first_entry_ms" is the stall of the thread that logs the first error entry.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "utilities/app_log.h"

namespace {

bool prepared = false;

double residentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kilobytes = 0;
      status >> kilobytes;
      return kilobytes / 1024.0;
    }
    std::getline(status, key);
  }
  return 0;
}

void quietSink() {
  clog.setSink([](std::string_view line) { benchmark::DoNotOptimize(line.data()); });
}

void BM_FirstErrorEntry(benchmark::State& state) {
  quietSink();
  if (prepared) {
    prepareStackTraces();
    // The preparation's own thread has read the debug information once this returns.
    while (symbolizerStateCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::seconds(2));
  }
  const double before = residentMegabytes();
  double ms = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    clog.error("first failure");
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["first_entry_ms"] = ms;
  state.counters["rss_growth_mb"] = residentMegabytes() - before;
}
BENCHMARK(BM_FirstErrorEntry)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LaterErrorEntry(benchmark::State& state) {
  quietSink();
  for (auto _ : state) clog.error("another failure");
}
BENCHMARK(BM_LaterErrorEntry)->Unit(benchmark::kMicrosecond);

// Bursts of 8 fresh threads that each log one error entry; the resident memory after the
// last burst against the first.
void BM_ErrorBurstsFromNewThreads(benchmark::State& state) {
  quietSink();
  double first = 0;
  int bursts = 0;
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([] { clog.error("worker failure"); });
    for (std::thread& thread : threads) thread.join();
    if (bursts++ == 0) first = residentMegabytes();
  }
  state.counters["rss_after_first_burst_mb"] = first;
  state.counters["rss_growth_since_mb"] = residentMegabytes() - first;
  state.counters["symbolizer_states"] = symbolizerStateCount();
}
BENCHMARK(BM_ErrorBurstsFromNewThreads)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--prepared") == 0) {
      prepared = true;
    } else {
      rest.push_back(argv[i]);
    }
  }
  int count = int(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
