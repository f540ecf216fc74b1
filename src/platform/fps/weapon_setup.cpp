/*
 * Turns the YAML text of a weapon set-up into a WeaponSetup, or into errors in the load context.
 * Two routes registered at start-up lead to the same Parse: the resource loader, which reads
 * through the engine, and the data check, which reads the file itself and keeps just the errors.
 * Parse fills the fields from the record description at the end, then applies the one rule that
 * description does not carry.
 */
#include "platform/fps/weapon_setup.h"

#include "platform/engine/data_check.h"
#include "platform/engine/data_file.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"

#include <fmt/format.h>

#include <optional>

namespace sr::fps {
namespace {

// Reports at the field's own node, or at the root when the file leaves the field out.
template <class T>
void Check(const DataNode& root, LoadContext& context, const char* field, const T& value, bool ok, const char* rule) {
  if (ok) return;
  LoadContext::FieldScope scope(context, field);
  const DataNode at = root[field];
  context.Error(at ? at : root, fmt::format("{} must be {}", fmt::to_string(value), rule));
}

void Validate(const WeaponSetup& s, const DataNode& root, LoadContext& context) {
  // The record limits cover single values; this rule compares two. [0.9, 1.1] passes, [1.1, 0.9]
  // does not, and equal ends are allowed.
  Check(root, context, "firePitch", fmt::format("[{}, {}]", s.firePitch.x, s.firePitch.y),
        s.firePitch.x > 0 && s.firePitch.y >= s.firePitch.x, "a range above 0, low end first");
}

std::shared_ptr<void> LoadWeaponFile(const std::filesystem::path& file, LoadContext& context) {
  std::string text;
  Engine* engine = context.engine();
  std::string problem;
  // ReadDataText is given a path relative to the data folder with forward slashes, such as
  // weapons/pistol.yaml. Without an engine nothing is read and the error carries no detail.
  const bool read = engine && engine->resources().ReadDataText(
                                  file.lexically_relative(engine->resources().dataDir()).generic_string(), text, &problem);
  if (!read) {
    context.Error(0, 0, "the weapon set-up cannot be read: " + problem);
    return nullptr;
  }
  return WeaponSetup::Parse(text, file.stem().string(), context);
}

// The variable exists for its initializer, which does the registering during static
// initialization.
[[maybe_unused]] const bool registered = [] {
  Resources::RegisterLoader(typeid(WeaponSetup), "weapons", ".yaml", &LoadWeaponFile);
  DataCheck::Register("weapons", [](const std::filesystem::path& file, LoadContext& context) {
    std::string text;
    const FileRead read = ReadWholeFile(file, text);
    if (!read.ok) {
      context.Error(0, 0, "the weapon set-up cannot be read: " + read.problem);
      return;
    }
    WeaponSetup::Parse(text, file.stem().string(), context);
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
  // The context may arrive with errors from earlier work, so success is judged by whether the
  // count changed. Fix-ups and Validate run before the comparison so that their errors count as
  // well.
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
      .Field("intensity", &MuzzleFlashSettings::intensity).AtLeast(0)
      .Field("range", &MuzzleFlashSettings::range).AtLeast(0)
      .Field("duration", &MuzzleFlashSettings::duration).AtLeast(0);  // seconds of game time
}

// Not an asset: set-ups live in their own folder and load through the loader above.
SR_RECORD(WeaponSetup) {
  // name is left out because Parse sets it from its own argument, and firePitch has no limit here
  // because Validate checks it.
  type.Field("model", &WeaponSetup::model)
      .Field("animationKind", &WeaponSetup::animationKind)
      .Field("shotInterval", &WeaponSetup::shotInterval).Above(0)  // seconds of game time
      .Field("damage", &WeaponSetup::damage).AtLeast(0)
      .Field("spread", &WeaponSetup::spread).Range(0, 90)  // degrees
      .Field("pellets", &WeaponSetup::pellets).Range(1, WeaponSetup::kMaxPellets)
      .Field("range", &WeaponSetup::range).Above(0)
      .Field("recoil", &WeaponSetup::recoil).AtLeast(0)
      .Field("ammoBank", &WeaponSetup::ammoBank)
      .Field("reloadDuration", &WeaponSetup::reloadDuration).AtLeast(0)
      .Field("wieldDuration", &WeaponSetup::wieldDuration).AtLeast(0)
      .Field("fireSounds", &WeaponSetup::fireSounds)
      .Field("firePitch", &WeaponSetup::firePitch)
      .Field("dryFireSound", &WeaponSetup::dryFireSound)
      .Field("reloadSound", &WeaponSetup::reloadSound)
      .Field("wieldSound", &WeaponSetup::wieldSound)
      .Field("unwieldSound", &WeaponSetup::unwieldSound)
      .Field("muzzleFlash", &WeaponSetup::muzzleFlash);
}

}  // namespace sr::fps
