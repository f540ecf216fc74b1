#pragma once
// Text as textures, through SDL2_ttf: each distinct (font, size, wrap width, text) is rendered
// once with anti-aliasing, in white, and tinted when drawn. Entries unused for a while are
// dropped, so a changing counter does not fill the video memory.
//
// Fonts are resource names of TrueType files in the font folder (the DejaVu family of
// fonts-dejavu-core): "DejaVuSans" (the default), "DejaVuSans-Bold", "DejaVuSansMono", ...

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

typedef struct _TTF_Font TTF_Font;

namespace sr {

inline constexpr std::string_view kDefaultFontFolder = "/usr/share/fonts/truetype/dejavu";
inline constexpr std::string_view kDefaultFont = "DejaVuSans";

// How the lines of wrapped text line up with each other.
enum class TextLineAlign { Left, Center, Right };

struct TextImage {
  GLuint texture = 0;    ///< 0 when nothing could be rendered (empty text, no font).
  glm::ivec2 size{0};    ///< Pixels.
};

class TextRenderer {
 public:
  explicit TextRenderer(std::filesystem::path fontFolder = kDefaultFontFolder);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  bool ready() const { return ready_; }

  // `pixelSize` is the font's size in pixels; `wrapWidth` > 0 breaks lines to fit that many
  // pixels (and at line breaks in the text), each line placed in the image by `align`.
  TextImage Render(std::string_view text, std::string_view font, int pixelSize, int wrapWidth,
                   TextLineAlign align = TextLineAlign::Left);

  // Drops images not used in the last `keepFrames` calls of EndFrame.
  void EndFrame(int keepFrames = 120);
  std::size_t cachedCount() const { return images_.size(); }

 private:
  struct Cached {
    TextImage image;
    int lastUsed = 0;
  };
  TTF_Font* Font(std::string_view name, int pixelSize);

  std::filesystem::path folder_;
  bool ready_ = false;
  int frame_ = 0;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  std::map<std::string, Cached, std::less<>> images_;
};

}  // namespace sr
