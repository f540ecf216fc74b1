/*
 * Feeds WAV byte streams, built in memory or written to a temporary directory, to the audio clip
 * loader and checks what comes back. Spec fills in a WavSpec, MakeWav turns it into file bytes,
 * and AudioClip::FromWav yields a load result holding a clip or an error text. Good layouts are
 * compared sample by sample after conversion to 16 bits, while damaged ones must fail with a given
 * reason. A last test goes through AudioClip::Load to cover clip naming and file errors.
 */
#include "platform/audio/audio_clip.h"

#include "support/test_paths.h"
#include "wav_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace sr {
namespace {

using testing::MakeWav;
using testing::Pcm16;
using testing::WavSpec;

// Copies each float's bit pattern with memcpy, because reading it through an integer pointer would
// break the aliasing rules, then appends it with Put32.
std::vector<std::uint8_t> FloatBytes(const std::vector<float>& values) {
  std::vector<std::uint8_t> bytes;
  for (float v : values) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    testing::Put32(bytes, bits);
  }
  return bytes;
}

// The defaults describe a file without the extra chunk. subFormat is passed explicitly for the
// extensible float case, where 3 is the same code that the plain float case gives as its format.
WavSpec Spec(std::uint16_t format, std::uint16_t channels, std::uint32_t sampleRate, std::uint16_t bits,
             std::vector<std::uint8_t> data, bool listChunkFirst = false, std::uint16_t subFormat = 1) {
  WavSpec spec;
  spec.format = format;
  spec.subFormat = subFormat;
  spec.channels = channels;
  spec.sampleRate = sampleRate;
  spec.bits = bits;
  spec.data = std::move(data);
  spec.listChunkFirst = listChunkFirst;
  return spec;
}

// The expected samples are interleaved across channels, so the vector's size is frames times
// channels: four values in the stereo case are two frames.
struct GoodCase {
  const char* name;
  WavSpec spec;
  int channels;
  int sampleRate;
  std::vector<std::int16_t> samples;
};

// The expected numbers pin down the conversion. 8-bit input is unsigned around 128, so 255 becomes
// (255 - 128) * 256 = 32512. Wider integers keep their top 16 bits: bytes 00 34 12 are 0x123400,
// which gives 0x1234. Floats scale by 32767 with rounding, so 0.5 gives 16384, and 4.0 is clamped
// to 32767. In the last case five data bytes hold two 2-byte frames, and the leftover 9 is
// dropped.
TEST(AudioClip, DecodesEverySupportedLayoutTo16BitSamples) {
  std::vector<GoodCase> cases;
  auto add = [&](const char* name, WavSpec spec, int channels, int sampleRate, std::vector<std::int16_t> samples) {
    cases.push_back({name, std::move(spec), channels, sampleRate, std::move(samples)});
  };
  add("8-bit mono", Spec(1, 1, 8000, 8, {0, 128, 255}), 1, 8000, {-32768, 0, 32512});
  add("16-bit stereo", Spec(1, 2, 44100, 16, Pcm16({1, -1, 32767, -32768})), 2, 44100, {1, -1, 32767, -32768});
  add("24-bit mono", Spec(1, 1, 8000, 24, {0x00, 0x34, 0x12, 0xFF, 0xFF, 0xFF}), 1, 8000, {0x1234, -1});
  add("32-bit mono", Spec(1, 1, 8000, 32, {0, 0, 0x34, 0x12}), 1, 8000, {0x1234});
  add("float mono", Spec(3, 1, 22050, 32, FloatBytes({1.0f, -1.0f, 0.5f, 4.0f})), 1, 22050, {32767, -32767, 16384, 32767});
  add("extensible 16-bit stereo", Spec(0xFFFE, 2, 8000, 16, Pcm16({5, 6})), 2, 8000, {5, 6});
  add("extensible float", Spec(0xFFFE, 1, 8000, 32, FloatBytes({-0.5f}), false, 3), 1, 8000, {-16384});
  add("odd chunk before fmt, odd data size, partial frame dropped", Spec(1, 1, 8000, 16, {1, 0, 2, 0, 9}, true), 1, 8000,
      {1, 2});

  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = MakeWav(c.spec);
    AudioClipLoad load = AudioClip::FromWav(bytes, "tone");
    ASSERT_TRUE(load) << load.error;
    EXPECT_EQ(load.clip->name(), "tone");
    EXPECT_EQ(load.clip->channels(), c.channels);
    EXPECT_EQ(load.clip->sampleRate(), c.sampleRate);
    EXPECT_EQ(std::vector<std::int16_t>(load.clip->samples().begin(), load.clip->samples().end()), c.samples);
    // The inner division is an integer one that turns samples into frames; the 44100 Hz stereo
    // case has 4 / 2 = 2 frames and so lasts 2 / 44100 s.
    EXPECT_DOUBLE_EQ(load.clip->length(), static_cast<double>(c.samples.size() / c.channels) / c.sampleRate);
  }
}

// damage edits a copy of a valid file in place, and reason is a fragment that the resulting error
// must contain.
struct BadCase {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> damage;
  const char* reason;
};

// Each edit must leave the fields checked earlier consistent, or another error would be reported
// first. Cutting three bytes therefore rewrites the RIFF size too, so that the data chunk is what
// runs past the end. Six channels also set the block align to 6 * 2 = 12, which keeps the mismatch
// check out of the way. New cases that resize the file need the same care.
TEST(AudioClip, MalformedFilesAreErrorsWithAReason) {
  // Offsets into a plain 16-bit mono file: fmt body at 20, data header at 36, samples at 44.
  const BadCase cases[] = {
      {"empty", [](auto& b) { b.clear(); }, "too short"},
      {"not RIFF", [](auto& b) { b[0] = 'R'; b[1] = 'I'; b[2] = 'F'; b[3] = 'X'; }, "not a RIFF file"},
      {"not WAVE", [](auto& b) { b[8] = 'A'; }, "not a WAVE file"},
      {"RIFF size beyond the file", [](auto& b) { testing::Poke32(b, 4, 0xFFFFFFF0u); }, "truncated"},
      {"data size beyond the file", [](auto& b) { testing::Poke32(b, 40, 0x7FFFFFFFu); }, "chunk 'data' runs past"},
      {"cut inside the samples", [](auto& b) { b.resize(b.size() - 3); testing::Poke32(b, 4, static_cast<std::uint32_t>(b.size() - 8)); }, "runs past"},
      {"fmt chunk too small", [](auto& b) { testing::Poke32(b, 16, 14); }, "at least 16"},
      {"no channels", [](auto& b) { testing::Poke16(b, 22, 0); }, "channel count 0"},
      {"six channels", [](auto& b) { testing::Poke16(b, 22, 6); testing::Poke16(b, 32, 12); }, "channel count 6"},
      {"zero sample rate", [](auto& b) { testing::Poke32(b, 24, 0); }, "sample rate 0"},
      {"12-bit samples", [](auto& b) { testing::Poke16(b, 34, 12); }, "12 bits"},
      {"16-bit float", [](auto& b) { testing::Poke16(b, 20, 3); }, "for float samples"},
      {"compressed format", [](auto& b) { testing::Poke16(b, 20, 2); }, "sample format 2"},
      {"block align mismatch", [](auto& b) { testing::Poke16(b, 32, 4); }, "block align 4"},
      {"no data chunk", [](auto& b) { b[36] = 'x'; }, "no data chunk"},
      {"no fmt chunk", [](auto& b) { b[12] = 'x'; }, "no fmt chunk"},
      {"empty data", [](auto& b) { testing::Poke32(b, 40, 0); b.resize(44); testing::Poke32(b, 4, 36); }, "no samples"},
      {"two fmt chunks", [](auto& b) { b.resize(36); const std::vector<std::uint8_t> fmt(b.begin() + 12, b.begin() + 36); b.insert(b.end(), fmt.begin(), fmt.end()); testing::Poke32(b, 4, static_cast<std::uint32_t>(b.size() - 8)); }, "two fmt chunks"},
  };
  // Four 16-bit samples after a 44-byte header make 52 bytes, the layout the offsets above rely
  // on. Loading it undamaged first shows that later failures come from the edits.
  const auto good = MakeWav(Spec(1, 1, 8000, 16, Pcm16({1, 2, 3, 4})));
  ASSERT_TRUE(AudioClip::FromWav(good, "good"));
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy per case keeps one edit from leaking into the next.
    auto bytes = good;
    c.damage(bytes);
    AudioClipLoad load = AudioClip::FromWav(bytes, "bad");
    EXPECT_FALSE(load.clip);
    EXPECT_NE(load.error.find(c.reason), std::string::npos) << load.error;
  }
}

// Uses the extensible header with an extra chunk in front, so that cuts and byte changes also fall
// inside those structures.
TEST(AudioClip, EveryTruncationAndCorruptionIsHandled) {
  const auto good = MakeWav(Spec(0xFFFE, 2, 8000, 16, Pcm16({1, 2, 3, 4, 5, 6}), true));
  for (size_t size = 0; size < good.size(); ++size) {
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    AudioClipLoad load = AudioClip::FromWav(cut, "cut");
    EXPECT_FALSE(load.clip) << "cut at " << size;  // the header's sizes no longer fit
  }
  // Every byte set to values that break sizes and tags; the result is a clip or an error.
  for (size_t i = 0; i < good.size(); ++i) {
    for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0x7F}, std::uint8_t{0xFF}}) {
      auto bytes = good;
      bytes[i] = value;
      AudioClipLoad load = AudioClip::FromWav(bytes, "flipped");
      // Exactly one of the two must be set: a clip with an error text fails here, and so does a
      // missing clip without one.
      EXPECT_NE(static_cast<bool>(load.clip), !load.error.empty());
      if (load.clip) {
        // A sample takes at least one byte in the file, so a clip with more samples than the file
        // has bytes would mean a corrupted size was believed.
        EXPECT_LE(load.clip->samples().size(), good.size());
      }
    }
  }
}

// Both good files last half a second: 4000 frames at 8000 Hz, and 22050 stereo frames at 44100 Hz.
// The stereo vector therefore needs 2 * 22050 values.
TEST(AudioClip, LoadsFixtureFilesAndNamesThemByStem) {
  testing::TempDir dir;
  std::vector<std::uint8_t> ramp;
  // The cast wraps modulo 256, so the ramp repeats every 256 samples.
  for (int i = 0; i < 4000; ++i) ramp.push_back(static_cast<std::uint8_t>(i));
  testing::WriteFile(dir / "click.wav", MakeWav(Spec(1, 1, 8000, 8, ramp)));
  std::vector<std::int16_t> stereo(2 * 22050, 1000);
  testing::WriteFile(dir / "music_loop.wav", MakeWav(Spec(1, 2, 44100, 16, Pcm16(stereo))));
  testing::WriteFile(dir / "broken.wav", {'R', 'I', 'F', 'F', 1, 0});

  AudioClipLoad click = AudioClip::Load(dir / "click.wav");
  ASSERT_TRUE(click) << click.error;
  EXPECT_EQ(click.clip->name(), "click");
  EXPECT_DOUBLE_EQ(click.clip->length(), 0.5);
  AudioClipLoad music = AudioClip::Load(dir / "music_loop.wav");
  ASSERT_TRUE(music) << music.error;
  EXPECT_EQ(music.clip->channels(), 2);
  EXPECT_DOUBLE_EQ(music.clip->length(), 0.5);

  AudioClipLoad broken = AudioClip::Load(dir / "broken.wav");
  EXPECT_FALSE(broken.clip);
  // Load puts the file name in front of the decoder's reason, so a failure can be traced to its
  // file.
  EXPECT_NE(broken.error.find("broken.wav: too short"), std::string::npos) << broken.error;
  AudioClipLoad missing = AudioClip::Load(dir / "absent.wav");
  EXPECT_NE(missing.error.find("absent.wav: cannot read"), std::string::npos) << missing.error;
}

}  // namespace
}  // namespace sr
