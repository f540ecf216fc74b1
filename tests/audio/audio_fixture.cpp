/*
 * Builds the scene that the sound tests share and supplies the synthetic clips they listen for.
 * The constructor adds the audio system first, then the game manager, then the music and effects
 * sources with the sound manager that uses them. Tests afterwards drive the music through Engage
 * and Disengage, which change the game manager's enemy list and the enemy's own flag together.
 */
#include "audio_fixture.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/fps/ammo.h"

namespace sr::testing {

// Weapon entries hold the player framework's bank type, registered in its ammo.cpp; naming a
// function of that file links it in.
bool (fps::PlayerInventory::*volatile linkAmmoRecords)(const fps::AmmoBankType&, bool) =
    &fps::PlayerInventory::GiveBank;

SR_COMPONENT(TestEnemy, EnemyAgent) {}

// The sample count is seconds times rate, cut to a whole number: 60 s at 8000 gives 480000.
// Amplitude must stay within 1, or the peaks no longer fit 16 bits; 0.5 peaks near 16384.
std::shared_ptr<const AudioClip> Tone(const std::string& name, double hz, double seconds, int rate, float amplitude) {
  std::vector<std::int16_t> samples(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(
        std::lround(32767.0 * amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate)));
  }
  return AudioClip::FromSamples(name, rate, 1, std::move(samples));
}

SoundTest::SoundTest(std::shared_ptr<AudioBackend> backend) {
  Application::Global().SetTargetFrameRate(-1);
  test->AddSystem<AudioSystem>(std::move(backend));
  Resources& resources = test->resources();
  gm = test->CreateObject("GameManager").AddComponent<GameManager>([&](GameManager& m) {
    m.gss = resources.Load<GlobalGameSetting>("Options");
    m.gvars = resources.Load<GlobalVariables>("GlobalVariables");
  });
  GameObject& object = test->CreateObject("SoundManager");
  // Starts looping, silent and not playing, so a test hears no music that the sound manager did
  // not bring up.
  object.AddComponent<AudioSource>([](AudioSource& s) {
    s.set_loop(true);
    s.set_volume(0.0f);
    s.set_playOnAwake(false);
  });
  GameObject& sfx = test->CreateObject("Sfx");
  // Effects get a source on their own object, leaving the music source's clip and volume untouched
  // by them.
  AudioSource* sfxSource = sfx.AddComponent<AudioSource>([](AudioSource& s) { s.set_playOnAwake(false); });
  sound = object.AddComponent<SoundManager>([&](SoundManager& m) {
    m.menusound = calm;
    m.tentionMusic = tension;
    m.levelClear = clear;
    m.death = death;
    m.sfxSource = Ref<AudioSource>(sfxSource);
  });
}

SoundTest::~SoundTest() = default;

// The counter is raised before use, so names run Enemy1, Enemy2 and so on within one test.
TestEnemy* SoundTest::AddEnemy(bool active) {
  GameObject& object = test->CreateObject("Enemy" + std::to_string(++enemies_));
  return object.AddComponent<TestEnemy>([active](TestEnemy& e) { e.aiActive = active; });
}

void SoundTest::Engage(TestEnemy* enemy) {
  gm->AddEnemy(enemy);
  enemy->aiActive = true;
}

// Undoes Engage in reverse order: the flag drops before the enemy leaves the list.
void SoundTest::Disengage(TestEnemy* enemy) {
  enemy->aiActive = false;
  gm->RemoveEnemy(enemy);
}

}  // namespace sr::testing
