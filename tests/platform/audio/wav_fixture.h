#pragma once
// Writes WAV files for the audio tests: a well-formed header around given sample bytes, with
// hooks to break it in the ways files get broken.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sr::testing {

struct WavSpec {
  std::uint16_t format = 1;  ///< 1 PCM, 3 float, 0xFFFE extensible (sub-format `subFormat`).
  std::uint16_t subFormat = 1;
  std::uint16_t channels = 1;
  std::uint32_t sampleRate = 8000;
  std::uint16_t bits = 16;
  std::vector<std::uint8_t> data;  ///< Sample bytes as stored.
  bool listChunkFirst = false;     ///< An odd-sized chunk before fmt, to exercise padding.
};

inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
inline void PutId(std::vector<std::uint8_t>& out, const char* id) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(id[i]));
}

inline std::vector<std::uint8_t> MakeWav(const WavSpec& spec) {
  std::vector<std::uint8_t> out;
  PutId(out, "RIFF");
  Put32(out, 0);  // patched below
  PutId(out, "WAVE");
  if (spec.listChunkFirst) {
    PutId(out, "LIST");
    Put32(out, 3);
    for (std::uint8_t c : {'a', 'b', 'c', '\0'}) out.push_back(c);  // three bytes and the pad byte
  }
  const bool extensible = spec.format == 0xFFFE;
  PutId(out, "fmt ");
  Put32(out, extensible ? 40 : 16);
  Put16(out, spec.format);
  Put16(out, spec.channels);
  Put32(out, spec.sampleRate);
  const std::uint32_t blockAlign = spec.channels * spec.bits / 8u;
  Put32(out, spec.sampleRate * blockAlign);
  Put16(out, blockAlign);
  Put16(out, spec.bits);
  if (extensible) {
    Put16(out, 22);
    Put16(out, spec.bits);
    Put32(out, spec.channels == 2 ? 3 : 4);
    Put16(out, spec.subFormat);
    const std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    for (std::uint8_t b : guidTail) out.push_back(b);
  }
  PutId(out, "data");
  Put32(out, static_cast<std::uint32_t>(spec.data.size()));
  for (std::uint8_t b : spec.data) out.push_back(b);
  if (spec.data.size() % 2) out.push_back(0);
  const std::uint32_t riff = static_cast<std::uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
  return out;
}

inline std::vector<std::uint8_t> Pcm16(const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> bytes;
  for (std::int16_t s : samples) Put16(bytes, static_cast<std::uint16_t>(s));
  return bytes;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// Writes a little-endian 32-bit value into `bytes` at `offset`.
inline void Poke32(std::vector<std::uint8_t>& bytes, size_t offset, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void Poke16(std::vector<std::uint8_t>& bytes, size_t offset, std::uint16_t v) {
  bytes[offset] = static_cast<std::uint8_t>(v);
  bytes[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace sr::testing
