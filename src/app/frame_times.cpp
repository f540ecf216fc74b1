/*
 * Fills a vector up to its capacity and then overwrites the oldest time in place; percentiles are
 * taken from a copy, because selecting reorders the elements and would break the ring.
 */
#include "app/frame_times.h"

#include <algorithm>

namespace sr::app {

// At least 1, since Add takes the remainder by it.
FrameTimes::FrameTimes(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {
  times_.reserve(capacity_);
}

void FrameTimes::Add(double milliseconds) {
  if (times_.size() < capacity_) {
    times_.push_back(milliseconds);
    return;
  }
  times_[next_] = milliseconds;
  next_ = (next_ + 1) % capacity_;
}

double FrameTimes::Percentile(double fraction) const {
  if (times_.empty()) return 0.0;
  std::vector<double> sorted = times_;
  // Adding 0.5 before the cut rounds to the nearest index: 5 times at fraction 0.6 give 2.9, so
  // index 2.
  const std::size_t index =
      std::min(sorted.size() - 1, static_cast<std::size_t>(std::clamp(fraction, 0.0, 1.0) * (sorted.size() - 1) + 0.5));
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(index), sorted.end());
  return sorted[index];
}

}  // namespace sr::app
