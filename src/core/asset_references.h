#pragma once
// AssetReferences: the templates and sounds several parts of the game share. GameManager loads
// the asset named "References" when it is created.

#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/engine/template.h"

namespace sr {

struct AssetReferences {
  std::shared_ptr<Template> dropHealth;    // health pickup a killed enemy may drop
  std::shared_ptr<Template> dropAmmo;      // ammunition pickup a killed enemy may drop
  std::shared_ptr<Template> dropGoldbar;   // gold-bar money pickup a killed enemy may drop
  std::shared_ptr<Template> dropCurrency;  // currency pickup a killed enemy may drop
  std::shared_ptr<const AudioClip> doorOpenClip;  // played by a door without a sound of its own
  std::shared_ptr<const AudioClip> headshot;      // played on every headshot
  std::shared_ptr<const AudioClip> doorLocked;    // played by nothing
};

}  // namespace sr
