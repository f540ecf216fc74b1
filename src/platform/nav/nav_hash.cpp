/*
 * Reduces bytes to 64-bit values in two separate ways. NavHash takes its input in pieces: Add
 * mixes whole 8-byte words into the state and holds back the odd bytes, and Finish folds those and
 * the length in. SipHash24 takes a key and all the bytes at once.
 */
#include "platform/nav/nav_hash.h"

#include <bit>
#include <cstring>

namespace sr {

void NavHash::Word(std::uint64_t word) {
  // Each step can be undone modulo 2^64 (odd multipliers, rotations, xor, addition), so two
  // different words never lead one state to the same next state.
  word *= kPrime2;
  word = std::rotl(word, 31) * kPrime1;
  state_ = std::rotl(state_ ^ word, 27) * kPrime1 + kPrime2;
}

void NavHash::Add(std::span<const std::byte> bytes) {
  length_ += bytes.size();
  std::size_t i = 0;
  // Tops up the held-back word first, so the result does not depend on how the input was cut: 5
  // bytes then 6 give one word and 3 held back, just as 11 at once do.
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
  // One and two trailing zero bytes leave the same pending_; only the length tells them apart.
  h ^= length_;
  // Final avalanche, so that nearby inputs give unrelated keys.
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  h *= 0x165667B19E3779F9ull;
  h ^= h >> 32;
  return h;
}

namespace {

struct SipState {
  std::uint64_t v0, v1, v2, v3;
  void Round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }
  void Compress(std::uint64_t m) {
    v3 ^= m;
    Round();
    Round();
    v0 ^= m;
  }
};

std::uint64_t LittleEndian(const std::byte* p, std::size_t n) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < n; ++i) word |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return word;
}

}  // namespace

std::uint64_t SipHash24(const SipKey& key, std::span<const std::byte> bytes) {
  SipState s{key[0] ^ 0x736f6d6570736575ull, key[1] ^ 0x646f72616e646f6dull, key[0] ^ 0x6c7967656e657261ull,
             key[1] ^ 0x7465646279746573ull};
  const std::size_t whole = bytes.size() / 8 * 8;
  for (std::size_t i = 0; i < whole; i += 8) s.Compress(LittleEndian(bytes.data() + i, 8));
  // The last word carries the 0 to 7 left-over bytes with the low byte of the length on top: for
  // 19 bytes, 3 bytes and then 19 in bits 56 to 63.
  s.Compress(LittleEndian(bytes.data() + whole, bytes.size() - whole) | (static_cast<std::uint64_t>(bytes.size()) << 56));
  s.v2 ^= 0xff;
  for (int i = 0; i < 4; ++i) s.Round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace sr
