/*
 * Loads named PNG files into mipmapped GL textures and answers lookups from memory. Get and
 * SampleAlpha both go through Find, which loads a name on first use, so either may read a file and
 * upload. The pixels stay in memory with the top row first, while the uploaded copy is flipped.
 * Construction, loading and destruction need a current GL context.
 */
#include "platform/desktop/texture_cache.h"

#include "platform/engine/log.h"
#include "platform/engine/resources.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace sr {

TextureCache::TextureCache(std::filesystem::path folder) : folder_(std::move(folder)) {
  PngImage white;
  // Mipmapped and a power of two like the material textures: a software driver builds a
  // shader variant for each kind of texture it samples.
  white.width = white.height = 2;
  white.rgba.assign(2 * 2 * 4, 255);
  white_ = Upload(white, true);
}

TextureCache::~TextureCache() {
  for (auto& [name, entry] : entries_) {
    if (entry.texture) glDeleteTextures(1, &entry.texture);
  }
  glDeleteTextures(1, &white_);
}

// Needs sides of at least 1 and width × height × 4 bytes. An image of 5 × 3 becomes 2 × 1: columns
// 0 to 3 and rows 0 and 1 are averaged, and column 4 and row 2 are left out.
std::vector<std::uint8_t> HalveRgba(const std::vector<std::uint8_t>& rgba, int width, int height) {
  const int w = std::max(width / 2, 1);
  const int h = std::max(height / 2, 1);
  std::vector<std::uint8_t> next(static_cast<std::size_t>(w) * h * 4);
  auto at = [&](int px, int py, int c) { return rgba[(static_cast<std::size_t>(py) * width + px) * 4 + c]; };
  for (int y = 0; y < h; ++y) {
    // A side of 1 pairs each pixel with itself; an odd longer side drops its last row or column.
    const int y0 = std::min(y * 2, height - 1);
    const int y1 = std::min(y * 2 + 1, height - 1);
    for (int x = 0; x < w; ++x) {
      const int x0 = std::min(x * 2, width - 1);
      const int x1 = std::min(x * 2 + 1, width - 1);
      for (int c = 0; c < 4; ++c) {
        const int sum = at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c);
        // Adding 2 rounds to nearest: a sum of 10 gives 12 / 4 = 3. The largest sum, 4 × 255 =
        // 1020, gives 255, so the byte cannot overflow.
        next[(static_cast<std::size_t>(y) * w + x) * 4 + c] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
    }
  }
  return next;
}

GLuint TextureCache::Upload(const PngImage& image, bool mipmaps) {
  std::vector<std::uint8_t> flipped(image.rgba.size());
  const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
  for (int y = 0; y < image.height; ++y) {
    // Of 4 rows, row 0 lands in row 3, since GL takes the first row as the bottom one.
    std::copy_n(image.rgba.data() + y * stride, stride, flipped.data() + (image.height - 1 - y) * stride);
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (mipmaps) {
    // Halved on the CPU: glGenerateMipmap costs a software driver a shader compile at start.
    std::vector<std::uint8_t> level = std::move(flipped);
    int width = image.width;
    int height = image.height;
    // Runs down to 1 × 1, because GL treats a texture with a mipmap filter as incomplete if levels
    // are missing. An 8 × 2 image adds 4 × 1, 2 × 1 and 1 × 1.
    for (GLint index = 1; width > 1 || height > 1; ++index) {
      level = HalveRgba(level, width, height);
      width = std::max(width / 2, 1);
      height = std::max(height / 2, 1);
      glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  } else {
    // GL's default minifying filter expects mipmaps, so a texture without them needs this one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  return texture;
}

TextureCache::Entry& TextureCache::Find(std::string_view name) {
  if (auto it = entries_.find(name); it != entries_.end()) return it->second;
  // Inserted before loading, so a failed name is remembered with texture 0 and neither read nor
  // logged again. The reference stays valid as the map grows, since std::map does not move its
  // elements.
  Entry& entry = entries_[std::string(name)];
  if (!Resources::IsValidName(name)) {
    log::Error("Texture name '{}' is not a plain name", name);
    return entry;
  }
  PngRead read = ReadPng(folder_ / (std::string(name) + ".png"));
  if (!read) {
    log::Error("Texture '{}' does not load: {}", name, read.error);
    return entry;
  }
  entry.image = std::move(read.image);
  entry.texture = Upload(entry.image, true);
  return entry;
}

GLuint TextureCache::Get(std::string_view name) {
  if (name.empty()) return white_;
  const Entry& entry = Find(name);
  return entry.texture ? entry.texture : white_;
}

std::optional<float> TextureCache::SampleAlpha(std::string_view name, glm::vec2 uv) {
  if (name.empty()) return std::nullopt;
  const Entry& entry = Find(name);
  // A texture that loaded has sides of at least 1, because DecodePng refuses empty images, so the
  // clamps below have a valid range.
  if (!entry.texture) return std::nullopt;
  const int x = std::clamp(static_cast<int>(uv.x * entry.image.width), 0, entry.image.width - 1);
  // Flips v to match the stored rows: at height 4, v = 1 gives row 0, and v = 0 gives 4, clamped
  // to the last row, 3.
  const int y = std::clamp(static_cast<int>((1.0f - uv.y) * entry.image.height), 0, entry.image.height - 1);
  return entry.image.rgba[(static_cast<std::size_t>(y) * entry.image.width + x) * 4 + 3] / 255.0f;
}

}  // namespace sr
