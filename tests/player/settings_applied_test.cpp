#include "ai/npc_controller.h"
#include "audio/radio_sound_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json.h"
#include "platform/fps/global_pause.h"
#include "platform/physics/physics_system.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/ui/click_widget.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "player/controls_list.h"
#include "player/controls_overlay.h"
#include "player/growl_captions.h"
#include "player/in_game_menu.h"
#include "player/key_bindings.h"
#include "player/player_settings.h"
#include "player/settings_menu.h"
#include "player_fixture.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

namespace sr::testing {
namespace {

using input::Key;
using ::testing::HasSubstr;

int ActionIndex(std::string_view id) {
  const auto actions = player::BindableActions();
  for (int i = 0; i < static_cast<int>(actions.size()); ++i) {
    if (actions[i].id == id) return i;
  }
  return -1;
}

// The first campaign level with the player's settings read from `settings` (JSON, or none) the
// way the game reads them at start.
class LevelSettings : public PlayerTest {
 protected:
  void Start(const char* settings = nullptr) {
    test->AddSystem<PhysicsSystem>();
    audio = &test->AddSystem<AudioSystem>();
    render = &test->AddSystem<RenderSystem>();
    file = test.persistentDir() / player::PlayerSettings::kFileName;
    if (settings) std::ofstream(file) << settings;
    player::SettingsMenu::EnsureLoaded(test.engine());
    gm->tutFinished = true;  // a returning player: Harbor's tutorial does not pause it
    ASSERT_TRUE(test.LoadScene("Level1"));
    test.Step(5);
    hud = test->FindObjectOfType<player::InGameMenu>();
    ASSERT_TRUE(hud);
  }
  void Press(Key key) {
    script.Next().KeyDown(key);
    test.Step();
    script.Next().KeyUp(key);
    test.Step();
  }
  bool PressedThisFrame(Key key, std::string_view button) {
    script.Next().KeyDown(key);
    test.Step();
    const bool down = input->GetButtonDown(button);
    script.Next().KeyUp(key);
    test.Step();
    return down;
  }
  float CameraFov() { return Camera::main(test.engine())->fieldOfView; }
  std::string FileText() {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  template <class T> T* InPauseMenu(const std::string& path) {
    GameObject* o = hud->optionsMenu->transform().Find(path) ? &hud->optionsMenu->transform().Find(path)->gameObject() : nullptr;
    return o ? o->GetComponent<T>() : nullptr;
  }

  AudioSystem* audio = nullptr;
  RenderSystem* render = nullptr;
  player::InGameMenu* hud = nullptr;
  std::filesystem::path file;
};

// What settings.json holds is in force from the first frame: the camera's field of view, the
// mixer's groups, the captions, the key bindings. A bad binding is reported by file and field and
// that action keeps its key, while the good ones apply.
TEST_F(LevelSettings, TheFilesSettingsHoldFromTheStart) {
  Start(R"({"fieldOfView": 90, "subtitles": false, "masterVolume": 0.7, "musicVolume": 0.5, "effectsVolume": 0.25,
            "frameRateCap": 144, "keyBindings": {"Jump": "F", "Reload": "Spacebar"}})");
  EXPECT_FLOAT_EQ(CameraFov(), 90.0f);
  EXPECT_EQ(test->application().targetFrameRate(), 144) << "the level's game manager does not reset the cap";
  EXPECT_FLOAT_EQ(audio->volume(), 0.7f);
  EXPECT_FLOAT_EQ(audio->groupVolume(AudioGroup::Music), 0.5f);
  EXPECT_FLOAT_EQ(audio->groupVolume(AudioGroup::Effects), 0.25f);

  EXPECT_TRUE(PressedThisFrame(Key::F, "Jump")) << "the new key works";
  EXPECT_FALSE(PressedThisFrame(Key::Space, "Jump")) << "the old key stops";
  EXPECT_TRUE(PressedThisFrame(Key::R, "Reload")) << "a bad binding leaves the default";
  EXPECT_TRUE(test.logs().Contains(log::Level::Warning, "settings.json: keyBindings.Reload: \"Spacebar\" is not a key"));

  auto* radio = test->FindObjectOfType<RadioSoundManager>();
  ASSERT_TRUE(radio);
  radio->OnEnemyKill();
  test.RunFor(1.5f);
  EXPECT_EQ(radio->caption(), "") << "subtitles off: the line plays without its caption";

  player::PlayerSettings::Current().subtitles = true;
  player::SettingsMenu::Apply(test.engine());
  radio->OnEnemyKill();
  test.RunFor(1.5f);
  EXPECT_THAT(radio->caption(), HasSubstr("RADIO:"));
  player::PlayerSettings::Current().subtitles = false;
  player::SettingsMenu::Apply(test.engine());
  EXPECT_EQ(radio->caption(), "") << "switching them off hides the caption on screen";

  // The enemies' growls are captioned too, with where they come from, and only when near.
  auto* growls = test->FindObjectOfType<player::GrowlCaptions>();
  ASSERT_TRUE(growls);
  const Transform& eye = Camera::main(test.engine())->transform();
  GameObject& enemy = test->CreateObject("Growler");
  auto* npc = enemy.AddComponent<NPCController>([](NPCController& n) {
    n.growlChase = AudioClip::FromSamples("growl", 1000, 1, std::vector<std::int16_t>(500, 0));
  });
  auto growlFrom = [&](glm::vec3 local) {
    enemy.transform().set_position(eye.position() + eye.rotation() * local);
    test.RunFor(3.0f);  // the last growl and its caption are over
    npc->Run();
    test.Step();
    return growls->caption();
  };
  EXPECT_EQ(growlFrom({0, 0, 5}), "") << "subtitles are off";
  player::PlayerSettings::Current().subtitles = true;
  EXPECT_EQ(growlFrom({-6, 0, 1}), "[Snarling, coming closer, to your left]");
  EXPECT_EQ(growlFrom({0, 0, -4}), "[Snarling, coming closer, behind you]");
  EXPECT_EQ(growlFrom({0, 0, 60}), "") << "too far to caption";
}

TEST(GrowlCaptionWords, NameTheSideTheGrowlCameFrom) {
  struct Case {
    GrowlKind kind;
    glm::vec3 direction;
    const char* words;
  };
  for (const Case& c : {Case{GrowlKind::Idle, {0, 2, 5}, "[Growling, ahead]"}, Case{GrowlKind::Chase, {3, 0, 1}, "[Snarling, coming closer, to your right]"},
                        Case{GrowlKind::Death, {-1, 0, -3}, "[A dying howl, behind you]"}}) {
    EXPECT_EQ(player::GrowlCaptions::Describe(c.kind, c.direction), c.words);
  }
}

// The pause menu's panel: a change shows at once, in the paused game too, and the file is
// written once, when the menu closes. The quality preset is the save's option and changes what
// is drawn and how many impact marks stay.
TEST_F(LevelSettings, ThePauseMenuAppliesAtOnceAndWritesOnClose) {
  Start();
  ASSERT_FLOAT_EQ(CameraFov(), 65.0f);
  EXPECT_EQ(render->quality().maxLocalLights, 8) << "a level started directly draws at the shipped High";
  EXPECT_FLOAT_EQ(render->quality().renderScale, 1.0f);
  Press(Key::Escape);
  ASSERT_TRUE(hud->optionsMenu->activeSelf());
  auto* fov = InPauseMenu<ui::Slider>("Options/FieldOfView");
  auto* music = InPauseMenu<ui::Slider>("Options/MusicVolume");
  auto* quality = InPauseMenu<ui::Dropdown>("Options/Quality");
  auto* fovText = InPauseMenu<ui::Text>("Options/FieldOfViewValue");
  ASSERT_TRUE(fov && music && quality && fovText);
  EXPECT_FLOAT_EQ(fov->value(), 65.0f) << "the panel shows the settings in force";

  fov->set_value(84);
  music->set_value(0.3f);
  quality->set_value(0);
  test.Step();
  EXPECT_FLOAT_EQ(CameraFov(), 84.0f) << "at once, though the game is paused";
  EXPECT_EQ(fovText->text, "84°");
  EXPECT_FLOAT_EQ(audio->groupVolume(AudioGroup::Music), 0.3f);
  EXPECT_EQ(test->application().qualityLevel(), 0);
  EXPECT_EQ(render->quality().maxLocalLights, 2);
  EXPECT_FLOAT_EQ(render->quality().renderScale, 0.6f);
  EXPECT_FALSE(std::filesystem::exists(file)) << "nothing is written while the menu is open";

  Press(Key::Escape);
  ASSERT_FALSE(hud->optionsMenu->activeSelf());
  const std::optional<json::Value> saved = json::Parse(FileText(), nullptr);
  ASSERT_TRUE(saved);
  EXPECT_FLOAT_EQ(*saved->Find("fieldOfView")->AsFloat(), 84.0f);
  EXPECT_EQ(gm->gss->QualitSettingIdx, 0);

  // Zoom keeps its own field of view.
  script.Next().KeyDown(Key::Mouse1);
  test.RunFor(1.0f);
  EXPECT_NEAR(CameraFov(), 38.0f, 0.5f);
  script.Next().KeyUp(Key::Mouse1);
  test.RunFor(1.0f);
  EXPECT_NEAR(CameraFov(), 84.0f, 0.5f);
}

// Rebinding from the pause menu's controls list: Esc cancels the wait without resuming the game,
// the new key works at once and the old one stops, a clash is swapped with a message, and
// "Reset to defaults" brings the designed keys back.
TEST_F(LevelSettings, RebindingInThePauseMenu) {
  Start();
  Press(Key::Escape);
  ASSERT_TRUE(ui::ClickWidget(test.engine(), "LevelRig/HUD/PauseMenu/Options/ControlsButton").clicked);
  test.Step();
  auto* list = InPauseMenu<player::ControlsList>("Options/Controls");
  auto* message = InPauseMenu<ui::Text>("Options/Controls/Message");
  ASSERT_TRUE(list && message);
  ASSERT_TRUE(list->gameObject().activeInHierarchy());
  const int jump = ActionIndex("Jump");
  EXPECT_EQ(list->KeyText(jump), "Space");
  EXPECT_EQ(list->PadText(jump), "Pad A");

  ASSERT_TRUE(ui::ClickWidget(test.engine(), "LevelRig/HUD/PauseMenu/Options/Controls/Rows/Jump/Key").clicked);
  test.Step();
  ASSERT_EQ(list->rebinding(), jump);
  Press(Key::Escape);
  EXPECT_FALSE(list->rebinding());
  EXPECT_EQ(message->text, "Nothing changed.");
  EXPECT_TRUE(hud->optionsMenu->activeSelf()) << "the Esc that cancels does not resume the game";
  EXPECT_TRUE(fps::GlobalPause::IsPaused());

  list->BeginRebind(jump);
  test.Step();
  Press(Key::Tab);
  EXPECT_EQ(list->rebinding(), jump) << "a menu key is refused and the wait goes on";
  EXPECT_THAT(message->text, HasSubstr("kept for the menus"));
  Press(Key::E);
  EXPECT_EQ(message->text, "Jump is now E. Use moved to Space.");
  EXPECT_EQ(list->KeyText(jump), "E");
  ASSERT_TRUE(hud->hints);
  EXPECT_THAT(hud->hints->text, HasSubstr("[E] jump  [Ctrl] crouch")) << "the HUD's hints follow";
  EXPECT_THAT(hud->hints->text, HasSubstr("[Space] use"));
  EXPECT_TRUE(PressedThisFrame(Key::E, "Jump"));
  EXPECT_FALSE(PressedThisFrame(Key::E, "Interact"));
  EXPECT_TRUE(PressedThisFrame(Key::Space, "Interact"));

  ASSERT_TRUE(ui::ClickWidget(test.engine(), "LevelRig/HUD/PauseMenu/Options/Controls/Reset").clicked);
  test.Step();
  EXPECT_TRUE(PressedThisFrame(Key::Space, "Jump"));
  EXPECT_TRUE(PressedThisFrame(Key::E, "Interact"));
  EXPECT_TRUE(player::PlayerSettings::Current().keyBindings.empty());

  Press(Key::Escape);
  EXPECT_FALSE(list->gameObject().activeSelf()) << "Esc backs out of the list first";
  EXPECT_TRUE(hud->optionsMenu->activeSelf());
  EXPECT_THAT(FileText(), HasSubstr("\"keyBindings\": {}")) << "written as the list closed";
  Press(Key::Escape);
}

// Tab or F1 shows the controls over the game and pauses it; the same key or Esc closes it, and
// that Esc does not open the pause menu. It does not open over the pause menu.
TEST_F(LevelSettings, TabOrF1ShowsTheControlsOverTheGame) {
  Start();
  auto* overlay = test->FindObjectOfType<player::ControlsOverlay>();
  ASSERT_TRUE(overlay && overlay->panel);
  for (Key open : {Key::Tab, Key::F1}) {
    SCOPED_TRACE(input::KeyName(open));
    Press(open);
    EXPECT_TRUE(overlay->panel->activeInHierarchy());
    EXPECT_TRUE(fps::GlobalPause::IsPaused());
    Press(open == Key::Tab ? Key::Escape : Key::F1);
    EXPECT_FALSE(overlay->panel->activeInHierarchy());
    EXPECT_FALSE(fps::GlobalPause::IsPaused());
    EXPECT_FALSE(hud->optionsMenu->activeSelf());
  }
  Press(Key::Escape);
  Press(Key::Tab);
  EXPECT_FALSE(overlay->open()) << "not over the pause menu";
  EXPECT_TRUE(hud->optionsMenu->activeSelf());
}

// The main menu's Options tab holds the same panel: it shows the file's values, and a change
// is written when the player leaves the tab.
TEST_F(LevelSettings, TheMainMenuOptionsTabShowsAndSavesTheSamePanel) {
  test->AddSystem<AudioSystem>();
  file = test.persistentDir() / player::PlayerSettings::kFileName;
  std::ofstream(file) << R"({"fieldOfView": 77, "invertY": true})";
  player::SettingsMenu::EnsureLoaded(test.engine());
  ASSERT_TRUE(test.LoadScene("MainMenu"));
  test.Step(3);
  ASSERT_TRUE(ui::ClickWidget(test.engine(), "Menu/Tabs/Options").clicked);
  test.Step();
  GameObject* panel = test.Find("Menu/Panels/Options/Card/Settings");
  ASSERT_TRUE(panel && panel->activeInHierarchy());
  auto* fov = panel->transform().Find("FieldOfView")->gameObject().GetComponent<ui::Slider>();
  auto* invert = panel->transform().Find("InvertY")->gameObject().GetComponent<ui::Toggle>();
  EXPECT_FLOAT_EQ(fov->value(), 77.0f);
  EXPECT_TRUE(invert->isOn());

  invert->set_isOn(false);
  test.Step();
  EXPECT_FALSE(player::PlayerSettings::Current().invertY) << "in force at once";
  EXPECT_THAT(FileText(), HasSubstr("\"invertY\": true")) << "not written while the tab is open";
  ASSERT_TRUE(ui::ClickWidget(test.engine(), "Menu/Tabs/Campaign").clicked);
  test.Step();
  EXPECT_THAT(FileText(), HasSubstr("\"invertY\": false"));
}

}  // namespace
}  // namespace sr::testing
