/*
 * Turns an image's fields into one textured draw command and decides whether a pointer hits its
 * visible part. Fill amount and alpha threshold are clamped both when set and when read, and
 * drawing and hit testing go through the clamping getters.
 */
#include "platform/ui/image.h"

#include "platform/engine/registry.h"
#include "platform/ui/ui_system.h"

#include <algorithm>

namespace sr::ui {

SR_ENUM(ImageType, {"Simple", 0}, {"Filled", 1});
SR_ENUM(FillMethod, {"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2});

// A friend of Image, so it can bind the two private fields directly. That binding bypasses the
// setters, which is why the getters clamp as well.
template <>
struct UiFields<Image> {
  static void Declare(TypeBuilder<Image>& type) {
    type.Field("sprite", &Image::sprite).NamesTexture()
        .Field("imageType", &Image::imageType)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillAmount", &Image::fillAmount_)
        .Field("alphaHitTestMinimumThreshold", &Image::alphaHitThreshold_);
  }
};

SR_COMPONENT(Image, Graphic) { UiFields<Image>::Declare(type); }

Image::Image() = default;

float Image::fillAmount() const { return std::clamp(fillAmount_, 0.0f, 1.0f); }

void Image::set_fillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

float Image::alphaHitTestMinimumThreshold() const { return std::clamp(alphaHitThreshold_, 0.0f, 1.0f); }

void Image::set_alphaHitTestMinimumThreshold(float threshold) {
  alphaHitThreshold_ = std::clamp(threshold, 0.0f, 1.0f);
}

bool Image::HitTest(const Rect& rect, glm::vec2 point, const UiSystem& system) const {
  const float threshold = alphaHitTestMinimumThreshold();
  // A zero threshold or a missing sprite makes the whole rectangle solid, without asking for any
  // pixels.
  if (threshold <= 0.0f || sprite.empty()) return true;
  // Keeps the division below finite when the rectangle has no width or height.
  const glm::vec2 size = glm::max(rect.size(), glm::vec2(1e-6f));
  const glm::vec2 uv = glm::clamp((point - rect.min) / size, glm::vec2(0.0f), glm::vec2(1.0f));
  const auto alpha = system.SampleAlpha(sprite, uv);
  // When no alpha can be sampled the pointer hits, so the image stays clickable.
  return !alpha || *alpha >= threshold;
}

void Image::Draw(const DrawContext& context, DrawList& out) const {
  DrawCommand command;
  command.kind = DrawCommand::Kind::Texture;
  command.rect = context.rect;
  command.color = color * context.tint;
  // Group opacity scales only alpha, on top of the image's own alpha and the state tint's.
  command.color.a *= context.alpha;
  command.texture = sprite;
  command.filled = imageType == ImageType::Filled;
  command.fillMethod = fillMethod;
  command.fillOrigin = fillOrigin;
  command.fillClockwise = fillClockwise;
  command.fillAmount = fillAmount();
  out.push_back(std::move(command));
}

}  // namespace sr::ui
