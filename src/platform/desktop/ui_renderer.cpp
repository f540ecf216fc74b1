/*
 * Turns a list of draw commands into triangles on the CPU, then draws them in list order. Draw
 * sends each visible command through AddRect or AddFilled down to AddTriangle, which fills
 * vertices_ and groups neighbouring triangles of one texture into batches_. The whole vertex array
 * is then uploaded at once and drawn batch by batch, with a flat program for batches on white_ and
 * a sampling one for the rest. Init must succeed, with the GL context current, before Draw is
 * called.
 */
#include "platform/desktop/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace sr {
namespace {

// Both programs share this stage, and its locations must match the attribute numbers in Init.
// Pixels map to clip space with y up: on a screen 1280 wide, x = 960 gives 960 / 1280 * 2 - 1 =
// 0.5.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// Plain shapes skip the sampling, which is most of a pixel's cost in software GL.
constexpr const char* kFlatFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

constexpr float kDegrees = 3.14159265f / 180.0f;

}  // namespace

UiRenderer::UiRenderer(TextureCache& textures, TextRenderer& text) : textures_(textures), text_(text) {}

UiRenderer::~UiRenderer() {
  if (white_) glDeleteTextures(1, &white_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiRenderer::Init(std::string& error) {
  if (!program_.Build(kVertex, kFragment, error)) return false;
  screenUniform_ = program_.Uniform("uScreen");
  program_.Use();
  // glUniform1i writes to the program in use, so Use has to come first. The sampler reads unit 0,
  // the one Draw activates.
  glUniform1i(program_.Uniform("uTexture"), 0);
  if (!flat_.Build(kVertex, kFlatFragment, error)) return false;
  flatScreenUniform_ = flat_.Uniform("uScreen");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  // The vertex array records each attribute's layout together with the buffer bound at that
  // moment, so vbo_ has to be bound before the pointers are set.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
  // Sampled like the text images (clamped, one level, not a power of two in size): a software
  // driver builds a shader variant for each kind of texture it samples.
  PngImage white;
  white.width = white.height = 3;
  white.rgba.assign(3 * 3 * 4, 255);
  white_ = TextureCache::Upload(white, false);
  // These calls change whichever texture is bound, so they rely on Upload leaving the new one
  // bound.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

void UiRenderer::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c, GLuint texture) {
  // Only the last batch can grow. Textures A, B, A make three batches, because joining the two A's
  // would change what overlaps what.
  if (batches_.empty() || batches_.back().texture != texture) {
    batches_.push_back({texture, static_cast<GLint>(vertices_.size()), 0});
  }
  vertices_.push_back(a);
  vertices_.push_back(b);
  vertices_.push_back(c);
  batches_.back().count += 3;
}

// Two triangles share the diagonal from bottom left to top right; uv.min belongs to the
// bottom-left corner.
void UiRenderer::AddRect(const ui::Rect& rect, const ui::Rect& uv, const glm::vec4& color, GLuint texture) {
  const Vertex bl{rect.min, uv.min, color};
  const Vertex br{{rect.max.x, rect.min.y}, {uv.max.x, uv.min.y}, color};
  const Vertex tr{rect.max, uv.max, color};
  const Vertex tl{{rect.min.x, rect.max.y}, {uv.min.x, uv.max.y}, color};
  AddTriangle(bl, br, tr, texture);
  AddTriangle(bl, tr, tl, texture);
}

void UiRenderer::AddFilled(const ui::DrawCommand& command, GLuint texture) {
  const float amount = std::clamp(command.fillAmount, 0.0f, 1.0f);
  if (amount <= 0.0f) return;
  if (command.fillMethod == ui::FillMethod::Radial360) {
    AddRadial(command, texture);
    return;
  }
  ui::Rect rect = command.rect;
  ui::Rect uv{{0.0f, 0.0f}, {1.0f, 1.0f}};
  const int axis = command.fillMethod == ui::FillMethod::Horizontal ? 0 : 1;
  const float size = rect.max[axis] - rect.min[axis];
  // Origin 0 keeps the left or bottom edge, other values the opposite one. The uv range shrinks
  // with the rectangle, so the image is cut and not squeezed. With x from 100 to 300 and amount
  // 0.25, origin 0 gives 100..150 with u 0..0.25, otherwise 250..300 with u 0.75..1.
  if (command.fillOrigin == 0) {
    rect.max[axis] = rect.min[axis] + size * amount;
    uv.max[axis] = amount;
  } else {
    rect.min[axis] = rect.max[axis] - size * amount;
    uv.min[axis] = 1.0f - amount;
  }
  AddRect(rect, uv, command.color, texture);
}

void UiRenderer::AddRadial(const ui::DrawCommand& command, GLuint texture) {
  // Angles run clockwise from straight up. The filled sector is a fan from the centre through
  // the points where its edges meet the rectangle's border, with the corners it passes.
  const ui::Rect& rect = command.rect;
  const glm::vec2 centre = rect.center();
  const glm::vec2 half = rect.size() * 0.5f;
  // border divides by the rectangle's size, so an empty one must stop here.
  if (half.x <= 0.0f || half.y <= 0.0f) return;
  static constexpr float kOriginAngle[4] = {180.0f, 90.0f, 0.0f, 270.0f};  // bottom, right, top, left
  const float start = kOriginAngle[std::clamp(command.fillOrigin, 0, 3)];
  const float sweep = std::clamp(command.fillAmount, 0.0f, 1.0f) * 360.0f * (command.fillClockwise ? 1.0f : -1.0f);
  // Angle from straight up to the top-right corner; the other three follow by symmetry. A 200 by
  // 100 rectangle gives atan2(100, 50), about 63.4 degrees.
  const float corner = std::atan2(half.x, half.y) / kDegrees;
  std::vector<float> angles{start, start + sweep};
  for (float c : {corner, 180.0f - corner, 180.0f + corner, 360.0f - corner}) {
    // A sector can lie anywhere from -360 (start 0, full anticlockwise) to 630 (start 270, full
    // clockwise), so each corner is tried in several turns.
    for (float k : {-360.0f, 0.0f, 360.0f, 720.0f}) {
      const float a = c + k;
      // The product is negative only strictly between the two edges, whichever way the sweep runs.
      // A square filled by half clockwise from the top has edges 0 and 180, takes in 45 and 135,
      // and becomes three triangles.
      if ((a - start) * (a - start - sweep) < 0.0f) angles.push_back(a);
    }
  }
  std::sort(angles.begin(), angles.end());
  auto border = [&](float degrees) {
    const glm::vec2 d(std::sin(degrees * kDegrees), std::cos(degrees * kDegrees));
    // The ray ends at whichever side it meets first; the huge value stands for a side it runs
    // parallel to.
    const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
    const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
    const glm::vec2 p = centre + d * std::min(tx, ty);
    return Vertex{p, (p - rect.min) / rect.size(), command.color};
  };
  const Vertex middle{centre, {0.5f, 0.5f}, command.color};
  for (std::size_t i = 1; i < angles.size(); ++i) {
    AddTriangle(middle, border(angles[i - 1]), border(angles[i]), texture);
  }
}

ui::Rect UiRenderer::PlaceText(const ui::DrawCommand& command, glm::ivec2 textSize) {
  // Relies on the alignment values running row by row from the upper left: 5 is column 2, row 1,
  // so right and middle.
  const int anchor = static_cast<int>(command.alignment);
  const int column = anchor % 3;  // left, centre, right
  const int row = anchor / 3;     // upper, middle, lower
  const glm::vec2 size(textSize);
  glm::vec2 min;
  min.x = column == 0 ? command.rect.min.x : column == 1 ? command.rect.center().x - size.x * 0.5f : command.rect.max.x - size.x;
  min.y = row == 0 ? command.rect.max.y - size.y : row == 1 ? command.rect.center().y - size.y * 0.5f : command.rect.min.y;
  // Whole pixels keep the glyphs sharp.
  min = glm::floor(min + 0.5f);
  return ui::Rect::FromMinSize(min, size);
}

void UiRenderer::Draw(const ui::DrawList& list, glm::ivec2 screen) {
  vertices_.clear();
  batches_.clear();
  for (const ui::DrawCommand& command : list) {
    if (command.color.a <= 0.0f) continue;
    if (command.kind == ui::DrawCommand::Kind::Text) {
      const int pixels = static_cast<int>(std::lround(command.fontSize));
      const int wrap = static_cast<int>(std::floor(command.rect.width()));
      // Text wraps only when it would not fit on one line; its lines follow the label's
      // alignment (a centred label centres each line, not only the block).
      const int column = static_cast<int>(command.alignment) % 3;
      const TextLineAlign lines = column == 1 ? TextLineAlign::Center : column == 2 ? TextLineAlign::Right : TextLineAlign::Left;
      TextImage image = text_.Render(command.text, command.font, pixels, 0);
      // The first render is unwrapped and measures the text. A line break also calls for the
      // second, since the first passes no line alignment; a rectangle under one pixel wide keeps
      // the first image.
      if (image.texture && (image.size.x > wrap || command.text.find('\n') != std::string::npos) && wrap > 0) {
        image = text_.Render(command.text, command.font, pixels, wrap, lines);
      }
      if (!image.texture) continue;
      AddRect(PlaceText(command, image.size), {{0.0f, 0.0f}, {1.0f, 1.0f}}, command.color, image.texture);
      continue;
    }
    const GLuint texture = command.texture.empty() ? white_ : textures_.Get(command.texture);
    if (command.filled) {
      AddFilled(command, texture);
    } else {
      AddRect(command.rect, {{0.0f, 0.0f}, {1.0f, 1.0f}}, command.color, texture);
    }
  }
  if (vertices_.empty()) return;

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up: 0.5 drawn over an opaque pixel gives 0.5 +
  // 1 * 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, screen.x, screen.y);
  // A uniform goes to the program in use, so each is made current in turn. program_ comes last
  // because the loop below starts with flat false.
  flat_.Use();
  glUniform2f(flatScreenUniform_, static_cast<float>(screen.x), static_cast<float>(screen.y));
  program_.Use();
  glUniform2f(screenUniform_, static_cast<float>(screen.x), static_cast<float>(screen.y));
  bool flat = false;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  for (const Batch& batch : batches_) {
    if ((batch.texture == white_) != flat) {
      flat = !flat;
      (flat ? flat_ : program_).Use();
    }
    if (!flat) glBindTexture(GL_TEXTURE_2D, batch.texture);
    glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
  }
  glBindVertexArray(0);
}

}  // namespace sr
