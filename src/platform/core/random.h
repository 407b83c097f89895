// The shared random generator: integers in half-open ranges. Unseeded (from
// the system's entropy) in play, seeded by --seed in tests.
#pragma once
#include <cstdint>
#include <random>

namespace ky {

class Random {
 public:
  Random() { Reseed(std::random_device{}()); }
  explicit Random(std::uint64_t seed) { Reseed(seed); }
  void Reseed(std::uint64_t seed) { gen_.seed(seed); }
  // An integer in [min, maxExclusive); min when the range is empty.
  int Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(gen_);
  }
  // A float in [min, max].
  float Range(float min, float max) { return std::uniform_real_distribution<float>(min, max)(gen_); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace ky
