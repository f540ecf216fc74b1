#include "platform/nav/nav_hash.h"

#include <bit>
#include <cstring>

namespace sr {

void NavHash::Word(std::uint64_t word) {
  word *= kPrime2;
  word = std::rotl(word, 31) * kPrime1;
  state_ = std::rotl(state_ ^ word, 27) * kPrime1 + kPrime2;
}

void NavHash::Add(std::span<const std::byte> bytes) {
  length_ += bytes.size();
  std::size_t i = 0;
  while (pendingCount_ != 0 && i < bytes.size()) {
    pending_ |= static_cast<std::uint64_t>(bytes[i++]) << (8 * pendingCount_);
    if (++pendingCount_ == 8) {
      Word(pending_);
      pending_ = 0;
      pendingCount_ = 0;
    }
  }
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    Word(word);
  }
  for (; i < bytes.size(); ++i) {
    pending_ |= static_cast<std::uint64_t>(bytes[i]) << (8 * pendingCount_);
    ++pendingCount_;
  }
}

std::uint64_t NavHash::Finish() const {
  std::uint64_t h = state_;
  if (pendingCount_ != 0) h = std::rotl(h ^ (pending_ * kPrime1), 23) * kPrime2;
  h ^= length_;
  // Final avalanche, so that nearby inputs give unrelated keys.
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  h *= 0x165667B19E3779F9ull;
  h ^= h >> 32;
  return h;
}

}  // namespace sr
