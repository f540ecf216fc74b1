/*
 * Renders strings to textures with SDL_ttf and keeps the results for reuse. Render looks up an
 * image by all its parameters and, on a miss, gets the font, draws to a surface, copies the pixels
 * and uploads them through TextureCache::Upload. EndFrame advances the frame count by which unused
 * images age. Rendering, EndFrame and destruction make GL calls, so the GL context must be current
 * for them.
 */
#include "platform/desktop/text_renderer.h"

#include "platform/desktop/png_image.h"
#include "platform/desktop/texture_cache.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>

namespace sr {
namespace {

constexpr int kMaxPixelSize = 512;

}  // namespace

TextRenderer::TextRenderer(std::filesystem::path fontFolder) : folder_(std::move(fontFolder)) {
  if (TTF_Init() != 0) {
    // `ready_` stays false, so Render returns empty images and the destructor does not call
    // TTF_Quit.
    log::Error("Text rendering is not available: {}", TTF_GetError());
    return;
  }
  ready_ = true;
}

TextRenderer::~TextRenderer() {
  for (auto& [key, cached] : images_) glDeleteTextures(1, &cached.image.texture);
  for (auto& [key, font] : fonts_) {
    if (font) TTF_CloseFont(font);
  }
  if (ready_) TTF_Quit();
}

TTF_Font* TextRenderer::Font(std::string_view name, int pixelSize) {
  const std::string fontName(name.empty() ? kDefaultFont : name);
  const auto key = std::make_pair(fontName, pixelSize);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* font = nullptr;
  if (!Resources::IsValidName(fontName)) {
    log::Error("Font name '{}' is not a plain name", fontName);
  } else {
    const std::string file = (folder_ / (fontName + ".ttf")).string();
    font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) log::Error("Font '{}' does not open: {}", fontName, TTF_GetError());
  }
  if (!font && fontName != kDefaultFont) font = Font(kDefaultFont, pixelSize);
  fonts_[key] = font;
  return font;
}

TextImage TextRenderer::Render(std::string_view text, std::string_view font, int pixelSize, int wrapWidth,
                               TextLineAlign align) {
  if (!ready_ || text.empty()) return {};
  // Clamped before the key is built, so sizes 600 and 900 both become 512 and share one image.
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  wrapWidth = std::max(wrapWidth, 0);
  std::string key = fmt::format("{}\x1f{}\x1f{}\x1f{}\x1f", font, pixelSize, wrapWidth, static_cast<int>(align));
  key.append(text);
  if (auto it = images_.find(key); it != images_.end()) {
    it->second.lastUsed = frame_;
    return it->second.image;
  }

  // The entry is stored before rendering, so a failure below leaves texture 0 in the cache. Later
  // calls return that at once instead of trying and logging again each frame.
  Cached& cached = images_[key];
  cached.lastUsed = frame_;
  TTF_Font* ttf = Font(font, pixelSize);
  if (!ttf) return {};
  // SDL_ttf needs a terminated string, which a string_view does not promise.
  const std::string utf8(text);
  const SDL_Color white{255, 255, 255, 255};
  // The font is shared by every render at its size: its line alignment is set for each.
  TTF_SetFontWrappedAlign(ttf, align == TextLineAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                               : align == TextLineAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_LEFT);
  SDL_Surface* rendered = wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(ttf, utf8.c_str(), white, static_cast<Uint32>(wrapWidth))
                                        : TTF_RenderUTF8_Blended(ttf, utf8.c_str(), white);
  if (!rendered) return {};
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(rendered);
  if (!surface) return {};
  PngImage image;
  image.width = surface->w;
  image.height = surface->h;
  image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  SDL_LockSurface(surface);
  for (int y = 0; y < image.height; ++y) {
    // Copied row by row because the surface's pitch may exceed width × 4, while PngImage has no
    // gaps between rows.
    std::memcpy(image.rgba.data() + static_cast<std::size_t>(y) * image.width * 4,
                static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch,
                static_cast<std::size_t>(image.width) * 4);
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  // Upload leaves the texture bound, so the two calls after it replace its repeat wrapping; with
  // repeat, linear filtering could mix in the opposite edge.
  cached.image.texture = TextureCache::Upload(image, false);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  cached.image.size = {image.width, image.height};
  return cached.image;
}

void TextRenderer::EndFrame(int keepFrames) {
  ++frame_;
  for (auto it = images_.begin(); it != images_.end();) {
    // With 120 frames to keep, an image last used at frame 10 survives frame 130 (120 is not more
    // than 120) and goes at 131. Its texture id is invalid from then on, so callers should call
    // Render each frame rather than hold on to the id.
    if (frame_ - it->second.lastUsed > keepFrames) {
      if (it->second.image.texture) glDeleteTextures(1, &it->second.image.texture);
      it = images_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace sr
