// Throughput of the colored view's line index: the one scan of a document, and reading a
// screenful of lines anywhere in it.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "utilities/json_lines.h"

namespace {

// JSON_LINES_BENCH_FILE names a file to scan instead of the built-in document.
const std::string& document() {
  // Built on the first call and then shared. Both benchmarks call this before their timed loop, so
  // neither measures the building or the file read.
  static const std::string text = [] {
    if (const char* path = std::getenv("JSON_LINES_BENCH_FILE")) {
      std::ifstream in(path, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string t = "[";
    for (int i = 0; i < 200000; ++i) {
      if (i) t += ',';
      // The number added keeps seven digits for all 200000 records, so they are equally long.
      t += R"({"providerId":"P)" + std::to_string(1000000 + i) +
           R"(","wholeName":"Maria Gonzalez, MD","rating":4.5,"acceptingNewPatients":true,)"
           R"("specialties":["Family Medicine","Pediatrics"],"address":{"city":"Los Angeles",)"
           R"("zip":"90012"},"latitude":34.05223,"longitude":-118.24368,"imageUrl":null})";
    }
    return t + "]";
  }();
  return text;
}

void ScanWholeDocument(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    // A fresh index each time makes every iteration pay for the complete scan.
    jsonlines::LineIndex index(text);
    index.scan();
    benchmark::DoNotOptimize(index.lineCount());
  }
  // Turns the iteration count into bytes per second, comparable between documents of different
  // sizes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(ScanWholeDocument)->Unit(benchmark::kMillisecond);

void ReadScreenfulAnywhere(benchmark::State& state) {
  const std::string& text = document();
  jsonlines::LineIndex index(text);
  // Scanned once outside the loop: only the reading of lines is timed.
  index.scan();
  std::mt19937_64 rng(1);
  for (auto _ : state) {
    // The start line stays within 0 and lineCount() - 1, and the fixed seed repeats the sequence
    // of starts.
    const auto lines = index.lines(rng() % index.lineCount(), 60);
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(ReadScreenfulAnywhere)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
