/*
 * Checks how a map from action ids to key names is laid over the designed input map. Rebind edits
 * that binding map in place and returns a message, ApplyBindings turns it into a new InputMap, and
 * KeyboardHints words whichever map it is given. The tests chain them in that order and read the
 * keys back from the resulting map. The designed map is const, so it serves throughout as the
 * untouched reference for the default keys.
 */
#include "player/key_bindings.h"
#include "support/test_paths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sr::player {
namespace {

using input::Key;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class KeyBindingsTest : public ::testing::Test {
 protected:
  const input::InputMap designed = input::LoadInputMap(testing::SourceDir() / "data/input.yaml").map;
  // The id must name a bindable action, because the lookup result is dereferenced directly; the
  // one test that passes an unknown id asks FindBindableAction first.
  std::vector<Key> Desktop(const input::InputMap& map, std::string_view id) { return DesktopKeys(map, *FindBindableAction(id)); }
  std::vector<Key> Pad(const input::InputMap& map, std::string_view id) { return PadKeys(map, *FindBindableAction(id)); }
};

TEST_F(KeyBindingsTest, ABoundActionHasOnlyItsNewKeyAndKeepsItsPadButton) {
  EXPECT_THAT(Desktop(designed, "Jump"), ElementsAre(Key::Space));
  EXPECT_THAT(Desktop(designed, "MoveForward"), ElementsAre(Key::W, Key::UpArrow));
  const input::InputMap map = ApplyBindings(designed, {{"Jump", "F"}, {"MoveForward", "I"}, {"Zoom", "Mouse3"}});
  // A button keeps its desktop and pad keys in one list, so binding Jump to F has to replace Space
  // and leave PadA in place.
  EXPECT_THAT(map.FindButton("Jump")->keys, ElementsAre(Key::F, Key::PadA));
  EXPECT_THAT(Desktop(map, "MoveForward"), ElementsAre(Key::I)) << "the arrow alternate goes too";
  EXPECT_THAT(Pad(map, "MoveForward"), ElementsAre(Key::PadDpadUp));
  // The zoom is read in two places; both follow.
  EXPECT_THAT(map.FindButton("Fire2")->keys, ElementsAre(Key::Mouse3, Key::PadTriggerLeft));
  // The index picks the axis's second binding, so this expectation depends on the order of the
  // bindings in data/input.yaml.
  EXPECT_EQ(map.FindAxis("LeftTrigger")->bindings[1].positive, std::vector<Key>{Key::Mouse3});
  EXPECT_THAT(Pad(map, "Zoom"), ElementsAre(Key::PadTriggerLeft));
  // Everything else stays as designed, in the same order (ids found before stay valid).
  ASSERT_EQ(map.buttons.size(), designed.buttons.size());
  for (std::size_t i = 0; i < map.buttons.size(); ++i) EXPECT_EQ(map.buttons[i].name, designed.buttons[i].name);
  EXPECT_EQ(map.FindButton("Reload")->keys, designed.FindButton("Reload")->keys);
}

TEST_F(KeyBindingsTest, RebindingSwapsAKeyAnotherActionHasAndRefusesMenuKeys) {
  KeyBindingMap bindings;
  // Reload holds R by design, so it receives Space, the key Jump gives up, and neither action ends
  // without a key.
  RebindResult r = Rebind(designed, bindings, "Jump", Key::R);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(r.message, "Jump is now R. Reload moved to Space.");
  const input::InputMap map = ApplyBindings(designed, bindings);
  EXPECT_THAT(Desktop(map, "Jump"), ElementsAre(Key::R));
  EXPECT_THAT(Desktop(map, "Reload"), ElementsAre(Key::Space));

  // A key one of several alternates: the other action keeps one key, never none.
  r = Rebind(designed, bindings, "Fire", Key::C);
  EXPECT_TRUE(r.changed);
  const input::InputMap swapped = ApplyBindings(designed, bindings);
  EXPECT_THAT(Desktop(swapped, "Fire"), ElementsAre(Key::C));
  // Crouch gives up C and ends with Mouse0 alone: the swap writes a binding for it, and a binding
  // replaces the designed alternates as well.
  EXPECT_THAT(Desktop(swapped, "Crouch"), ElementsAre(Key::Mouse0));

  // Taken after the two swaps, so the last comparison shows that refused calls leave earlier
  // bindings intact, not just that an empty map stays empty.
  const KeyBindingMap before = bindings;
  for (Key menuKey : {Key::Escape, Key::Tab, Key::F1, Key::Return}) {
    SCOPED_TRACE(input::KeyName(menuKey));
    r = Rebind(designed, bindings, "Run", menuKey);
    EXPECT_FALSE(r.changed);
    EXPECT_THAT(r.message, HasSubstr("kept for the menus"));
  }
  // Pad buttons are refused as well, since a binding replaces desktop keys only.
  EXPECT_FALSE(Rebind(designed, bindings, "Run", Key::PadX).changed);
  EXPECT_FALSE(Rebind(designed, bindings, "Jump", Key::R).changed) << "already its key";
  EXPECT_EQ(bindings, before);
}

TEST_F(KeyBindingsTest, TheHintLineNamesTheKeysInForce) {
  EXPECT_EQ(KeyboardHints(designed),
            "[WASD] move  [Shift] run  [Space] jump  [Ctrl] crouch  [LMB] fire  [RMB] zoom  [R] reload  [E] use  "
            "[1/2] weapon  [Q] slow-mo  [Tab] controls  [Esc] pause");
  // With D replaced by the right arrow the move keys no longer spell WASD, so the hint lists them
  // one by one. Mouse buttons count from zero in Key but from one in the text, hence Mouse3 reads
  // "Mouse 4".
  const std::string bound = KeyboardHints(ApplyBindings(designed, {{"MoveRight", "RightArrow"}, {"Jump", "Mouse3"}}));
  EXPECT_THAT(bound, HasSubstr("[W/A/S/Right] move"));
  EXPECT_THAT(bound, HasSubstr("[Mouse 4] jump"));
}

// Hand-edited entries that cannot apply are reported by field; their actions keep the designed
// keys and the good entries still apply.
TEST_F(KeyBindingsTest, BadEntriesAreReportedAndLeaveTheirDefaults) {
  struct Case {
    const char* action;
    const char* key;
    const char* why;
  };
  for (const Case& c : {Case{"Jump", "Spacebar", "\"Spacebar\" is not a key"}, Case{"Jump", "Escape", "cannot be bound"},
                        Case{"Jump", "PadY", "cannot be bound"}, Case{"Jetpack", "J", "no such action"},
                        Case{"Run", "R", "already bound"}}) {
    SCOPED_TRACE(c.key);
    // "Reload": "R" sorts after "Jump" and before "Run": the first to take a key keeps it.
    const KeyBindingMap bindings{{c.action, c.key}, {"Reload", "R"}, {"Interact", "G"}};
    std::vector<std::string> errors;
    const input::InputMap map = ApplyBindings(designed, bindings, &errors);
    // One error exactly: the bad entry is reported once and the good Reload and Interact entries
    // add none.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr(std::string("keyBindings.") + c.action + ": " ));
    EXPECT_THAT(errors[0], HasSubstr(c.why));
    EXPECT_THAT(Desktop(map, "Interact"), ElementsAre(Key::G));
    // "Jetpack" is no action, so it has no keys to compare and must not reach Desktop.
    if (FindBindableAction(c.action)) {
      EXPECT_EQ(Desktop(map, c.action), Desktop(designed, c.action)) << "the action keeps its designed keys";
    }
  }
}

}  // namespace
}  // namespace sr::player
