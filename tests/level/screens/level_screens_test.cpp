// The level flow's screens as the GL renderer draws them at 1280 × 720: the main menu's grid
// after a first clear, the briefing, the level-clear screen and the game-over screen. Each
// picture is also written to screens/ in the build folder, to be looked at.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "level/level_manager.h"
#include "platform/desktop/gl_fixture.h"
#include "platform/desktop/gl_renderer.h"
#include "platform/desktop/screenshot.h"
#include "platform/engine/scene_manager.h"
#include "platform/fps/damage_handler.h"
#include "platform/fps/global_pause.h"
#include "platform/fps/player_event_hub.h"
#include "platform/input/input_map.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/ui/click_widget.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/ui_system.h"
#include "support/test_engine.h"

namespace sr::testing {
namespace {

class LevelScreens : public ::testing::Test {
 protected:
  ~LevelScreens() override { Screen::SetSize(1280, 720); }

  void SetUp() override {
    std::string error;
    window = OpenTestWindow(size, error);
    if (!window) GTEST_SKIP() << "no OpenGL context: " << error;
    size = window->drawableSize();
    Screen::SetSize(size.x, size.y);
    auto& inputs = test->AddSystem<input::InputSystem>(input::LoadInputMap(SourceDir() / "data/input.yaml").map);
    ui = &test->AddSystem<ui::UiSystem>(test.engine(), &inputs.input());
    ui->SetScreenSize(size);
    test->AddSystem<PhysicsSystem>();
    GlRendererOptions options;
    options.textureFolder = SourceDir() / "assets/textures";
    std::unique_ptr<GlRenderer> renderer = GlRenderer::Create(options, error);
    ASSERT_TRUE(renderer) << error;
    gl = renderer.get();
    gl->SetUi(ui);
    test->AddSystem<RenderSystem>(std::move(renderer));
  }

  // The last frame's picture, also written as screens/NAME.png.
  PngImage Shot(const std::string& name) {
    PngImage picture = gl->ReadPixels(size);
    // The build folder's screens/ (CTest names the build folder); run by hand, a temporary one.
    const char* binary = std::getenv("SR_BINARY_DIR");
    const std::filesystem::path folder =
        (binary ? std::filesystem::path(binary) : std::filesystem::temp_directory_path() / "stormreach") / "screens";
    std::filesystem::create_directories(folder);
    EXPECT_EQ(WriteScreenshot(folder / (name + ".png"), picture), "");
    return picture;
  }
  // The colour at the centre of a widget, from the picture's top-left.
  glm::vec3 ColourAt(const PngImage& picture, const std::string& path, glm::vec2 offset = {0, 0}) {
    GameObject* object = test.Find(path);
    EXPECT_TRUE(object) << path;
    if (!object) return glm::vec3(-1);
    const ui::Rect rect = ui::ScreenRectOf(*object);
    const glm::vec2 centre = (rect.min + rect.max) * 0.5f + offset;
    return PixelAt(picture, static_cast<int>(centre.x), size.y - 1 - static_cast<int>(centre.y));
  }
  void PlayHarbor() {
    ASSERT_TRUE(test.LoadScene("MainMenu"));
    test.Step(2);
    GameManager::Instance()->tutFinished = true;  // a returning player (after the menu's load): no tutorial
    ASSERT_TRUE(ui::ClickWidget(test.engine(), "Menu/Panels/Campaign/Grid/Level1").clicked);
    test.Step(2);
    ASSERT_TRUE(ui::ClickWidget(test.engine(), "Briefing/Card/Play").clicked);
    for (int i = 0; i < 10 && test->scenes().activeSceneName() != "Level1"; ++i) test.Step();
    test.Step(30);
  }

  glm::ivec2 size{1280, 720};
  std::unique_ptr<Window> window;  // outlives the engine, whose renderer needs its context
  TestEngine test;
  ui::UiSystem* ui = nullptr;
  GlRenderer* gl = nullptr;
};

float Brightness(glm::vec3 c) { return (c.r + c.g + c.b) / 3.0f; }

TEST_F(LevelScreens, TheMainMenuGridAfterTheFirstClear) {
  ASSERT_TRUE(test.LoadScene("MainMenu"));
  GameManager& gm = *GameManager::Instance();
  auto harbor = gm.GetLevel("Harbor");
  harbor->status = Status::Cleared;
  harbor->levelReward = std::make_shared<LevelReward>(LevelReward{83.25f, 8, 6, 340});
  gm.GetLevel("Warehouse")->status = Status::Unlocked;
  gm.score = 340;
  test.Step(3);
  const PngImage picture = Shot("main_menu_grid");
  // An open level shows its picture; a locked one is darkened under its padlock.
  const float open = Brightness(ColourAt(picture, "Menu/Panels/Campaign/Grid/Level2/Picture", {-60, 0}));
  const float locked = Brightness(ColourAt(picture, "Menu/Panels/Campaign/Grid/Level3/Picture", {-60, 0}));
  EXPECT_GT(open, locked + 0.05f);
  // Six headshots of eight kills: the skull bar is lit three quarters of the way.
  // The brightest red around the first skull (lit) and the last (unlit).
  auto skull = [&](float x) {
    float best = 0;
    for (int dx = -5; dx <= 5; ++dx) {
      for (int dy = -5; dy <= 5; ++dy) best = std::max(best, ColourAt(picture, "Menu/Panels/Campaign/Grid/Level1/Skulls", {x + dx, float(dy)}).r);
    }
    return best;
  };
  EXPECT_GT(skull(-33.6f), 0.8f) << "the first skull is lit in gold";
  EXPECT_LT(skull(33.6f), 0.5f) << "the last one is not";
}

TEST_F(LevelScreens, TheBriefingBeforeALevel) {
  ASSERT_TRUE(test.LoadScene("MainMenu"));
  test.Step(2);
  ASSERT_TRUE(ui::ClickWidget(test.engine(), "Menu/Panels/Campaign/Grid/Level1").clicked);
  test.Step(3);
  const PngImage picture = Shot("briefing");
  EXPECT_NEAR(ColourAt(picture, "Briefing/Card/Play", {-100, 0}).r, 0.96f, 0.06f);
}

TEST_F(LevelScreens, TheLevelClearScreen) {
  PlayHarbor();
  LevelManager& level = *LevelManager::Instance();
  level.score = 340;
  level.headshots = 6;
  level.enemyKilled = 8;
  level.time = 83.25f;
  level.ClearLevel(0);
  test.Step(22);
  const PngImage picture = Shot("level_clear");
  const glm::vec3 next = ColourAt(picture, "LevelClear/Panel/Buttons/Next", {-70, 0});
  EXPECT_NEAR(next.r, 0.96f, 0.06f) << "the next-level control in the accent colour";
  EXPECT_NEAR(next.g, 0.64f, 0.06f);
  EXPECT_LT(Brightness(ColourAt(picture, "LevelClear/Panel/Stats", {0, -120})), 0.2f) << "the dark panel";
}

TEST_F(LevelScreens, TheGameOverScreen) {
  PlayHarbor();
  fps::PlayerEventHub::Local()->GetComponent<fps::DamageHandler>()->Damage(1000.0f);
  test.RunFor(3.2f);
  ASSERT_TRUE(test.Find("GameOver"));
  const PngImage picture = Shot("game_over");
  const glm::vec3 bar = ColourAt(picture, "GameOver/Panel/TopBar");
  EXPECT_GT(bar.r, 0.7f);
  EXPECT_LT(bar.g, 0.35f) << "the red of a failed mission";
  const glm::vec3 restart = ColourAt(picture, "GameOver/Panel/Buttons/Restart", {-80, 0});
  EXPECT_NEAR(restart.r, 0.96f, 0.06f);
}

}  // namespace
}  // namespace sr::testing
