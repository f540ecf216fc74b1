#pragma once
// The game's records, designer assets and enumerations, registered with the designer-data
// loader so that data/assets/*.yaml name them by type and share them by reference:
//
//   records (inline):  Level, TargetLevel, SurvivalLevel, LevelReward, Weapon, Item
//                      (a weapon's bank is the player framework's AmmoBankType record)
//   assets (by name):  LevelDataAsset, WeaponsInventory, GlobalGameSetting, GlobalVariables,
//                      AssetReferences
//   enumerations:      Status, Group, LevelsType, WeaponInvType (by value name or number)
//
// A level's `type` is not a designer key ("type" names the record kind in data): each kind
// sets it, Level to Levels, TargetLevel to TargetLevels, SurvivalLevel to SurvivalLevels.
// `index` is not designer data either; the level selection writes it.
