#pragma once
// A 64-bit hash for cache keys and checksums (one xxHash64-style lane: fast, and any change to
// a single 8-byte word always changes the result). Not for security.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

namespace sr {

class NavHash {
 public:
  explicit NavHash(std::uint64_t seed = 0) : state_(seed + kPrime5) {}

  void Add(std::span<const std::byte> bytes);
  template <class T>
    requires std::is_trivially_copyable_v<T>
  void AddValue(const T& value) {
    Add(std::as_bytes(std::span<const T, 1>(&value, 1)));
  }
  template <class T>
    requires std::is_trivially_copyable_v<T>
  void AddSpan(std::span<const T> values) {
    AddValue(static_cast<std::uint64_t>(values.size()));
    Add(std::as_bytes(values));
  }

  std::uint64_t Finish() const;

  static std::uint64_t Of(std::span<const std::byte> bytes) {
    NavHash h;
    h.Add(bytes);
    return h.Finish();
  }

 private:
  static constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
  static constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
  static constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ull;

  void Word(std::uint64_t word);

  std::uint64_t state_;
  std::uint64_t length_ = 0;
  std::uint64_t pending_ = 0;  // bytes not yet forming a whole word, low byte first
  int pendingCount_ = 0;
};

// SipHash-2-4: a 64-bit tag of `bytes` under a secret 128-bit key. Without the key a tag cannot
// be made to match, so a file carrying one was written by whoever holds the key.
using SipKey = std::array<std::uint64_t, 2>;
std::uint64_t SipHash24(const SipKey& key, std::span<const std::byte> bytes);

}  // namespace sr
