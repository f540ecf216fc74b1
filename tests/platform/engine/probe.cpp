/*
 * Holds the one journal that the probes append to, and registers the two test components and the
 * enum under the names by which data refers to them, with limits on some fields.
 */
#include "probe.h"

#include "platform/engine/registry.h"

namespace sr::testing {

std::vector<std::string>& Journal() {
  // Lives until the program ends, so entries carry over between tests unless someone clears them.
  static std::vector<std::string> journal;
  return journal;
}

SR_COMPONENT(Probe, Component) {
  type.Field("label", &Probe::label);
  type.Operation("Ping", &Probe::Ping);
  type.Message("Damage", &Probe::OnDamage);
}

// A layer these tests name for themselves, as a game module names its own.
const LayerName kProbesLayer{25, "Probes"};

SR_ENUM(Mood, {"Calm", 0}, {"Alert", 1}, {"Hostile", 2});

SR_COMPONENT(Tuning, Component) {
  type.Field("speed", &Tuning::speed).AtLeast(0)
      .Field("count", &Tuning::count).Range(0, 100).Lenient()
      .Field("armed", &Tuning::armed)
      .Field("title", &Tuning::title)
      .Field("offset", &Tuning::offset)
      .Field("mood", &Tuning::mood)
      .Field("mask", &Tuning::mask)
      .Field("waves", &Tuning::waves).AtLeast(1)
      .Field("target", &Tuning::target)
      .Field("probe", &Tuning::probe)
      .Field("onUse", &Tuning::onUse);
}

}  // namespace sr::testing
