// The pause menu's aim-assist and autofire switches.
#include "crosshair_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/toggle.h"
#include "player/in_game_menu.h"
#include "player/option_toggles.h"

namespace sr::testing {
namespace {

using player::AimAssistToggle;
using player::AutofireCheckbox;

// Builds switches on top of CrosshairTest, whose game settings, gss, both toggles read and write.
// The switches share nothing else, which is why one can show a stale lock after the other changes.
class OptionToggles : public CrosshairTest {
 protected:
  template <class T>
  ui::Toggle& Make(const char* name) {
    GameObject& widget = test->CreateObject(name);
    auto* toggle = widget.AddComponent<ui::Toggle>();
    // Added after the Toggle because the switch sets the Toggle's state as it is created: the
    // tests read isOn and interactable straight after Make, without a step.
    widget.AddComponent<T>();
    return *toggle;
  }
};

// Made while autofire was on, the aim-assist switch stays locked after autofire goes off.
TEST_F(OptionToggles, TheAimAssistSwitchStaysLockedAfterAutofireIsSwitchedOff) {
  // The options must be set before Make, since each switch takes its value and its lock from them
  // at creation.
  gss->autofire = true;
  gss->aimassist = false;
  ui::Toggle& assist = Make<AimAssistToggle>("AimAssist");
  ui::Toggle& fire = Make<AutofireCheckbox>("Autofire");
  EXPECT_FALSE(assist.interactable);
  EXPECT_TRUE(fire.interactable);
  EXPECT_TRUE(fire.isOn());
  fire.gameObject().GetComponent<AutofireCheckbox>()->SetAutoFire(false);
  EXPECT_FALSE(gss->autofire);
  EXPECT_FALSE(fire.isOn());
  EXPECT_FALSE(assist.interactable) << "not refreshed by the other switch";
}

TEST_F(OptionToggles, EachSwitchWritesItsOptionAndTheAutofireOneLocksUnderAimAssist) {
  gss->autofire = false;
  gss->aimassist = true;
  ui::Toggle& assist = Make<AimAssistToggle>("AimAssist");
  ui::Toggle& fire = Make<AutofireCheckbox>("Autofire");
  EXPECT_TRUE(assist.interactable);
  EXPECT_TRUE(assist.isOn());
  EXPECT_FALSE(fire.interactable);
  assist.gameObject().GetComponent<AimAssistToggle>()->SetAimAssist(false);
  EXPECT_FALSE(gss->aimassist);
  EXPECT_FALSE(fire.interactable) << "refreshed only by its own change";
  // aimassist is false by now, so the refresh that comes with this switch's own change unlocks it.
  fire.gameObject().GetComponent<AutofireCheckbox>()->SetAutoFire(true);
  EXPECT_TRUE(fire.interactable);
  EXPECT_TRUE(gss->autofire);
}

// The switch in the pause menu hides the fire buttons while autofire is on.
TEST_F(OptionToggles, TheAutofireSwitchRecoloursTheMenusFireButtons) {
  gss->autofire = false;
  gss->aimassist = false;
  GameObject& menu = test->CreateObject("Menu");
  auto* fireButton = test->CreateObject("Fire").AddComponent<ui::Image>();
  menu.AddComponent<player::InGameMenu>([&](player::InGameMenu& m) { m.button = {Ref<ui::Image>(fireButton)}; });
  // Parenting the widget to the menu object is the only link between the checkbox and the
  // InGameMenu. The fire image lies outside that hierarchy and is reached through the menu's
  // button list.
  GameObject& widget = test->CreateObject("Autofire", &menu.transform());
  widget.AddComponent<ui::Toggle>();
  auto* checkbox = widget.AddComponent<AutofireCheckbox>();
  checkbox->SetAutoFire(true);
  EXPECT_EQ(fireButton->color.a, 0);
  checkbox->SetAutoFire(false);
  EXPECT_GT(fireButton->color.a, 0);
}

}  // namespace
}  // namespace sr::testing
