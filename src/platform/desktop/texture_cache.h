#pragma once
// Textures by resource name: assets/textures/NAME.png, uploaded once with mipmaps and kept
// (with their pixels, for the UI's alpha hit tests) until the cache goes. A name that is not a
// plain name, or a file that is missing or does not decode, draws white and is reported once.

#include "platform/desktop/png_image.h"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

// The next mip level of an RGBA image: each pixel the rounded mean of a 2 × 2 block, sides
// halved (at least 1). Made on the CPU because glGenerateMipmap costs a software driver a
// shader compile at start.
std::vector<std::uint8_t> HalveRgba(const std::vector<std::uint8_t>& rgba, int width, int height);

class TextureCache {
 public:
  explicit TextureCache(std::filesystem::path folder);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture of `name`, or the white texture; an empty name is the white texture.
  GLuint Get(std::string_view name);
  GLuint white() const { return white_; }
  // The alpha (0..1) at `uv` (0..1 from the bottom-left) of a loaded texture; none when it is
  // missing.
  std::optional<float> SampleAlpha(std::string_view name, glm::vec2 uv);

  // Uploads RGBA pixels (rows from the top) with the bottom row first, so v = 0 is the
  // image's bottom edge as texture coordinates expect.
  static GLuint Upload(const PngImage& image, bool mipmaps);

 private:
  struct Entry {
    GLuint texture = 0;  ///< 0: failed to load (white is drawn).
    PngImage image;
  };
  Entry& Find(std::string_view name);

  std::filesystem::path folder_;
  std::map<std::string, Entry, std::less<>> entries_;
  GLuint white_ = 0;
};

}  // namespace sr
