/*
 * Sets up the world the AI tests run in and hands out enemies for it. The constructor fills the
 * engine in order: systems, then the manager object, whose two recorders are also registered as
 * the current music and tally instances, then the player. MakeEnemy puts a renamed copy of the
 * YAML template into the engine's data, loads it by that name and collects the component pointers;
 * Hit sends damage through one of the collected hurt boxes. The registered instances are static
 * state, so the destructor clears them.
 */
#include "ai_fixture.h"
#include "core/game_layers.h"

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/template.h"
#include "platform/fps/global_pause.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_system.h"

namespace sr::testing {

SR_COMPONENT(RecordingSound, SoundCues) {}
SR_COMPONENT(RecordingTally, LevelTally) {}

namespace {

// MakeEnemy searches this text for the NPCController line and the root's name, so both have to
// keep their exact spelling; a search that finds nothing makes the replace throw. Tests also count
// on its numbers: 10 health, two rigid bodies, a hurt time of 0.3 on the legs.
constexpr const char* kEnemyTemplate = R"(
name: TestEnemy
tag: Enemy
layer: 25
components:
  - type: Animator
    controller: enemy
  - type: NavAgent
    stoppingDistance: 1
  - type: NPCController
  - type: HealthScript
    health: 10
  - type: AttackBoxManager
    attack1: RightHand
    attackMult: 1
children:
  - name: RightHand
    position: [0.35, 1.1, 0.5]
    components:
      - {type: BoxCollider, isTrigger: true, size: [0.3, 0.3, 0.3]}
      - {type: AttackBox}
  - name: Chest
    position: [0, 1.2, 0]
    layer: 25
    components:
      - {type: BoxCollider, size: [0.5, 0.6, 0.3]}
      - {type: Rigidbody, isKinematic: true, mass: 20}
      - {type: HurtBox, bodyPart: Chest, time: 0.2}
    children:
      - name: Head
        position: [0, 0.45, 0]
        layer: 25
        components:
          - {type: SphereCollider, radius: 0.15}
          - {type: Rigidbody, isKinematic: true, mass: 4}
          - {type: HurtBox, bodyPart: Head, time: 0.2}
          - {type: ParticleSystem, playOnAwake: false, looping: false, emissionRate: 0}
      - name: LeftArm
        position: [-0.35, 0, 0]
        layer: 25
        components:
          - {type: BoxCollider, size: [0.15, 0.6, 0.15]}
          - {type: HurtBox, bodyPart: LeftArm, time: 0.1}
      - name: RightArm
        position: [0.35, 0, 0]
        layer: 25
        components:
          - {type: BoxCollider, size: [0.15, 0.6, 0.15]}
          - {type: HurtBox, bodyPart: RightArm, time: 0.1}
      - name: Legs
        position: [0, -0.75, 0]
        layer: 25
        components:
          - {type: BoxCollider, size: [0.4, 0.8, 0.2]}
          - {type: HurtBox, bodyPart: Legs, time: 0.3}
)";

}  // namespace

std::string LogText(const log::Capture& logs) {
  std::string text;
  for (const auto& line : logs.Lines()) text += line.text + "\n";
  return text;
}

AiTest::AiTest(bool withPhysics) {
  if (withPhysics) test->AddSystem<PhysicsSystem>();
  test->AddSystem<AnimationSystem>();
  test->AddSystem<AudioSystem>(nullptr);
  test.AddData("templates/TestEnemy.yaml", kEnemyTemplate);
  GameObject& managerObject = test->CreateObject("GameManager");
  gm = managerObject.AddComponent<GameManager>();
  sound = managerObject.AddComponent<RecordingSound>();
  SoundCues::SetInstance(sound);
  tally = managerObject.AddComponent<RecordingTally>();
  LevelTally::SetInstance(tally);

  player = &test->CreateObject("Player");
  player->set_tag(std::string(game::tag::kPlayer));
  hub = player->AddComponent<fps::PlayerEventHub>();
  player->AddComponent<CharacterController>();
  playerHealth = player->AddComponent<fps::DamageHandler>([](fps::DamageHandler& d) { d.MaxHealth = 100; });
  // Plenty of spare rounds and full health: the drop is money at the killing hit's rate.
  hub->CurrentWeaponSpareAmmo.Set(500);
  player->transform().set_position({0, 0, 10});
}

// The body runs before the members are destroyed, so the recorders still exist here and no
// instance is left pointing into a destroyed engine.
AiTest::~AiTest() {
  SoundCues::SetInstance(nullptr);
  LevelTally::SetInstance(nullptr);
}

TestEnemy AiTest::MakeEnemy(glm::vec3 at, const std::string& controllerFields) {
  std::string text = kEnemyTemplate;
  const std::string name = "TestEnemy" + std::to_string(++made_);
  if (!controllerFields.empty()) {
    // The fields go right under the controller's entry, so the caller indents them by four spaces
    // and ends with a newline; otherwise the HealthScript entry would run on from the last field.
    const std::string marker = "  - type: NPCController\n";
    text.replace(text.find(marker), marker.size(), marker + controllerFields);
  }
  const std::string key = "name: TestEnemy";
  // Only the first match changes, which is the root's name at the top: the first enemy becomes
  // TestEnemy1, the second TestEnemy2.
  text.replace(text.find(key), key.size(), "name: " + name);
  test.AddData("templates/" + name + ".yaml", text);
  std::shared_ptr<Template> source = test->resources().LoadTemplate(name);
  EXPECT_TRUE(source) << LogText(test.logs());
  TestEnemy enemy;
  // A fatal gtest assertion can't be used in a function that returns a value, so a failed load is
  // recorded and the caller gets an enemy with null pointers and no parts.
  if (!source) return enemy;
  enemy.root = test->Instantiate(*source, at, math::kIdentity);
  EXPECT_TRUE(enemy.root) << LogText(test.logs());
  if (!enemy.root) return enemy;
  enemy.npc = enemy.root->GetComponent<NPCController>();
  enemy.health = enemy.root->GetComponent<HealthScript>();
  enemy.anim = enemy.root->GetComponent<Animator>();
  enemy.boxes = enemy.root->GetComponent<AttackBoxManager>();
  for (HurtBox* box : enemy.root->GetComponentsInChildren<HurtBox>()) enemy.parts[box->bodyPart] = box;
  return enemy;
}

// A part that the enemy lacks makes at() throw.
void AiTest::Hit(const TestEnemy& enemy, BodyPart part, float amount) {
  enemy.parts.at(part)->gameObject().SendMessage("Damage", amount);
}

}  // namespace sr::testing
