#include "platform/desktop/texture_cache.h"

#include "platform/engine/log.h"
#include "platform/engine/resources.h"

#include <algorithm>

namespace sr {

TextureCache::TextureCache(std::filesystem::path folder) : folder_(std::move(folder)) {
  PngImage white;
  white.width = white.height = 1;
  white.rgba = {255, 255, 255, 255};
  white_ = Upload(white, false);
}

TextureCache::~TextureCache() {
  for (auto& [name, entry] : entries_) {
    if (entry.texture) glDeleteTextures(1, &entry.texture);
  }
  glDeleteTextures(1, &white_);
}

GLuint TextureCache::Upload(const PngImage& image, bool mipmaps) {
  std::vector<std::uint8_t> flipped(image.rgba.size());
  const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
  for (int y = 0; y < image.height; ++y) {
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
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  return texture;
}

TextureCache::Entry& TextureCache::Find(std::string_view name) {
  if (auto it = entries_.find(name); it != entries_.end()) return it->second;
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
  if (!entry.texture) return std::nullopt;
  const int x = std::clamp(static_cast<int>(uv.x * entry.image.width), 0, entry.image.width - 1);
  const int y = std::clamp(static_cast<int>((1.0f - uv.y) * entry.image.height), 0, entry.image.height - 1);
  return entry.image.rgba[(static_cast<std::size_t>(y) * entry.image.width + x) * 4 + 3] / 255.0f;
}

}  // namespace sr
