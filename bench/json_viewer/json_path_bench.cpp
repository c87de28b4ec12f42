// The path of a byte in a large document, found through the viewer's line index: the
// scan that builds the index (with its path snapshots), then the lookup of the path at
// random offsets and at the very end, as the viewer does for a click or a caret move.
//
//   json_path_bench FILE [lookups]
//
// FILE is mapped read-only (make one with `json_gen compact 1000 /tmp/json-bench/providers-1gb.json`).
// Prints the scan time, the index's memory, and the lookup times (median, 99th percentile
// and maximum, in milliseconds).

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/json_lines.h"

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [lookups]\n", argv[0]);
    return 2;
  }
  const int lookups = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
  const int fd = open(argv[1], O_RDONLY);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0 || info.st_size == 0) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (mapped == MAP_FAILED) {
    std::fprintf(stderr, "cannot map %s\n", argv[1]);
    return 1;
  }
  const std::string_view text(static_cast<const char*>(mapped), size);

  auto start = std::chrono::steady_clock::now();
  jsonlines::LineIndex index(text);
  index.scan();
  const double scanMs = millisecondsSince(start);
  if (auto error = index.error()) {
    std::fprintf(stderr, "%s\n", error->message.c_str());
    return 1;
  }

  std::mt19937_64 random(26);
  std::vector<std::uint64_t> offsets;
  for (int i = 0; i < lookups; ++i) offsets.push_back(random() % size);
  offsets.push_back(size - 1);  // the last byte
  std::vector<double> times;
  std::size_t depthSum = 0;
  for (std::uint64_t offset : offsets) {
    start = std::chrono::steady_clock::now();
    const auto line = index.lineAtOffset(offset);
    const auto path = index.pathOf(*line);
    times.push_back(millisecondsSince(start));
    depthSum += path.size();
  }
  std::sort(times.begin(), times.end());
  const auto at = [&](double q) { return times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))]; };
  std::printf("file                 %.1f MB, %llu lines\n", static_cast<double>(size) / 1e6,
              static_cast<unsigned long long>(index.lineCount()));
  std::printf("scan with paths      %.0f ms\n", scanMs);
  std::printf("index memory         %.1f MB\n", static_cast<double>(index.memoryBytes()) / 1e6);
  std::printf("path lookups         %zu (mean depth %.1f)\n", times.size(),
              static_cast<double>(depthSum) / static_cast<double>(times.size()));
  std::printf("lookup median        %.3f ms\n", at(0.5));
  std::printf("lookup p99           %.3f ms\n", at(0.99));
  std::printf("lookup max           %.3f ms (goal: 50 ms)\n", times.back());
  munmap(mapped, size);
  close(fd);
  return 0;
}
