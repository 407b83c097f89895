// Counts heap allocations made through the global operator new, so tests and
// benchmarks can show that a steady-state frame allocates nothing.
//
//   ky::test::AllocScope scope;
//   RunFrames(600);
//   EXPECT_EQ(scope.count(), 0u);
#pragma once
#include <cstddef>
#include <cstdint>

namespace ky::test {

// Allocations made by every thread since the program started.
std::uint64_t AllocationCount();

// Allocations made since the scope was opened.
class AllocScope {
 public:
  AllocScope() : start_(AllocationCount()) {}
  std::uint64_t count() const { return AllocationCount() - start_; }

 private:
  std::uint64_t start_;
};

}  // namespace ky::test
