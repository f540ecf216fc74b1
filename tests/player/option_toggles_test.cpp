// The pause menu's aim-assist and autofire switches.
#include "crosshair_fixture.h"
#include "platform/ui/toggle.h"
#include "player/option_toggles.h"

namespace sr::testing {
namespace {

using player::AimAssistToggle;
using player::AutofireCheckbox;

class OptionToggles : public CrosshairTest {
 protected:
  template <class T>
  ui::Toggle& Make(const char* name) {
    GameObject& widget = test->CreateObject(name);
    auto* toggle = widget.AddComponent<ui::Toggle>();
    widget.AddComponent<T>();
    return *toggle;
  }
};

// Made while autofire was on, the aim-assist switch stays locked after autofire goes off.
TEST_F(OptionToggles, TheAimAssistSwitchStaysLockedAfterAutofireIsSwitchedOff) {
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
  fire.gameObject().GetComponent<AutofireCheckbox>()->SetAutoFire(true);
  EXPECT_TRUE(fire.interactable);
  EXPECT_TRUE(gss->autofire);
}

}  // namespace
}  // namespace sr::testing
