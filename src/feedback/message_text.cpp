/*
 * Begin records the line's designed place and colour once; Message puts them back, shows the text
 * and starts the Fade routine, which hides the line when it ends.
 */
#include "feedback/message_text.h"

#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace sr {
namespace {

constexpr float kRise = 30.0f;  // units per real second while fading

}  // namespace

void MessageText::Start() { Begin(); }

void MessageText::Begin() {
  // Without this guard, a Start that comes after an early message would hide that message.
  if (begun_) return;
  begun_ = true;
  if (!message) message = Ref<ui::Text>(GetComponent<ui::Text>());
  originalPos = transform().localPosition();
  if (ui::Text* line = message.get()) {
    defColor = line->color;
    line->set_enabled(false);
  }
}

void MessageText::Message(const std::string& text, float seconds) {
  Begin();
  // The old fade must end first, or it would go on moving the new text and then hide it.
  StopRoutine("Fade");
  transform().set_localPosition(originalPos);
  if (ui::Text* line = message.get()) {
    line->color = defColor;
    line->text = text;
    line->set_enabled(true);
  }
  StartRoutine("Fade", Fade(seconds));
  log::Info("{}", text);
}

Routine MessageText::Fade(float seconds) {
  co_await Seconds{seconds};
  ui::Text* line = message.get();
  if (!line) co_return;
  const glm::vec4 c = line->color;
  float t = 0.0f;
  while (t < 1.0f) {
    // Fetched again after each wait, since the widget may have gone meanwhile.
    line = message.get();
    if (!line) co_return;
    // Alpha starts from 1 whatever the widget's own alpha; at t = 0.25 it is 0.75 and the line has
    // risen 7.5 units.
    line->color = glm::vec4(c.r, c.g, c.b, 1.0f - t);
    const float dt = time().unscaledDeltaTime;
    glm::vec3 at = transform().localPosition();
    at.y += dt * kRise;
    transform().set_localPosition(at);
    t += dt;
    co_await NextFrame{};
  }
  if (ui::Text* done = message.get()) done->set_enabled(false);
}

SR_COMPONENT(MessageText, MessageLine) {
  type.Field("message", &MessageText::message);
}

}  // namespace sr
