#include "core/data_model.h"

#include "core/asset_references.h"
#include "core/global_game_setting.h"
#include "core/global_variables.h"
#include "core/item.h"
#include "core/level.h"
#include "core/level_data_asset.h"
#include "core/weapons_inventory.h"
#include "platform/engine/registry.h"

namespace sr {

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

SR_ASSET(LevelDataAsset) {
  type.Field("levels", &LevelDataAsset::levels);
  type.Field("tLevels", &LevelDataAsset::tLevels);
  type.Field("sLevels", &LevelDataAsset::sLevels);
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

SR_ASSET(WeaponsInventory) { type.Field("weaponsData", &WeaponsInventory::weaponsData); }

SR_ASSET(GlobalGameSetting) {
  type.Field("dynamicLighting", &GlobalGameSetting::dynamicLighting);
  type.Field("musicVolume", &GlobalGameSetting::musicVolume);
  type.Field("SfxVolume", &GlobalGameSetting::SfxVolume);
  type.Field("autofire", &GlobalGameSetting::autofire);
  type.Field("resolutionSettingIdx", &GlobalGameSetting::resolutionSettingIdx);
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
  type.Field("label", &Item::label);
  type.Field("id", &Item::id);
  type.Field("icon", &Item::icon);
}

bool DataModelRegistered() { return sr_registered_Level && sr_registered_LevelDataAsset; }

}  // namespace sr
