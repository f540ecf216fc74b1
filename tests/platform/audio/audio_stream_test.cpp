/*
 * Checks streamed music against the real loops in the assets folder: the clip holds no samples
 * after loading, a stream opened from it decodes them in blocks, and the total must match the
 * clip's stated frame count. Further tests give damaged files to the loader and load clips by bare
 * name through the engine's resources, where music comes back streamed and an effect does not.
 */
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/resources.h"
#include "support/test_engine.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace sr::testing {
namespace {

std::filesystem::path Music(const char* name) { return SourceDir() / "assets" / "sounds" / name; }

// Decodes a whole stream in buffers of `frames`.
std::vector<std::int16_t> DecodeAll(AudioStream& stream, int channels, int frames = 4096) {
  std::vector<std::int16_t> all;
  std::vector<std::int16_t> buffer(static_cast<size_t>(frames) * channels);
  while (true) {
    // Read counts frames, not samples, so the copy below takes got × channels values and skips
    // what an earlier read left in the rest of the buffer. A short read ends the loop; a stream
    // whose length is a multiple of `frames` takes one more read of 0.
    const std::int64_t got = stream.Read(buffer);
    all.insert(all.end(), buffer.begin(), buffer.begin() + got * channels);
    if (got < frames) break;
  }
  return all;
}

TEST(AudioStream, MusicLoopsAreStreamedLongAndDecodeToTheirLength) {
  for (const char* name : {"music_calm.ogg", "music_tension.ogg"}) {
    SCOPED_TRACE(name);
    AudioClipLoad load = AudioClip::Load(Music(name));
    ASSERT_TRUE(load) << load.error;
    const AudioClip& clip = *load.clip;
    EXPECT_TRUE(clip.streamed());
    EXPECT_TRUE(clip.samples().empty());  // nothing decoded up front
    EXPECT_GE(clip.length(), 60.0);
    EXPECT_EQ(clip.channels(), 2);
    auto stream = clip.OpenStream();
    ASSERT_NE(stream, nullptr);
    const std::vector<std::int16_t> all = DecodeAll(*stream, clip.channels());
    EXPECT_EQ(static_cast<std::int64_t>(all.size()) / 2, clip.frameCount());
    // The loop seam: from the last frame back to the first the step is no bigger than the
    // music's own steps, so looping makes no click.
    int largestStep = 0;
    // Stereo samples are interleaved, so two back is the same channel one frame earlier.
    for (size_t i = 2; i < all.size(); ++i) largestStep = std::max(largestStep, std::abs(all[i] - all[i - 2]));
    const int seam = std::max(std::abs(all[0] - all[all.size() - 2]), std::abs(all[1] - all[all.size() - 1]));
    // With a largest step of 4000, the seam must stay under 1000.
    EXPECT_LT(seam, largestStep / 4) << "seam " << seam << ", largest step " << largestStep;
    // Rewinding gives the same samples again.
    ASSERT_TRUE(stream->Rewind());
    std::vector<std::int16_t> again(4096 * 2);
    ASSERT_EQ(stream->Read(again), 4096);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), all.begin()));
  }
}

TEST(AudioStream, DamagedFilesAreRefusedWithTheirName) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::ifstream real(Music("music_calm.ogg"), std::ios::binary);
  // The first 4000 bytes of a real loop: a good start with the rest gone, which must fail at
  // loading and not later in playback.
  std::string head(4000, '\0');
  real.read(head.data(), static_cast<std::streamsize>(head.size()));
  for (const Case& c : {Case{"text.ogg", "not a sound at all"}, Case{"empty.ogg", ""}, Case{"cut.ogg", head}}) {
    SCOPED_TRACE(c.name);
    const auto path = dir.path() / c.name;
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the load reads them.
    std::ofstream(path, std::ios::binary) << c.bytes;
    AudioClipLoad load = AudioClip::Load(path);
    EXPECT_FALSE(load);
    EXPECT_NE(load.error.find(c.name), std::string::npos) << load.error;
  }
  // A clip held in memory has no stream.
  auto memory = AudioClip::FromSamples("tone", 8000, 1, std::vector<std::int16_t>(80, 0));
  EXPECT_EQ(memory->OpenStream(), nullptr);
}

TEST(AudioStream, ClipsLoadByNameFromWavOrOgg) {
  TestEngine test;
  test->AddSystem<AudioSystem>();
  auto music = test->resources().Load<AudioClip>("music_tension");
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->streamed());
  auto effect = test->resources().Load<AudioClip>("headshot");
  ASSERT_NE(effect, nullptr);
  EXPECT_FALSE(effect->streamed());
  EXPECT_EQ(test->resources().Load<AudioClip>("no_such_clip"), nullptr);
}

}  // namespace
}  // namespace sr::testing
