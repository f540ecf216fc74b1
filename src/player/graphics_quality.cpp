/*
 * Keeps one fixed table of quality presets and maps the application's quality level onto it by
 * index. InstallGraphicsQuality hands the table's names to the application and its render settings
 * to the renderer, while CurrentGraphicsPreset looks up the row for whatever level is set.
 */
#include "player/graphics_quality.h"

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/render/render_system.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace sr::player {

namespace {
// Draw distances sit inside the levels' fog, so far scenery fades before it is left out.
constexpr std::array<GraphicsPreset, 3> kPresets{{
    {"Low", {.maxLocalLights = 2, .drawDistance = 60.0f, .particleShare = 0.35f, .renderScale = 0.6f}, 8},
    {"Medium", {.maxLocalLights = 4, .drawDistance = 90.0f, .particleShare = 0.7f, .renderScale = 0.8f}, 16},
    {"High", {.maxLocalLights = 8, .drawDistance = 0.0f, .particleShare = 1.0f, .renderScale = 1.0f}, 32},
}};
}  // namespace

std::span<const GraphicsPreset> GraphicsPresets() { return kPresets; }

const GraphicsPreset& CurrentGraphicsPreset(Engine& engine) {
  const int level = engine.application().qualityLevel();
  // A level outside the table falls to the nearest end: -1 reads Low and 7 reads High.
  return kPresets[static_cast<std::size_t>(std::clamp(level, 0, static_cast<int>(kPresets.size()) - 1))];
}

void InstallGraphicsQuality(Engine& engine) {
  std::vector<std::string> names;
  std::vector<RenderQuality> levels;
  // One loop fills both lists, so an index means the same preset in each.
  for (const GraphicsPreset& p : kPresets) {
    names.emplace_back(p.name);
    levels.push_back(p.render);
  }
  engine.application().SetQualityLevelNames(std::move(names));
  if (auto* render = engine.GetSystem<RenderSystem>()) render->SetQualityLevels(std::move(levels));
}

}  // namespace sr::player
