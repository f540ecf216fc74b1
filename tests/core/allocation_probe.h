#pragma once
// Records the largest single allocation through operator new while a probe lives, so tests can
// show that no allocation is sized by an untrusted count. core_tests replaces the global
// operator new/delete (allocation_probe.cpp) to see them; outside a probe they only forward to
// malloc and free.

#include <cstddef>

namespace sr::testing {

class AllocationProbe {
 public:
  AllocationProbe();
  ~AllocationProbe();
  AllocationProbe(const AllocationProbe&) = delete;
  AllocationProbe& operator=(const AllocationProbe&) = delete;
  std::size_t largest() const;
};

}  // namespace sr::testing
