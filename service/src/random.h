#pragma once
// Deterministic pseudo-random numbers (splitmix64): the same seed gives the same
// sample data on every machine and standard library.
#include <cstdint>
#include <string_view>
#include <vector>

namespace ps {

inline std::uint64_t mix64(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

inline std::uint64_t hashText(std::string_view text) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ULL;
  return h;
}

// Stable hash of a few values, for decisions that must not depend on generation order.
template <typename... Values>
std::uint64_t hashOf(std::uint64_t first, Values... rest) {
  std::uint64_t h = mix64(first);
  ((h = mix64(h ^ static_cast<std::uint64_t>(rest))), ...);
  return h;
}

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    state_ += 0x9E3779B97F4A7C15ULL;
    return mix64(state_);
  }
  // Integer in [lo, hi].
  int range(int lo, int hi) {
    return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  double real() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  double real(double lo, double hi) { return lo + (hi - lo) * real(); }
  bool chance(double p) { return real() < p; }
  template <typename T>
  const T& pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(next() % items.size())];
  }
  // Up to count distinct elements, in the order of the source list.
  template <typename T>
  std::vector<T> sample(const std::vector<T>& items, std::size_t count) {
    std::vector<bool> taken(items.size(), false);
    std::size_t want = count < items.size() ? count : items.size();
    for (std::size_t got = 0; got < want;) {
      std::size_t i = static_cast<std::size_t>(next() % items.size());
      if (!taken[i]) {
        taken[i] = true;
        ++got;
      }
    }
    std::vector<T> out;
    for (std::size_t i = 0; i < items.size(); ++i)
      if (taken[i]) out.push_back(items[i]);
    return out;
  }

 private:
  std::uint64_t state_;
};

}  // namespace ps
