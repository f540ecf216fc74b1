#pragma once
// Shared set-up for the UI tests: a headless engine whose frames begin the input (data/input.yaml
// with a scripted source), a UI system over that input, a scene built from YAML given in the
// test, and a probe whose operations record what the widgets call.

#include "platform/engine/registry.h"
#include "platform/input/input.h"
#include "platform/input/input_map.h"
#include "platform/input/scripted_input_source.h"
#include "platform/ui/click_widget.h"
#include "platform/ui/pointer_handlers.h"
#include "platform/ui/ui_system.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace sr::ui {

inline void PrintTo(const Rect& rect, std::ostream* out) {
  *out << "(" << rect.min.x << ", " << rect.min.y << ")-(" << rect.max.x << ", " << rect.max.y << ")";
}

// Records the operations designer events and listeners call on it.
class UiProbe : public Component {
 public:
  std::vector<std::string> calls;
  std::vector<bool> flags;
  std::vector<float> values;
  std::vector<int> indices;

  void Play() { calls.push_back("Play"); }
  void Back() { calls.push_back("Back"); }
  void Flag(bool on) { flags.push_back(on); }
  void Value(float value) { values.push_back(value); }
  void Index(int index) { indices.push_back(index); }
};

// Journals the pointer events its object receives: "down", "up", "click", "drag".
class PointerProbe : public Component,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler {
 public:
  std::vector<std::string> events;
  void OnPointerDown(const PointerEvent&) override { events.push_back("down"); }
  void OnPointerUp(const PointerEvent&) override { events.push_back("up"); }
  void OnPointerClick(const PointerEvent&) override { events.push_back("click"); }
};

// Begins the input's frame at the engine's frame start, before the UI system reads it.
class InputFrameSystem : public EngineSystem {
 public:
  explicit InputFrameSystem(input::Input& input) : input_(input) {}
  void BeginFrame(Engine& engine) override { input_.BeginFrame(engine.time().unscaledDeltaTime); }

 private:
  input::Input& input_;
};

class UiTest : public ::testing::Test {
 protected:
  UiTest() : test(std::map<std::string, std::string>{{"build.yaml", "scenes: [Ui]"}}) {
    input::InputMapLoad load = input::LoadInputMap(testing::SourceDir() / "data/input.yaml");
    EXPECT_TRUE(load.ok());
    input.SetMap(std::move(load.map));
    input.AddSource(script);
    test->AddSystem<InputFrameSystem>(input);
    ui = &test->AddSystem<UiSystem>(test.engine(), &input);
  }

  // Loads a scene whose `objects:` list is `objects` (YAML, indented by two spaces).
  void Load(const std::string& objects) {
    test.AddData("scenes/Ui.yaml", "objects:\n" + objects);
    ASSERT_TRUE(test.LoadScene("Ui")) << test.logs().Lines().size() << " log lines";
  }

  GameObject& Object(const std::string& path) {
    GameObject* object = test.Find(path);
    EXPECT_NE(object, nullptr) << path;
    return *object;
  }
  template <class T>
  T& Get(const std::string& path) {
    T* component = Object(path).GetComponent<T>();
    EXPECT_NE(component, nullptr) << path;
    return *component;
  }
  UiProbe& probe() { return Get<UiProbe>("Probe"); }

  WidgetClick Click(const std::string& path) { return ClickWidget(test.engine(), path); }
  GameObject* ClickAt(glm::vec2 position) {
    ui->PointerDown(7, position);
    return ui->PointerUp(7, position);
  }

  // Members in this order: the engine (and its UI system) goes first, the input after it.
  input::ScriptedInputSource script;
  input::Input input;
  testing::TestEngine test;
  UiSystem* ui = nullptr;
};

}  // namespace sr::ui
