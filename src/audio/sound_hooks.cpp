/*
 * Installs the playSound hook, which loads a clip by name and plays it on a source found by
 * SourceFor.
 */
#include "audio/sound_hooks.h"

#include <memory>
#include <set>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/transform.h"
#include "platform/fps/framework_hooks.h"

namespace sr {
namespace {

// Walks from the object up to the root and takes the first source met. One added here stays on the
// object, so the next sound finds it at the first step.
AudioSource* SourceFor(GameObject& object) {
  for (Transform* at = &object.transform(); at; at = at->parent()) {
    if (AudioSource* source = at->gameObject().GetComponent<AudioSource>()) return source;
  }
  return object.AddComponent<AudioSource>([](AudioSource& s) {
    s.set_playOnAwake(false);
    s.set_spatialBlend(0.0f);
  });
}

}  // namespace

void ConnectSoundHooks(Engine& engine) {
  // Shared with the callback, which lives on after this function returns and needs the set on each
  // call.
  auto missing = std::make_shared<std::set<std::string>>();
  fps::FrameworkHooks::Of(engine).playSound = [&engine, missing](GameObject& object, const std::string& name,
                                                                 float pitch) {
    if (name.empty() || missing->count(name)) return;
    std::shared_ptr<AudioClip> clip = engine.resources().Load<AudioClip>(name);
    if (!clip) {
      // Remembering the name spares a new load attempt each time the same sound is asked for.
      missing->insert(name);
      return;
    }
    AudioSource* source = SourceFor(object);
    if (!source) return;
    // The pitch belongs to the source, not to the one shot, so it stays set afterwards.
    source->set_pitch(pitch);
    source->PlayOneShot(std::move(clip));
  };
}

}  // namespace sr
