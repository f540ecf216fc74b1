#include "platform/fps/weapon_setup.h"

#include "platform/engine/data_check.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"

#include <fmt/format.h>

#include <fstream>
#include <optional>
#include <sstream>

namespace sr::fps {
namespace {

template <class T>
void Check(const DataNode& root, LoadContext& context, const char* field, const T& value, bool ok, const char* rule) {
  if (ok) return;
  LoadContext::FieldScope scope(context, field);
  const DataNode at = root[field];
  context.Error(at ? at : root, fmt::format("{} must be {}", fmt::to_string(value), rule));
}

void Validate(const WeaponSetup& s, const DataNode& root, LoadContext& context) {
  Check(root, context, "shotInterval", s.shotInterval, s.shotInterval > 0, "above 0 seconds");
  Check(root, context, "damage", s.damage, s.damage >= 0, "0 or more");
  Check(root, context, "spread", s.spread, s.spread >= 0 && s.spread <= 90, "between 0 and 90 degrees");
  Check(root, context, "pellets", s.pellets, s.pellets >= 1 && s.pellets <= WeaponSetup::kMaxPellets,
        "between 1 and 32");
  Check(root, context, "range", s.range, s.range > 0, "above 0");
  Check(root, context, "reloadDuration", s.reloadDuration, s.reloadDuration >= 0, "0 or more seconds");
  Check(root, context, "wieldDuration", s.wieldDuration, s.wieldDuration >= 0, "0 or more seconds");
  Check(root, context, "recoil", fmt::format("[{}, {}]", s.recoil.x, s.recoil.y), s.recoil.x >= 0 && s.recoil.y >= 0,
        "0 or more on both axes");
  Check(root, context, "firePitch", fmt::format("[{}, {}]", s.firePitch.x, s.firePitch.y),
        s.firePitch.x > 0 && s.firePitch.y >= s.firePitch.x, "a range above 0, low end first");
  if (const MuzzleFlashSettings* m = s.muzzleFlash.get()) {
    Check(root, context, "muzzleFlash", m->intensity, m->intensity >= 0 && m->range >= 0 && m->duration >= 0,
          "a flash with intensity, range and duration of 0 or more");
  }
}

std::shared_ptr<void> LoadWeaponFile(const std::filesystem::path& file, LoadContext& context) {
  std::string text;
  Engine* engine = context.engine();
  const bool read = engine && engine->resources().ReadDataText(
                                  file.lexically_relative(engine->resources().dataDir()).generic_string(), text);
  if (!read) {
    context.Error(0, 0, "cannot read the weapon set-up");
    return nullptr;
  }
  return WeaponSetup::Parse(text, file.stem().string(), context);
}

[[maybe_unused]] const bool registered = [] {
  Resources::RegisterLoader(typeid(WeaponSetup), "weapons", ".yaml", &LoadWeaponFile);
  DataCheck::Register("weapons", [](const std::filesystem::path& file, LoadContext& context) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    WeaponSetup::Parse(text.str(), file.stem().string(), context);
  });
  return true;
}();

}  // namespace

std::shared_ptr<WeaponSetup> WeaponSetup::Parse(const std::string& text, std::string name, LoadContext& context) {
  std::optional<DataNode> root = ParseYaml(text, context);
  if (!root) return nullptr;
  if (!root->IsMap()) {
    context.Error(*root, "expected a weapon set-up: a map of its fields");
    return nullptr;
  }
  const RecordType* type = Registry::Get().FindRecord(typeid(WeaponSetup));
  auto setup = std::make_shared<WeaponSetup>();
  const std::size_t errorsBefore = context.errors().size();
  ReadRecordFields(*type, setup.get(), *root, context, "WeaponSetup");
  context.RunFixups();
  Validate(*setup, *root, context);
  if (context.errors().size() != errorsBefore) return nullptr;
  setup->name = std::move(name);
  return setup;
}

SR_ENUM(WeaponAnimationKind, {"Custom", 0}, {"Firearm", 1}, {"Melee", 2}, {"Thrown", 3});

SR_RECORD(MuzzleFlashSettings) {
  type.Field("enabled", &MuzzleFlashSettings::enabled)
      .Field("color", &MuzzleFlashSettings::color)
      .Field("intensity", &MuzzleFlashSettings::intensity)
      .Field("range", &MuzzleFlashSettings::range)
      .Field("duration", &MuzzleFlashSettings::duration);
}

// Not an asset: set-ups live in their own folder and load through the loader above.
SR_RECORD(WeaponSetup) {
  type.Field("model", &WeaponSetup::model)
      .Field("animationKind", &WeaponSetup::animationKind)
      .Field("shotInterval", &WeaponSetup::shotInterval)
      .Field("damage", &WeaponSetup::damage)
      .Field("spread", &WeaponSetup::spread)
      .Field("pellets", &WeaponSetup::pellets)
      .Field("range", &WeaponSetup::range)
      .Field("recoil", &WeaponSetup::recoil)
      .Field("ammoBank", &WeaponSetup::ammoBank)
      .Field("reloadDuration", &WeaponSetup::reloadDuration)
      .Field("wieldDuration", &WeaponSetup::wieldDuration)
      .Field("fireSounds", &WeaponSetup::fireSounds)
      .Field("firePitch", &WeaponSetup::firePitch)
      .Field("dryFireSound", &WeaponSetup::dryFireSound)
      .Field("reloadSound", &WeaponSetup::reloadSound)
      .Field("wieldSound", &WeaponSetup::wieldSound)
      .Field("unwieldSound", &WeaponSetup::unwieldSound)
      .Field("muzzleFlash", &WeaponSetup::muzzleFlash);
}

}  // namespace sr::fps
