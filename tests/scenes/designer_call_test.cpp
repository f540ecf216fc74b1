// A designer call reads the same wherever it is written: a button's event, a slider's value
// event and a timeline's event give the same error for the same fault.

#include "platform/engine/scene_manager.h"
#include "platform/render/timeline_asset.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <string>

namespace sr::testing {
namespace {

struct BadCall {
  const char* call;     ///< The call's keys after the object's.
  const char* message;  ///< What every reader says of it.
};

const BadCall kBadCalls[] = {
    {"component: Button, call: Fly", "Button has no operation 'Fly'"},
    {"component: Hovercraft, call: Fly", "unknown component 'Hovercraft'"},
    {"call: SetActive, arg: maybe", "SetActive needs arg: true or false"},
    {"component: Button, call: Press, colour: red", "unknown key 'colour' of a call"},
    {"call: Fly", "a call needs the component whose operation it calls"},
};

std::string FirstError(LoadContext& context) {
  return context.errors().empty() ? "(no error)" : context.errors().front().ToString();
}

TEST(DesignerCalls, EventsWidgetsAndTimelinesReportAFaultAlike) {
  TestEngine test;
  for (const BadCall& bad : kBadCalls) {
    const std::string call = std::string("{object: B, ") + bad.call + "}";
    LoadContext button(&test.engine(), "S.yaml");
    SceneManager::BuildObjects(test.engine(),
                               "objects:\n  - name: B\n    components: [{type: Button, onClick: [" + call + "]}]\n",
                               button);
    LoadContext slider(&test.engine(), "S.yaml");
    SceneManager::BuildObjects(
        test.engine(), "objects:\n  - name: B\n    components: [{type: Slider, onValueChanged: [" + call + "]}]\n",
        slider);
    LoadContext timeline(&test.engine(), "S.yaml");
    // Timelines name the object `target`, and may leave the component out (any that has the call).
    std::string event = std::string("{time: 0, target: B, ") + bad.call + "}";
    if (std::string(bad.call) == "call: Fly") event = "{time: 0, target: B, call: SetActive}";
    TimelineAsset::Parse("events:\n  - " + event + "\n", "T", timeline);

    EXPECT_NE(FirstError(button).find(bad.message), std::string::npos) << FirstError(button);
    EXPECT_NE(FirstError(slider).find(bad.message), std::string::npos) << FirstError(slider);
    if (std::string(bad.call) != "call: Fly") {
      EXPECT_NE(FirstError(timeline).find(bad.message), std::string::npos) << FirstError(timeline);
    } else {
      EXPECT_NE(FirstError(timeline).find("SetActive needs arg"), std::string::npos) << FirstError(timeline);
    }
    // The place is the same too: line and field of the call in the list.
    EXPECT_EQ(FirstError(button).substr(0, 9), "S.yaml:3:") << FirstError(button);
    EXPECT_NE(FirstError(button).find("B.Button.onClick[0]"), std::string::npos) << FirstError(button);
    EXPECT_NE(FirstError(slider).find("B.Slider.onValueChanged[0]"), std::string::npos) << FirstError(slider);
  }
}

}  // namespace
}  // namespace sr::testing
