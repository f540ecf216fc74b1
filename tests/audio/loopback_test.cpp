// The music and effects as a player hears them: rendered through OpenAL's loopback device frame
// by frame, measured by level and by pitch.
#include <cmath>
#include <vector>

#include "audio_fixture.h"
#include "platform/audio/audio_system.h"
#include "platform/desktop/openal_backend.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/fps/audio_utility.h"

namespace sr::testing {
namespace {

constexpr int kRate = 48000;

std::shared_ptr<AudioBackend> OpenLoopback() {
  std::string error;
  return OpenAlBackend::OpenLoopback(kRate, error);
}

struct Heard {
  double rms = 0;
  double hertz = 0;
};

Heard Measure(const std::vector<std::int16_t>& stereo) {
  Heard heard;
  // Crossings of ±1% of full scale, so that the resampler's ripple near zero is not counted.
  int crossings = 0;
  int side = 0;
  const std::size_t frames = stereo.size() / 2;
  for (std::size_t i = 0; i < frames; ++i) {
    const double s = stereo[i * 2] / 32768.0;
    heard.rms += s * s;
    const int now = s > 0.01 ? 1 : s < -0.01 ? -1 : side;
    if (side != 0 && now != side) ++crossings;
    side = now;
  }
  heard.rms = std::sqrt(heard.rms / std::max<std::size_t>(frames, 1));
  heard.hertz = crossings / 2.0 / (static_cast<double>(frames) / kRate);
  return heard;
}

class LoopbackTest : public SoundTest {
 protected:
  LoopbackTest() : SoundTest(OpenLoopback()) {
    loopback = dynamic_cast<OpenAlBackend*>(&test->GetSystem<AudioSystem>()->backend());
  }
  void SetUp() override {
    if (!loopback) GTEST_SKIP() << "no OpenAL loopback device";
  }
  // Runs `frames` frames of 1/60 s, each followed by its 1/60 s of sound; answers what they
  // sounded like together.
  Heard Frames(int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(kRate / 60) * 2);
    std::vector<std::int16_t> all;
    for (int i = 0; i < frames; ++i) {
      test.Step(1);
      loopback->Render(out);
      all.insert(all.end(), out.begin(), out.end());
    }
    return Measure(all);
  }
  OpenAlBackend* loopback = nullptr;
};

TEST_F(LoopbackTest, TheTensionFadeInRisesOverAHundredFrames) {
  Frames(100);
  sound->StopFadeMusic(false);  // silence first, as after a death
  Frames(220);
  EXPECT_LT(Frames(10).rms, 1e-3);
  Engage(AddEnemy(false));
  std::vector<double> levels;
  for (int frame = 0; frame < 100; ++frame) levels.push_back(Frames(1).rms);
  for (std::size_t i = 10; i < levels.size(); i += 10) EXPECT_GT(levels[i], levels[i - 10]) << "frame " << i;
  const Heard full = Frames(10);
  EXPECT_NEAR(full.hertz, 330.0, 5.0);  // the tension track
  EXPECT_NEAR(levels[49] / full.rms, 0.5, 0.05);  // half way, half the level
  EXPECT_LT(levels[0] / full.rms, 0.05);
}

TEST_F(LoopbackTest, AtTimeScaleATenthTheHeadshotKeepsItsPitchAndGunshotsDeepen) {
  auto refs = std::make_shared<AssetReferences>(*gm->refs);
  refs->headshot = Tone("headshot", 1000, 1.0, kRate);
  gm->refs = refs;
  test->resources().Add<AudioClip>("shot", std::const_pointer_cast<AudioClip>(Tone("shot", 1000, 2.0, kRate)));
  sound->StopMusic();
  Frames(2);
  gm->slowMotion = true;  // the slow-motion power holds the time scale
  test->time().timeScale = 0.1f;
  gm->HeadshotTaken(10);  // the effect, on the effects source
  EXPECT_NEAR(Frames(20).hertz, 1000.0, 15.0);
  Frames(50);  // the headshot's second plays out
  GameObject& gun = test->CreateObject("Gun");
  const std::string names[] = {"shot"};
  ASSERT_FLOAT_EQ(test->time().timeScale, 0.1f);
  fps::AudioUtility::PlayRandomSound(gun, names);  // the framework's sound, pitched by the scale
  const auto* voice = gun.GetComponent<AudioSource>();
  ASSERT_NE(voice, nullptr);
  EXPECT_FLOAT_EQ(voice->pitch(), 0.1f);
  EXPECT_NEAR(Frames(30).hertz, 100.0, 5.0);
}

}  // namespace
}  // namespace sr::testing
