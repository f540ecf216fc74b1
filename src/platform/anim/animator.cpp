/*
 * Connects a component to the AnimatorPlayback that runs its controller. SetController, first
 * called from Awake, builds the playback and gives it an event handler; nearly everything else
 * forwards to that playback, and with none it does nothing or returns a neutral value. OnEnable
 * and OnDisable keep a process-wide list of animators. Advance lends the playback the calling
 * system for the length of one update, so that clip events raised meanwhile reach
 * AnimationSystem::Deliver. During static initialization the file also registers the loader for
 * controller files.
 */
#include "platform/anim/animator.h"

#include "platform/anim/animation_system.h"
#include "platform/anim/animator_data_check.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"

#include <algorithm>

namespace sr {
namespace {

// Controllers load by name from data/anim, through the resources (so text a test stands in
// for a file is read too); `stormreach check-data` validates the same folder.
[[maybe_unused]] const bool registered = [] {
  // The loader turns the file's path into one relative to the data folder, with forward slashes on
  // every platform: with a data folder of "data", "data/anim/enemy.yaml" becomes
  // "anim/enemy.yaml". A context without an engine takes the same error path as an unreadable
  // file.
  Resources::RegisterLoader(
      typeid(AnimatorController), "anim", ".yaml",
      [](const std::filesystem::path& file, LoadContext& context) -> std::shared_ptr<void> {
        Engine* engine = context.engine();
        std::string text;
        std::string problem;
        if (!engine || !engine->resources().ReadDataText(
                           file.lexically_relative(engine->options().gameDataDir).generic_string(), text, &problem)) {
          context.Error(0, 0, "the controller cannot be read: " + problem);
          return nullptr;
        }
        // Null when the text has any fault; Read has by then reported each one to the context.
        std::shared_ptr<const AnimatorController> controller = AnimatorController::Read(text, context);
        // Shared read-only: nothing writes through this pointer.
        return std::const_pointer_cast<AnimatorController>(controller);
      });
  RegisterAnimatorDataCheck();
  return true;
}();

// A function-local static is built on first use, so the list exists however early an animator asks
// for it.
std::vector<Animator*>& LiveAnimators() {
  static std::vector<Animator*> live;
  return live;
}

}  // namespace

// The operations bind to one-argument forms: SetTrigger is overloaded, and a pointer to Play would
// lose its default arguments.
SR_COMPONENT(Animator, Component) {
  type.Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed)
      .Field("applyRootMotion", &Animator::applyRootMotion)
      .Operation("Play", &Animator::PlayState)
      .Operation("SetTrigger", &Animator::SetTriggerByName);
}

Animator::Animator() { ticks_ = false; }

// Erasing is harmless when the animator is not listed, and leaves no dangling pointer when it is
// destroyed while still enabled.
Animator::~Animator() { std::erase(LiveAnimators(), this); }

const std::vector<Animator*>& Animator::Live() { return LiveAnimators(); }

void Animator::Awake() {
  if (applyRootMotion) {
    log::Warning("Animator on '{}': root motion is not supported; the clips move no transform",
                 gameObject().name());
    applyRootMotion = false;
  }
  // Only a warning: the playback is still built below, so parameters can be set and read, but no
  // system advances it.
  if (!engine().GetSystem<AnimationSystem>()) {
    log::Warning("Animator on '{}': this engine has no AnimationSystem, so it will not play", gameObject().name());
  }
  // The argument is copied before SetController moves it back into the same field, so passing the
  // member to its own setter works.
  SetController(controller);
}

void Animator::OnEnable() {
  auto& live = LiveAnimators();
  // The search keeps an animator listed once even if it is enabled twice in a row.
  if (std::find(live.begin(), live.end(), this) == live.end()) live.push_back(this);
}

void Animator::OnDisable() { std::erase(LiveAnimators(), this); }

void Animator::SetController(std::shared_ptr<const AnimatorController> replacement) {
  controller = std::move(replacement);
  // These ids are indexed by the function numbers of one controller; number 0 may be another
  // function in the next, so the cache must go with it.
  eventNames_.clear();
  eventNamesFor_ = nullptr;
  if (!controller) {
    playback_.reset();
    return;
  }
  playback_ = std::make_shared<AnimatorPlayback>(controller);
  // The handler keeps the controller it was made for. Events still coming from an old playback
  // after a replacement are then looked up in their own controller, not in the new one.
  const AnimatorController* owner = controller.get();
  playback_->SetEventHandler([this, owner](const ClipEvent& event) {
    // Null outside Advance, so an event raised at another time is dropped.
    if (delivering_) delivering_->Deliver(*this, *owner, event);
  });
}

void Animator::Advance(float dt, AnimationSystem& system) {
  // An event handler may replace the controller; keep the playback that is running alive.
  const std::shared_ptr<AnimatorPlayback> running = playback_;
  if (!running) return;
  // Copied at each update, so a change to the public field takes effect at the next one. If a
  // handler replaces the controller during Update, the rest of this step finishes on the old
  // playback, and the new one first moves at the next Advance.
  running->SetSpeed(speed);
  delivering_ = &system;
  running->Update(dt);
  delivering_ = nullptr;
}

// ---- parameters -------------------------------------------------------------------------------

int Animator::ParameterId(std::string_view name) const { return playback_ ? playback_->ParameterId(name) : -1; }

// A value set while there is no playback is dropped, not stored for a later controller. This holds
// for all the setters below.
void Animator::SetFloat(std::string_view name, float value) {
  if (playback_) playback_->SetFloat(name, value);
}
void Animator::SetFloat(int id, float value) {
  if (playback_) playback_->SetFloat(id, value);
}
float Animator::GetFloat(std::string_view name) const { return playback_ ? playback_->GetFloat(name) : 0.0f; }
float Animator::GetFloat(int id) const { return playback_ ? playback_->GetFloat(id) : 0.0f; }

void Animator::SetInteger(std::string_view name, int value) {
  if (playback_) playback_->SetInteger(name, value);
}
void Animator::SetInteger(int id, int value) {
  if (playback_) playback_->SetInteger(id, value);
}
int Animator::GetInteger(std::string_view name) const { return playback_ ? playback_->GetInteger(name) : 0; }
int Animator::GetInteger(int id) const { return playback_ ? playback_->GetInteger(id) : 0; }

void Animator::SetBool(std::string_view name, bool value) {
  if (playback_) playback_->SetBool(name, value);
}
void Animator::SetBool(int id, bool value) {
  if (playback_) playback_->SetBool(id, value);
}
bool Animator::GetBool(std::string_view name) const { return playback_ && playback_->GetBool(name); }
bool Animator::GetBool(int id) const { return playback_ && playback_->GetBool(id); }

void Animator::SetTrigger(std::string_view name) {
  if (playback_) playback_->SetTrigger(name);
}
void Animator::SetTrigger(int id) {
  if (playback_) playback_->SetTrigger(id);
}
void Animator::ResetTrigger(std::string_view name) {
  if (playback_) playback_->ResetTrigger(name);
}
void Animator::ResetTrigger(int id) {
  if (playback_) playback_->ResetTrigger(id);
}

// ---- layers and states ------------------------------------------------------------------------

int Animator::layerCount() const { return playback_ ? playback_->LayerCount() : 0; }

// Asks the controller rather than the playback, so it can answer before Awake, when the weight
// getter still returns 0.
int Animator::GetLayerIndex(std::string_view name) const { return controller ? controller->FindLayer(name) : -1; }

float Animator::GetLayerWeight(int layer) const { return playback_ ? playback_->GetLayerWeight(layer) : 0.0f; }

void Animator::SetLayerWeight(int layer, float weight) {
  if (playback_) playback_->SetLayerWeight(layer, weight);
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  if (playback_) playback_->Play(state, layer, normalizedTime);
}

bool Animator::IsInTransition(int layer) const { return playback_ && playback_->IsInTransition(layer); }

std::string Animator::CurrentStateName(int layer) const {
  return playback_ ? playback_->CurrentStateName(layer) : std::string();
}

float Animator::NormalizedTime(int layer) const { return playback_ ? playback_->NormalizedTime(layer) : 0.0f; }

}  // namespace sr
