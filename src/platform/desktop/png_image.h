#pragma once
// PNG files for screenshots and textures: 8-bit RGBA pixels in memory, rows from the top.
//
// Reading (through libpng's simplified API) takes whatever editors write: 8 or 16 bits a
// channel, grey, grey with alpha, RGB, RGBA or palette colour, interlaced or not. The header's
// sizes are checked before the pixels are allocated: images larger than kMaxPngSide on a side
// are refused.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace sr {

struct PngImage {
  int width = 0;   ///< Pixels.
  int height = 0;  ///< Pixels.
  std::vector<std::uint8_t> rgba;  ///< width × height × 4 bytes, top row first.
};

inline constexpr int kMaxPngSide = 8192;

struct PngRead {
  PngImage image;
  std::string error;  ///< Empty on success.
  explicit operator bool() const { return error.empty(); }
};

PngRead DecodePng(std::span<const std::uint8_t> bytes);
PngRead ReadPng(const std::filesystem::path& file);

std::vector<std::uint8_t> EncodePng(const PngImage& image);
// Writes the file; false (with a logged error) when it cannot be written.
bool WritePng(const std::filesystem::path& file, const PngImage& image);

}  // namespace sr
