#pragma once
// Draws the UI's draw lists (the canvases, then the overlay) over the 3D picture: textured or
// plain rectangles, partial fills (bars and radial gauges) and text, blended in list order.

#include "platform/desktop/gl_program.h"
#include "platform/desktop/text_renderer.h"
#include "platform/desktop/texture_cache.h"
#include "platform/ui/draw_list.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace sr {

class UiRenderer {
 public:
  UiRenderer(TextureCache& textures, TextRenderer& text);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool Init(std::string& error);
  // `screen` is the framebuffer size in pixels, which the lists' coordinates are in.
  void Draw(const ui::DrawList& list, glm::ivec2 screen);

  // The rectangle `text` covers when drawn by `command` (its rectangle and alignment), in
  // screen pixels; for tests and layout checks.
  static ui::Rect PlaceText(const ui::DrawCommand& command, glm::ivec2 textSize);

 private:
  struct Vertex {
    glm::vec2 position;  ///< Pixels, bottom-left origin.
    glm::vec2 uv;
    glm::vec4 color;
  };
  struct Batch {
    GLuint texture;
    GLint first;
    GLsizei count;
  };
  void AddRect(const ui::Rect& rect, const ui::Rect& uv, const glm::vec4& color, GLuint texture);
  void AddFilled(const ui::DrawCommand& command, GLuint texture);
  void AddRadial(const ui::DrawCommand& command, GLuint texture);
  void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c, GLuint texture);

  TextureCache& textures_;
  TextRenderer& text_;
  GlProgram program_;
  GLint screenUniform_ = -1;
  GlProgram flat_;  ///< Untextured shapes: their colour alone, without a texture to sample.
  GLint flatScreenUniform_ = -1;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  GLuint white_ = 0;  ///< Untextured shapes.
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
};

}  // namespace sr
