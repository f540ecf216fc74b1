/*
 * Registers the game's enumerations, records and assets with the designer-data loader, pairing
 * each data key with a C++ member. Two rules look at whole assets for what a single field cannot
 * show: CheckLevelLists compares levels across the three lists, and CheckCatalogue compares
 * weapons within one catalogue. Both walk the loaded objects for values and the parsed node for
 * positions, so that an error points at the text that caused it. They report through the
 * LoadContext and go on, so one run lists all the problems they find.
 */
#include "core/data_model.h"

#include "core/asset_references.h"
#include "core/global_game_setting.h"
#include "core/global_variables.h"
#include "core/item.h"
#include "core/level.h"
#include "core/level_data_asset.h"
#include "core/weapons_inventory.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_manager.h"

#include <fmt/format.h>

#include <map>

namespace sr {

// The numbers repeat those of the C++ enumerators, which are also stored in save files, so the two
// must stay equal.
SR_ENUM(Status, {"Locked", 0}, {"Unlocked", 1}, {"Cleared", 2});
SR_ENUM(Group, {"FirstChapter", 0}, {"SecondChapter", 1}, {"ThirdChapter", 2});
SR_ENUM(LevelsType, {"Levels", 0}, {"TargetLevels", 1}, {"SurvivalLevels", 2});
SR_ENUM(WeaponInvType, {"Main", 0}, {"Side", 1});

SR_RECORD(LevelReward) {
  type.Field("time", &LevelReward::time);  // seconds of real time
  type.Field("killCount", &LevelReward::killCount);
  type.Field("headshots", &LevelReward::headshots);
  type.Field("score", &LevelReward::score);
}

SR_RECORD(Level) {
  type.Field("levelname", &Level::levelname);
  type.Field("group", &Level::group);
  type.Field("status", &Level::status);
  type.Field("sceneIdx", &Level::sceneIdx).AtLeast(0);  // check-data holds it to the build list
  type.Field("levelIcon", &Level::levelIcon).NamesTexture();
  type.Field("levelReward", &Level::levelReward);
}

SR_RECORD(TargetLevel, Level) { type.Field("targets", &TargetLevel::targets); }

SR_RECORD(SurvivalLevel, Level) { type.Field("timeSurvived", &SurvivalLevel::timeSurvived); }

// The node of entry `index` of list `list`, and a field scope naming it, for rules' errors.
DataNode EntryNode(const DataNode& asset, const char* list, std::size_t index, const char* field) {
  const DataNode entry = asset[list][index];
  const DataNode value = entry[field];
  // Falls back from the field to its entry and then to the whole asset, so an error has a place
  // even when the key is absent. A level without levelReward is reported at its entry.
  return value ? value : entry ? entry : asset;
}

// check-data: the rules the game relies on across the three lists (a lookup by name takes the
// first match, so a repeated name hides a level; the selection and clear screens read every
// level's reward; a level plays the scene of its build index).
void CheckLevelLists(const LevelDataAsset& asset, const DataNode& node, LoadContext& context) {
  std::map<std::string, std::string> seen;  // name → where it was first given
  // Without an engine the build list is unknown, and -1 switches the scene range test off.
  const int scenes = context.engine() ? context.engine()->scenes().sceneCountInBuildSettings() : -1;
  // Generic because the three lists hold different level types. All three calls share `seen`,
  // which is what makes names unique across lists.
  auto checkList = [&](const char* list, const auto& levels) {
    for (std::size_t i = 0; i < levels.size(); ++i) {
      const Level* level = levels[i].get();
      // A null entry is skipped but keeps its index, so the positions in messages match the data.
      if (!level) continue;
      const std::string where = fmt::format("{}[{}]", list, i);
      {
        LoadContext::FieldScope field(context, where + ".levelname");
        // emplace leaves an existing entry alone, so `first` stays at the earliest use. If
        // levels[0] and tLevels[2] share a name, the error is placed at tLevels[2] and names
        // levels[0]; a third use also names levels[0].
        auto [first, fresh] = seen.emplace(level->levelname, where);
        if (!fresh) {
          context.Error(EntryNode(node, list, i, "levelname"),
                        fmt::format("level name '{}' is already given to {}: names are unique across the three lists",
                                    level->levelname, first->second));
        }
      }
      if (!level->levelReward) {
        LoadContext::FieldScope field(context, where + ".levelReward");
        context.Error(EntryNode(node, list, i, "levelReward"),
                      "every level needs a levelReward (an empty one is {})");
      }
      // Build indices start at 0: with 12 scenes, 11 passes and 12 is an error. Negative values
      // are left to the field's own AtLeast(0).
      if (scenes > 0 && level->sceneIdx >= scenes) {  // an empty build list is its own error
        LoadContext::FieldScope field(context, where + ".sceneIdx");
        context.Error(EntryNode(node, list, i, "sceneIdx"),
                      fmt::format("{} is outside the build list, which has {} scenes (0 to {})", level->sceneIdx,
                                  scenes, scenes - 1));
      }
    }
  };
  // The order is that of GameManager::GetLevel, so of two equal names the one reported is the one
  // a lookup would not reach.
  checkList("levels", asset.levels);
  checkList("tLevels", asset.tLevels);
  checkList("sLevels", asset.sLevels);
}

// check-data: ids are the weapons' identity in save files; the first-run grant owns id -1 and
// equips the first entry, so the starter carries it.
void CheckCatalogue(const WeaponsInventory& catalogue, const DataNode& node, LoadContext& context) {
  // Local to one call, so the main and the side catalogue may use the same ids, including -1 for
  // the starter of each.
  std::map<int, std::size_t> seen;
  for (std::size_t i = 0; i < catalogue.weaponsData.size(); ++i) {
    const Weapon* weapon = catalogue.weaponsData[i].get();
    if (!weapon) continue;
    LoadContext::FieldScope field(context, fmt::format("weaponsData[{}].id", i));
    const DataNode at = EntryNode(node, "weaponsData", i, "id");
    if (i == 0 && weapon->id != -1) {
      context.Error(at, fmt::format("the first weapon is the starter and carries id -1, not {}", weapon->id));
    }
    // Once the first weapon holds -1, a later weapon with -1 is reported here as a repeat.
    auto [first, fresh] = seen.emplace(weapon->id, i);
    if (!fresh) {
      context.Error(at, fmt::format("id {} is already weaponsData[{}]'s: ids are unique within a catalogue", weapon->id,
                                    first->second));
    }
  }
}

SR_ASSET(LevelDataAsset) {
  type.Field("levels", &LevelDataAsset::levels);
  type.Field("tLevels", &LevelDataAsset::tLevels);
  type.Field("sLevels", &LevelDataAsset::sLevels);
  // The rule belongs to the asset and not to Level, because a single level cannot see the names in
  // the other lists.
  type.DataCheckRule(&CheckLevelLists);
}

SR_RECORD(Weapon) {
  type.Field("weaponName", &Weapon::weaponName);
  type.Field("id", &Weapon::id);
  type.Field("unitBank", &Weapon::unitBank);
  type.Field("weaponInvView", &Weapon::weaponInvView);
  type.Field("accuracy", &Weapon::accuracy);
  type.Field("damage", &Weapon::damage);
  type.Field("recoil", &Weapon::recoil);
  type.Field("price", &Weapon::price).AtLeast(0);
}

SR_ASSET(WeaponsInventory) {
  type.Field("weaponsData", &WeaponsInventory::weaponsData);
  type.DataCheckRule(&CheckCatalogue);
}

SR_ASSET(GlobalGameSetting) {
  type.Field("dynamicLighting", &GlobalGameSetting::dynamicLighting);
  type.Field("musicVolume", &GlobalGameSetting::musicVolume);
  type.Field("SfxVolume", &GlobalGameSetting::SfxVolume);
  type.Field("autofire", &GlobalGameSetting::autofire);
  type.Field("resolutionSettingIdx", &GlobalGameSetting::resolutionSettingIdx);
  // The key has the member's spelling, and data must match it letter for letter.
  type.Field("QualitSettingIdx", &GlobalGameSetting::QualitSettingIdx);
  type.Field("aimassist", &GlobalGameSetting::aimassist);
  type.Field("sensitivity", &GlobalGameSetting::sensitivity);
}

SR_ASSET(GlobalVariables) {
  type.Field("killcount", &GlobalVariables::killcount);
  type.Field("doorOpened", &GlobalVariables::doorOpened);
  type.Field("haveKeycard", &GlobalVariables::haveKeycard);
}

SR_ASSET(AssetReferences) {
  type.Field("dropHealth", &AssetReferences::dropHealth);
  type.Field("dropAmmo", &AssetReferences::dropAmmo);
  type.Field("dropGoldbar", &AssetReferences::dropGoldbar);
  type.Field("dropCurrency", &AssetReferences::dropCurrency);
  type.Field("doorOpenClip", &AssetReferences::doorOpenClip);
  type.Field("headshot", &AssetReferences::headshot);
  type.Field("doorLocked", &AssetReferences::doorLocked);
}

SR_RECORD(Item) {
  // GameManager::ItemContains finds a carried item by this label or by the id.
  type.Field("label", &Item::label);
  type.Field("id", &Item::id);
  type.Field("icon", &Item::icon);
}

}  // namespace sr
