// The GL renderer draws what the frame holds: the look-around scene's sky, ground and HUD at two
// screen sizes, the colour rules (unlit colour, fog, local lights and the dynamic-lighting
// switch) and marks drawn on surfaces, on small scenes of their own.

#include "gl_fixture.h"

#include "platform/desktop/gl_renderer.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/ui/ui_system.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace sr {
namespace {

using testing::PixelAt;

struct RenderRig {
  std::unique_ptr<Window> window;
  testing::TestEngine test;
  ui::UiSystem* ui = nullptr;
  RenderSystem* render = nullptr;
  GlRenderer* gl = nullptr;
  glm::ivec2 size;

  std::filesystem::path textureFolder = testing::SourceDir() / "assets/textures";

  RenderRig(glm::ivec2 screen, std::map<std::string, std::string> files) : test(std::move(files)), size(screen) {}

  // False (and the test skips) without a GL context.
  bool Open(std::string& error) {
    window = testing::OpenTestWindow(size, error);
    if (!window) return false;
    size = window->drawableSize();
    Screen::SetSize(size.x, size.y);
    ui = &test->AddSystem<ui::UiSystem>(test.engine());
    ui->SetScreenSize(size);
    GlRendererOptions options;
    options.textureFolder = textureFolder;
    std::unique_ptr<GlRenderer> renderer = GlRenderer::Create(options, error);
    EXPECT_NE(renderer, nullptr) << error;
    if (!renderer) return false;
    gl = renderer.get();
    gl->SetUi(ui);
    render = &test->AddSystem<RenderSystem>(std::move(renderer));
    return true;
  }
  PngImage Picture() { return gl->ReadPixels(size); }
  // The colour `picture` shows where `camera` sees the world point (screen y runs up, rows down).
  glm::vec3 PixelOf(const PngImage& picture, const Camera& camera, glm::vec3 world) const {
    const glm::vec3 screen = camera.WorldToScreenPoint(world);
    return PixelAt(picture, static_cast<int>(screen.x), size.y - 1 - static_cast<int>(screen.y));
  }
  ~RenderRig() { Screen::SetSize(1280, 720); }
};

// Screenshots are refused above this size; a failed query (0) would refuse them all.
TEST(GlLimits, TheLargestPictureIsAtLeastWhatOpenGl33Promises) {
  RenderRig rig({64, 64}, {});
  std::string error;
  if (!rig.Open(error)) GTEST_SKIP() << "no OpenGL context: " << error;
  EXPECT_GE(rig.gl->MaxImageSize(), 1024);
}

class LookAroundRender : public ::testing::TestWithParam<glm::ivec2> {};

TEST_P(LookAroundRender, ShowsSkyGroundAndHudText) {
  RenderRig rig(GetParam(), {});
  std::string error;
  if (!rig.Open(error)) GTEST_SKIP() << "no OpenGL context: " << error;
  ASSERT_TRUE(rig.test.LoadScene("LookAround"));
  rig.test.Step(3);
  const PngImage picture = rig.Picture();
  const glm::ivec2 size = rig.size;
  ASSERT_EQ(picture.width, size.x);

  // The sky: a pixel well above the walls shows the gradient's colour for its direction.
  const Camera* camera = Camera::main(rig.test.engine());
  ASSERT_NE(camera, nullptr);
  const Environment environment = RenderSettings::Active(rig.test.engine());
  const glm::ivec2 skyPixel(size.x / 2, size.y / 6);
  const Ray skyRay = camera->ScreenPointToRay(glm::vec3(skyPixel.x + 0.5f, size.y - skyPixel.y - 0.5f, 0.0f));
  ASSERT_GT(skyRay.direction.y, 0.0f);
  const glm::vec3 expectedSky(environment.SkyColorAt(skyRay.direction));
  const glm::vec3 sky = PixelAt(picture, skyPixel.x, skyPixel.y);
  EXPECT_NEAR(sky.r, expectedSky.r, 0.02f);
  EXPECT_NEAR(sky.g, expectedSky.g, 0.02f);
  EXPECT_NEAR(sky.b, expectedSky.b, 0.02f);

  // Below the horizon, near the camera: the grass, green above red and blue, far from the sky.
  glm::vec3 ground(0.0f);
  for (int x = size.x / 2 - 20; x < size.x / 2 + 20; ++x) ground += PixelAt(picture, x, size.y * 7 / 8);
  ground /= 40.0f;
  EXPECT_GT(ground.g, ground.r + 0.02f);
  EXPECT_GT(ground.g, ground.b + 0.05f);
  EXPECT_GT(glm::length(ground - expectedSky), 0.3f);

  // The title's text: white pixels inside its rectangle, none in the sky beside it.
  const ui::DrawCommand* title = nullptr;
  for (const ui::DrawCommand& command : rig.ui->drawList()) {
    if (command.kind == ui::DrawCommand::Kind::Text && command.text.rfind("STORMREACH", 0) == 0) title = &command;
  }
  ASSERT_NE(title, nullptr);
  auto whiteIn = [&](float x0, float x1, float y0, float y1) {
    int count = 0;
    for (int y = static_cast<int>(size.y - y1); y < static_cast<int>(size.y - y0); ++y) {
      for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) {
        const glm::vec3 p = PixelAt(picture, x, y);
        count += p.r > 0.93f && p.g > 0.93f && p.b > 0.93f;
      }
    }
    return count;
  };
  const ui::Rect& r = title->rect;
  EXPECT_GT(whiteIn(r.min.x, r.max.x, r.min.y, r.max.y), 200);
  EXPECT_EQ(whiteIn(r.max.x, std::min<float>(r.max.x + r.width() * 0.5f, size.x * 0.7f), r.min.y, r.max.y), 0);
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, LookAroundRender, ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(800, 480)));

// A camera at the origin looking along +z at three boxes: left an unlit one near by, in the
// middle a lit one beyond the end of the fog, right a lit one seen only by a point light.
constexpr const char* kColourScene = R"(objects:
  - name: Environment
    components:
      - type: RenderSettings
        ambientColor: [0, 0, 0, 1]
        fog: true
        fogMode: Linear
        fogColor: [0.8, 0.3, 0.1, 1]
        fogStartDistance: 20
        fogEndDistance: 40
  - name: Camera
    tag: MainCamera
    components:
      - type: Camera
        clearFlags: SolidColor
        backgroundColor: [0, 0, 0, 1]
        fieldOfView: 60
  - name: Unlit
    position: [-2, 0, 6]
    components: [{type: MeshRenderer, material: {color: [0.2, 0.6, 0.9, 1], unlit: true}}]
  - name: Far
    position: [0, 0, 60]
    scale: [8, 8, 8]
    components: [{type: MeshRenderer, material: {color: [1, 1, 1, 1]}}]
  - name: Lamp
    position: [2, 0, 4.5]
    components: [{type: Light, lightType: Point, color: [0, 1, 0, 1], intensity: 1, range: 4}]
  - name: Lit
    position: [2, 0, 6]
    components: [{type: MeshRenderer, material: {color: [1, 1, 1, 1]}}]
)";

TEST(GlRendererColours, UnlitFogAndLocalLights) {
  RenderRig rig({320, 180}, {{"build.yaml", "scenes: [Colours]"}, {"scenes/Colours.yaml", kColourScene}});
  std::string error;
  if (!rig.Open(error)) GTEST_SKIP() << "no OpenGL context: " << error;
  ASSERT_TRUE(rig.test.LoadScene("Colours"));
  const Camera* camera = Camera::main(rig.test.engine());
  auto pixelOf = [&](const PngImage& picture, glm::vec3 world) { return rig.PixelOf(picture, *camera, world); };
  rig.test.Step(1);
  PngImage picture = rig.Picture();
  const glm::vec3 unlit = pixelOf(picture, {-2, 0, 5.5f});
  EXPECT_NEAR(unlit.r, 0.2f, 0.01f);
  EXPECT_NEAR(unlit.g, 0.6f, 0.01f);
  EXPECT_NEAR(unlit.b, 0.9f, 0.01f);
  const glm::vec3 fogged = pixelOf(picture, {0, 0, 56});
  EXPECT_NEAR(fogged.r, 0.8f, 0.01f);
  EXPECT_NEAR(fogged.g, 0.3f, 0.01f);
  EXPECT_NEAR(fogged.b, 0.1f, 0.01f);
  const glm::vec3 lamp = pixelOf(picture, {2, 0, 5.5f});
  EXPECT_GT(lamp.g, 0.3f);
  EXPECT_LT(lamp.r, 0.05f);
  EXPECT_NEAR(pixelOf(picture, {0, 2.5f, 10}).r, 0.0f, 0.01f) << "background";

  rig.render->SetDynamicLighting(false);
  rig.test.Step(1);
  picture = rig.Picture();
  EXPECT_LT(pixelOf(picture, {2, 0, 5.5f}).g, 0.02f) << "the point light is off with dynamic lighting";
}

// Five unlit boxes in a row: red, blue, red, red turned inside out by a mirroring scale, red.
constexpr const char* kAlikeScene = R"(objects:
  - name: Camera
    tag: MainCamera
    components:
      - type: Camera
        clearFlags: SolidColor
        backgroundColor: [0, 0, 0, 1]
        fieldOfView: 60
  - name: A
    position: [-4, 0, 8]
    components: [{type: MeshRenderer, material: {color: [1, 0, 0, 1], unlit: true}}]
  - name: B
    position: [-2, 0, 8]
    components: [{type: MeshRenderer, material: {color: [0, 0, 1, 1], unlit: true}}]
  - name: C
    position: [0, 0, 8]
    components: [{type: MeshRenderer, material: {color: [1, 0, 0, 1], unlit: true}}]
  - name: Mirrored
    position: [2, 0, 8]
    scale: [-1, 1, 1]
    components: [{type: MeshRenderer, material: {color: [1, 0, 0, 1], unlit: true}}]
  - name: E
    position: [4, 0, 8]
    components: [{type: MeshRenderer, material: {color: [1, 0, 0, 1], unlit: true}}]
)";

// Meshes that look alike are drawn together, each still where it stands and in its own colour;
// a mirrored one keeps its faces, and another colour between them is not taken into the group.
TEST(GlRendererBatches, MeshesAlikeShareADrawAndKeepTheirPlaceAndColour) {
  RenderRig rig({320, 180}, {{"build.yaml", "scenes: [Alike]"}, {"scenes/Alike.yaml", kAlikeScene}});
  std::string error;
  if (!rig.Open(error)) GTEST_SKIP() << "no OpenGL context: " << error;
  ASSERT_TRUE(rig.test.LoadScene("Alike"));
  const Camera* camera = Camera::main(rig.test.engine());
  rig.test.Step(1);
  const PngImage picture = rig.Picture();
  struct Case {
    float x;
    glm::vec3 color;
  };
  for (Case c : {Case{-4, {1, 0, 0}}, Case{-3, {0, 0, 0}}, Case{-2, {0, 0, 1}}, Case{0, {1, 0, 0}}, Case{2, {1, 0, 0}},
                 Case{3, {0, 0, 0}}, Case{4, {1, 0, 0}}}) {
    SCOPED_TRACE(::testing::Message() << "x " << c.x);
    const glm::vec3 pixel = rig.PixelOf(picture, *camera, {c.x, 0, 7.5f});
    EXPECT_NEAR(pixel.r, c.color.r, 0.01f);
    EXPECT_NEAR(pixel.g, c.color.g, 0.01f);
    EXPECT_NEAR(pixel.b, c.color.b, 0.01f);
  }
  EXPECT_EQ(rig.gl->drawCalls(), 3) << "red, blue, mirrored red";
}

// At a render scale below 1 the cameras draw into a smaller picture stretched over the
// screen: the same world points keep their colours where they stand on the screen, and the
// picture is the screen's size.
TEST(GlRendererColours, AReducedRenderScaleFillsTheScreen) {
  RenderRig rig({320, 180}, {{"build.yaml", "scenes: [Colours]"}, {"scenes/Colours.yaml", kColourScene}});
  std::string error;
  if (!rig.Open(error)) GTEST_SKIP() << "no OpenGL context: " << error;
  ASSERT_TRUE(rig.test.LoadScene("Colours"));
  const Camera* camera = Camera::main(rig.test.engine());
  auto pixelOf = [&](const PngImage& picture, glm::vec3 world) { return rig.PixelOf(picture, *camera, world); };
  for (float scale : {0.5f, 0.8f}) {
    SCOPED_TRACE(scale);
    rig.render->SetQuality({.renderScale = scale});
    rig.test.Step(1);
    const PngImage picture = rig.Picture();
    ASSERT_EQ(picture.width, rig.size.x);
    const glm::vec3 unlit = pixelOf(picture, {-2, 0, 5.5f});
    EXPECT_NEAR(unlit.r, 0.2f, 0.02f);
    EXPECT_NEAR(unlit.g, 0.6f, 0.02f);
    EXPECT_NEAR(unlit.b, 0.9f, 0.02f);
    const glm::vec3 fogged = pixelOf(picture, {0, 0, 56});
    EXPECT_NEAR(fogged.r, 0.8f, 0.02f);
    EXPECT_GT(pixelOf(picture, {2, 0, 5.5f}).g, 0.3f) << "the lamp's box, right of centre";
    EXPECT_NEAR(pixelOf(picture, {0, 2.5f, 10}).r, 0.0f, 0.01f) << "background";
  }
}

// Two boxes side by side, each within reach of both lights: a narrow red spot aimed at the right
// one and a green point light beside the left one. Each box shows only the light that falls on it.
constexpr const char* kSpotScene = R"(objects:
  - name: Environment
    components: [{type: RenderSettings, ambientColor: [0, 0, 0, 1], fog: false}]
  - name: Camera
    tag: MainCamera
    components: [{type: Camera, clearFlags: SolidColor, backgroundColor: [0, 0, 0, 1], fieldOfView: 60}]
  - name: Left
    position: [-1.5, 0, 6]
    components: [{type: MeshRenderer, material: {color: [1, 1, 1, 1]}}]
  - name: Right
    position: [1.5, 0, 6]
    components: [{type: MeshRenderer, material: {color: [1, 1, 1, 1]}}]
  - name: Spot
    position: [1.5, 0, 3]
    components: [{type: Light, lightType: Spot, color: [1, 0, 0, 1], intensity: 1, range: 10, spotAngle: 20}]
  - name: Lamp
    position: [-1.5, 0, 4.5]
    components: [{type: Light, lightType: Point, color: [0, 1, 0, 1], intensity: 1, range: 3}]
)";

TEST(GlRendererColours, SpotAndPointLightsTogether) {
  RenderRig rig({320, 180}, {{"build.yaml", "scenes: [Spot]"}, {"scenes/Spot.yaml", kSpotScene}});
  std::string error;
  if (!rig.Open(error)) GTEST_SKIP() << "no OpenGL context: " << error;
  ASSERT_TRUE(rig.test.LoadScene("Spot"));
  const Camera* camera = Camera::main(rig.test.engine());
  rig.test.Step(1);
  const PngImage picture = rig.Picture();
  auto pixelOf = [&](glm::vec3 world) { return rig.PixelOf(picture, *camera, world); };
  const glm::vec3 right = pixelOf({1.5f, 0, 5.5f});
  EXPECT_GT(right.r, 0.3f) << "inside the spot's cone";
  EXPECT_LT(right.g, 0.02f) << "beyond the point light's range";
  const glm::vec3 left = pixelOf({-1.5f, 0, 5.5f});
  EXPECT_GT(left.g, 0.3f) << "beside the point light";
  EXPECT_LT(left.r, 0.02f) << "outside the spot's cone";
}

// With a present step, each frame is shown as the next begins to draw: the window then takes
// the finished picture of the frame before, once, and the last one when asked.
TEST(GlRendererPresent, EachFrameIsShownJustBeforeTheNextDraws) {
  RenderRig rig({64, 64}, {{"build.yaml", "scenes: [Spot]"}, {"scenes/Spot.yaml", kSpotScene}});
  std::string error;
  if (!rig.Open(error)) GTEST_SKIP() << "no OpenGL context: " << error;
  ASSERT_TRUE(rig.test.LoadScene("Spot"));
  Camera* camera = Camera::main(rig.test.engine());
  std::vector<glm::vec3> shown;  // the corner pixel of each picture as it is shown
  rig.gl->SetPresent([&] { shown.push_back(PixelAt(rig.Picture(), 0, 0)); });
  camera->backgroundColor = {1, 0, 0, 1};
  rig.test.Step(1);
  EXPECT_TRUE(shown.empty()) << "nothing is shown before the next frame";
  camera->backgroundColor = {0, 1, 0, 1};
  rig.test.Step(1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_GT(shown[0].r, 0.9f) << "the red frame is shown, before the green one is drawn";
  EXPECT_LT(shown[0].g, 0.1f);
  rig.gl->PresentPending();
  rig.gl->PresentPending();
  ASSERT_EQ(shown.size(), 2u) << "the last frame is shown once";
  EXPECT_GT(shown[1].g, 0.9f);
}

// Textures in the layouts editors write (16 bits a channel, palette, interlaced) draw as their
// pictures: four quadrants of red, green, blue and yellow, each seen pure on its cube's face.
constexpr const char* kTextureScene = R"(objects:
  - name: Environment
    components: [{type: RenderSettings, ambientColor: [0, 0, 0, 1], fog: false}]
  - name: Camera
    tag: MainCamera
    components: [{type: Camera, clearFlags: SolidColor, backgroundColor: [0, 0, 0, 1], fieldOfView: 60}]
  - {name: rgb16, position: [-3, 0, 6], scale: [1.8, 1.8, 1.8],
     components: [{type: MeshRenderer, material: {color: [1, 1, 1, 1], unlit: true, texture: rgb16}}]}
  - {name: rgba16, position: [-1, 0, 6], scale: [1.8, 1.8, 1.8],
     components: [{type: MeshRenderer, material: {color: [1, 1, 1, 1], unlit: true, texture: rgba16}}]}
  - {name: palette, position: [1, 0, 6], scale: [1.8, 1.8, 1.8],
     components: [{type: MeshRenderer, material: {color: [1, 1, 1, 1], unlit: true, texture: palette}}]}
  - {name: interlaced, position: [3, 0, 6], scale: [1.8, 1.8, 1.8],
     components: [{type: MeshRenderer, material: {color: [1, 1, 1, 1], unlit: true, texture: interlaced}}]}
)";

TEST(GlRendererTextures, SixteenBitPaletteAndInterlacedPngsDraw) {
  RenderRig rig({320, 180}, {{"build.yaml", "scenes: [Textures]"}, {"scenes/Textures.yaml", kTextureScene}});
  rig.textureFolder = testing::SourceDir() / "tests/platform/desktop/png";
  std::string error;
  if (!rig.Open(error)) GTEST_SKIP() << "no OpenGL context: " << error;
  ASSERT_TRUE(rig.test.LoadScene("Textures"));
  rig.test.Step(1);
  const PngImage picture = rig.Picture();
  const Camera* camera = Camera::main(rig.test.engine());
  const glm::vec3 pure[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
  for (const char* name : {"rgb16", "rgba16", "palette", "interlaced"}) {
    SCOPED_TRACE(name);
    const glm::vec3 centre = rig.test.Find(name)->transform().position() - glm::vec3(0, 0, 0.9f);  // the front face
    std::vector<glm::vec3> seen;
    for (glm::vec2 quarter : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
      const glm::vec3 colour = rig.PixelOf(picture, *camera, centre + glm::vec3(quarter * 0.45f, 0));
      const bool isPure = std::any_of(std::begin(pure), std::end(pure),
                                      [&](glm::vec3 p) { return glm::length(colour - p) < 0.05f; });
      EXPECT_TRUE(isPure) << colour.r << ", " << colour.g << ", " << colour.b;
      seen.push_back(colour);
    }
    // Four quadrants, four colours: the picture itself, not one colour stretched over the face.
    for (size_t i = 0; i < seen.size(); ++i) {
      for (size_t j = i + 1; j < seen.size(); ++j) EXPECT_GT(glm::length(seen[i] - seen[j]), 0.5f);
    }
  }
  EXPECT_FALSE(rig.test.logs().Contains(log::Level::Error, "")) << "every texture loaded";
}

// Marks lying exactly in the plane of the surface they sit on, as a bullet hole is: one on a wall
// 80 m ahead, one on the floor 30 m ahead seen at a grazing 3°. The camera is the player's
// (near plane 0.05), so the depth buffer resolves only centimetres out there.
constexpr const char* kDecalScene = R"(objects:
  - name: Environment
    components: [{type: RenderSettings, ambientColor: [1, 1, 1, 1], fog: false}]
  - name: Camera
    tag: MainCamera
    components: [{type: Camera, clearFlags: SolidColor, backgroundColor: [0, 0, 1, 1], fieldOfView: 40, nearClipPlane: 0.05, farClipPlane: 300}]
  - name: Wall
    position: [0, 0, 80.5]
    scale: [60, 60, 1]
    components: [{type: MeshRenderer, material: {color: [1, 1, 1, 1], unlit: true}}]
  - name: WallMark
    position: [-6, 4, 80]
    scale: [5, 5, 1]
    components: [{type: MeshRenderer, mesh: Quad, material: {color: [0, 0, 0, 1], unlit: true, decal: true}}]
  - name: Floor
    position: [0, -2, 40]
    scale: [60, 1, 80]
    components: [{type: MeshRenderer, material: {color: [1, 1, 1, 1], unlit: true}}]
  - name: FloorMark
    position: [0, -1.5, 30]
    rotation: [90, 0, 0]
    scale: [3, 6, 1]
    components: [{type: MeshRenderer, mesh: Quad, material: {color: [0, 0, 0, 1], unlit: true, decal: true}}]
)";

TEST(GlRendererDecals, AMarkInTheSurfacesPlaneCoversItFarAwayAndAtAGrazingAngle) {
  RenderRig rig({320, 240}, {{"build.yaml", "scenes: [Decals]"}, {"scenes/Decals.yaml", kDecalScene}});
  std::string error;
  if (!rig.Open(error)) GTEST_SKIP() << "no OpenGL context: " << error;
  ASSERT_TRUE(rig.test.LoadScene("Decals"));
  const Camera* camera = Camera::main(rig.test.engine());
  rig.test.Step(1);
  const PngImage picture = rig.Picture();
  // Every pixel of the inner part of each mark is the mark's black, none the surface's white.
  auto whiteInside = [&](glm::vec3 centre, glm::vec3 u, glm::vec3 v) {
    int white = 0, seen = 0;
    for (float a = -0.35f; a <= 0.35f; a += 0.05f) {
      for (float b = -0.35f; b <= 0.35f; b += 0.05f) {
        const glm::vec3 p = rig.PixelOf(picture, *camera, centre + u * a + v * b);
        white += p.r > 0.5f;
        ++seen;
      }
    }
    EXPECT_GT(seen, 100);
    return white;
  };
  EXPECT_EQ(whiteInside({-6, 4, 80}, {5, 0, 0}, {0, 5, 0}), 0) << "the wall's mark";
  EXPECT_EQ(whiteInside({0, -1.5f, 30}, {3, 0, 0}, {0, 0, 6}), 0) << "the floor's mark";
  // And the mark faces the camera: the floor's quad turned up, not away.
  const glm::vec3 beside = camera->WorldToScreenPoint({8, -1.5f, 30});
  EXPECT_GT(PixelAt(picture, static_cast<int>(beside.x), rig.size.y - 1 - static_cast<int>(beside.y)).r, 0.9f);
}

// A label whose text breaks into a long line and a short one: each line lines up as the label
// does, not only the block of lines.
TEST(GlRendererText, WrappedLinesFollowTheLabelsAlignment) {
  constexpr const char* kBlank = R"(objects:
  - name: Camera
    tag: MainCamera
    components: [{type: Camera, clearFlags: SolidColor, backgroundColor: [0, 0, 0, 1]}]
)";
  RenderRig rig({400, 200}, {{"build.yaml", "scenes: [Blank]"}, {"scenes/Blank.yaml", kBlank}});
  std::string error;
  if (!rig.Open(error)) GTEST_SKIP() << "no OpenGL context: " << error;
  ASSERT_TRUE(rig.test.LoadScene("Blank"));
  struct Case {
    ui::TextAnchor alignment;
    int column;  // 0 left, 1 centre, 2 right
  };
  const ui::Rect label = ui::Rect::FromMinSize({50, 40}, {300, 120});
  for (const Case c : {Case{ui::TextAnchor::MiddleLeft, 0}, Case{ui::TextAnchor::MiddleCenter, 1},
                       Case{ui::TextAnchor::MiddleRight, 2}}) {
    SCOPED_TRACE(c.column);
    rig.test.Step(1);
    ui::DrawCommand text;
    text.kind = ui::DrawCommand::Kind::Text;
    text.rect = label;
    text.text = "MMMMMMMMMMMM\nII";
    text.fontSize = 24;
    text.alignment = c.alignment;
    rig.ui->overlay().push_back(text);
    rig.render->Render(rig.test.engine());
    const PngImage picture = rig.Picture();
    // The ink's left and right ends on each line, top line first.
    std::vector<glm::ivec2> lines;
    bool inLine = false;
    for (int y = 0; y < rig.size.y; ++y) {
      int left = rig.size.x, right = -1;
      for (int x = 0; x < rig.size.x; ++x) {
        if (PixelAt(picture, x, y).r > 0.5f) left = std::min(left, x), right = std::max(right, x);
      }
      if (right < 0) {
        inLine = false;
        continue;
      }
      if (!inLine) lines.push_back({left, right});
      lines.back() = {std::min(lines.back().x, left), std::max(lines.back().y, right)};
      inLine = true;
    }
    ASSERT_EQ(lines.size(), 2u);
    const glm::ivec2 wide = lines[0], narrow = lines[1];
    ASSERT_GT(wide.y - wide.x, 3 * (narrow.y - narrow.x));
    switch (c.column) {
      case 0: EXPECT_NEAR(narrow.x, wide.x, 3); break;
      case 1: EXPECT_NEAR(narrow.x + narrow.y, wide.x + wide.y, 6); break;
      case 2: EXPECT_NEAR(narrow.y, wide.y, 3); break;
    }
  }
}

}  // namespace
}  // namespace sr
