// Feeds arbitrary text to the scene loader: as a scene, and (after a "\n---T\n" line) as a
// template the scene may use. Whatever the text, loading must end in objects or in errors.

#include "platform/engine/designer_event.h"
#include "platform/engine/engine.h"
#include "platform/engine/layers.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_manager.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace sr {
namespace {

enum class Shade { Light, Dark };

struct Stats {
  int hits = 0;
  float weight = 1;
  std::vector<std::string> notes;
};

// Gives the fuzzed text a component with fields of many shapes to fill: numbers, text, vectors, an
// enum, a mask, a list, an optional, references, a shared record and an event. Whatever is
// registered below under a name can be set from a scene or template.
class Knob : public Component {
 public:
  float turn = 0;
  int clicks = 0;
  bool lit = false;
  std::string label;
  glm::vec3 offset{0};
  glm::quat tilt{1, 0, 0, 0};
  Shade shade = Shade::Light;
  LayerMask mask;
  std::vector<float> steps;
  std::optional<int> limit;
  Ref<GameObject> target;
  Ref<Knob> partner;
  std::shared_ptr<Stats> stats;
  DesignerEvent onTurn;
  // Harmless work for onTurn to call when the text binds it to this operation.
  void Turn() { ++clicks; }
};

SR_ENUM(Shade, {"Light", 0}, {"Dark", 1});
SR_RECORD(Stats) { type.Field("hits", &Stats::hits).Field("weight", &Stats::weight).Field("notes", &Stats::notes); }
SR_COMPONENT(Knob, Component) {
  type.Field("turn", &Knob::turn)
      .Field("clicks", &Knob::clicks)
      .Field("lit", &Knob::lit)
      .Field("label", &Knob::label)
      .Field("offset", &Knob::offset)
      .Field("tilt", &Knob::tilt)
      .Field("shade", &Knob::shade)
      .Field("mask", &Knob::mask)
      .Field("steps", &Knob::steps)
      .Field("limit", &Knob::limit)
      .Field("target", &Knob::target)
      .Field("partner", &Knob::partner)
      .Field("stats", &Knob::stats)
      .Field("onTurn", &Knob::onTurn)
      .Operation("Turn", &Knob::Turn);
}

}  // namespace
}  // namespace sr

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A static initialiser runs once per process, so the console is muted on the first input and
  // later inputs skip it.
  static const bool quiet = (sr::log::MuteConsole(), true);
  (void)quiet;
  std::string text(reinterpret_cast<const char*>(data), size);
  // Without a split line the template is still present, holding just a name.
  std::string templateText = "name: T\n";
  if (auto split = text.find("\n---T\n"); split != std::string::npos) {
    // The separator is 6 characters long. The tail is copied before the resize below cuts it off
    // the scene.
    templateText = text.substr(split + 6);
    text.resize(split);
  }
  sr::EngineOptions options;
  options.persistentDir = "/tmp/stormreach-fuzz";
  options.gameDataDir = "/nonexistent";
  // Each input gets its own engine, so no objects carry over into the next.
  sr::Engine engine(options);
  engine.resources().AddDataText("build.yaml", "scenes: [F]\n");
  engine.resources().AddDataText("scenes/F.yaml", text);
  engine.resources().AddDataText("templates/T.yaml", templateText);
  if (engine.scenes().LoadSceneNow("F")) {
    engine.RunFrames(2);
    // Invokes whatever calls the text bound, after two frames have run.
    for (auto* knob : engine.FindObjectsOfType<sr::Knob>()) knob->onTurn.Invoke();
  }
  return 0;
}
