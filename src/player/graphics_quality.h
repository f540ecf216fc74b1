#pragma once
// The graphics quality presets behind the options' quality list (the save's QualitSettingIdx):
// Low, Medium and High, each a RenderQuality (local lights shaded, draw distance, particles
// drawn, the 3D view's resolution) and a cap on the impact marks left on walls.

#include "platform/render/render_frame.h"

#include <span>
#include <string_view>

namespace sr {
class Engine;
}

namespace sr::player {

struct GraphicsPreset {
  std::string_view name;
  RenderQuality render;
  int impactMarks = 32;  ///< Marks on scenery alive at once, at most.
};

std::span<const GraphicsPreset> GraphicsPresets();
// The preset of the application's current quality level.
const GraphicsPreset& CurrentGraphicsPreset(Engine& engine);
// Names the application's quality levels after the presets and hands them to the renderer.
void InstallGraphicsQuality(Engine& engine);

}  // namespace sr::player
