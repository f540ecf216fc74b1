#pragma once
// The durations of the most recent frames, for the windowed runner's closing report: a ring of
// fixed capacity, so a game left running for days holds no more than a few minutes of them.

#include <cstddef>
#include <vector>

namespace sr::app {

class FrameTimes {
 public:
  static constexpr std::size_t kDefaultCapacity = 18000;  ///< Five minutes at 60 frames a second.

  explicit FrameTimes(std::size_t capacity = kDefaultCapacity);

  void Add(double milliseconds);
  // Frames held: the last `capacity` of those added.
  std::size_t size() const { return times_.size(); }
  std::size_t capacity() const { return capacity_; }
  // The nearest-rank percentile (fraction 0..1) of the frames held; 0 when there are none.
  double Percentile(double fraction) const;

 private:
  std::size_t capacity_;
  std::size_t next_ = 0;  ///< Where the next time goes once the ring is full.
  std::vector<double> times_;
};

}  // namespace sr::app
