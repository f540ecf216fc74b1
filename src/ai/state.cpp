/*
 * Loads the YAML files of the ai folder into State, Decision and Action objects, and runs a
 * state's share of an enemy's behaviour. Loaders registered at start-up build an asset by the type
 * that is asked for, and a state's fields name further assets in turn. At run time the controller
 * passes itself into each State call, so the clock stays with the enemy while the State object is
 * shared. UpdateState only hands targets to the controller and does not look at stateTime itself.
 */
#include "ai/state.h"

#include "ai/actions.h"
#include "ai/decisions.h"
#include "ai/npc_controller.h"
#include "platform/engine/data_check.h"
#include "platform/engine/engine.h"
#include "platform/engine/field_codec.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"

#include <map>

namespace sr {

template <>
struct FieldCodec<PluggableAI::Transition> {
  static void Read(const DataNode& node, PluggableAI::Transition& value, LoadContext& context) {
    if (!node.IsMap()) {
      context.Error(node, "expected a transition: {decision, trueState, falseState}");
      return;
    }
    const RecordType* type = Registry::Get().FindRecord(typeid(PluggableAI::Transition));
    // Fills the three fields registered by SR_RECORD(Transition) below; the target names checked
    // next must stay the same as the names given there.
    ReadRecordFields(*type, &value, node, context, "Transition");
    // A missing target would stop the enemy's state machine for good at the first switch.
    for (const char* target : {"trueState", "falseState"}) {
      if (!node[target]) {
        context.Error(node, fmt::format("a transition needs '{}' (name its own state to stay)", target));
      }
    }
  }
};

namespace PluggableAI {

void State::FullUpdate(NPCController& controller) { controller.stateTimeElapsed += controller.time().deltaTime; }

void State::UpdateState(NPCController& controller) {
  // The whole list of the state the check started on, even after a switch half-way.
  for (const Transition& transition : transitions) {
    if (!transition.decision) {
      WarnMissing("a transition without a decision");
      continue;
    }
    const bool answer = transition.decision->Decide(controller);
    // A false answer makes a request too, so two transitions with decisions send two requests per
    // check, in list order. lock() gives null once the target state is gone, and that null is
    // passed on as it is.
    controller.TransitionToState((answer ? transition.trueState : transition.falseState).lock());
  }
}

void State::TickUpdate(NPCController& controller) {
  for (const auto& action : actions) {
    if (action) {
      action->Act(controller);
    } else {
      WarnMissing("an empty action");
    }
  }
}

void State::OnEnterState(NPCController& controller) {
  controller.stateTimeElapsed = 0;
  for (const auto& action : actions) {
    // Empty entries pass silently here; TickUpdate is the one that warns about them.
    if (action) action->OnEnter(controller);
  }
}

void State::WarnMissing(const char* what) const {
  // One flag covers both kinds of gap: after a warning about an empty action, a missing decision
  // in the same state is not logged. It is mutable so that a const method can set it.
  if (warnedMissing_) return;
  warnedMissing_ = true;
  log::Warning("AI state '{}' has {}; it is skipped", name, what);
}

}  // namespace PluggableAI

using namespace PluggableAI;

SR_RECORD(Transition) {
  type.Field("decision", &Transition::decision)
      .Field("trueState", &Transition::trueState)
      .Field("falseState", &Transition::falseState);
}

SR_ASSET(State) {
  type.Field("stateTime", &State::stateTime)
      .Field("actions", &State::actions)
      .Field("transitions", &State::transitions)
      .Field("sceneGizmoColor", &State::sceneGizmoColor);
}

// An empty body registers a kind that adds no fields of its own. The second argument names the
// base kind, which CheckAiFile follows to sort a file under Decision or Action.
SR_ASSET(Decision) {}
SR_ASSET(ActiveStateDecision, Decision) {}
SR_ASSET(IdleDecision, Decision) {}
SR_ASSET(LookDecision, Decision) {}
SR_ASSET(ScanDecision, Decision) {}
SR_ASSET(ConditionalExit, Decision) {}
SR_ASSET(DistanceDecision, Decision) { type.Field("distCheck", &DistanceDecision::distCheck); }

SR_ASSET(Action) {}
SR_ASSET(IdleAction, Action) {}
SR_ASSET(AttackAction, Action) { type.Field("attackParam", &AttackAction::attackParam); }
SR_ASSET(ChaseAction, Action) {}

namespace {

constexpr const char* kFolder = "ai";

std::optional<DataNode> ReadAiFile(const std::filesystem::path& file, LoadContext& context) {
  Engine* engine = context.engine();
  std::string text;
  // Only the file name is kept from the path, so a path ending in Strike.yaml is read as
  // "ai/Strike.yaml". A context without an engine counts as a failed read.
  const bool read = engine && engine->resources().ReadDataText(std::string(kFolder) + "/" + file.filename().string(), text);
  if (!read) {
    context.Error(0, 0, "cannot read the AI file");
    return std::nullopt;
  }
  std::optional<DataNode> root = ParseYaml(text, context);
  if (!root) return std::nullopt;
  // IsMap comes first because the key lookups need a map. The scalar check lets callers use
  // Scalar() on 'type' without testing it again.
  if (!root->IsMap() || !(*root)["type"] || !(*root)["type"].IsScalar()) {
    context.Error(*root, "an AI asset needs a 'type' (State, a Decision kind or an Action kind)");
    return std::nullopt;
  }
  return root;
}

// States being read, by file: a state that leads (through others) back to itself gets the
// object under construction instead of reading its file again.
std::map<std::string, std::shared_ptr<State>>& StatesInProgress() {
  static std::map<std::string, std::shared_ptr<State>> loading;
  return loading;
}

std::shared_ptr<void> LoadState(const std::filesystem::path& file, LoadContext& context) {
  auto& loading = StatesInProgress();
  // If WalkerChase names WalkerAttack and that names WalkerChase, the inner request ends here. The
  // object returned may still have unread fields, which is enough for a transition that only
  // points at it.
  if (auto it = loading.find(file.string()); it != loading.end()) return it->second;
  std::optional<DataNode> root = ReadAiFile(file, context);
  if (!root) return nullptr;
  const DataNode kind = (*root)["type"];
  if (kind.Scalar() != "State") {
    context.Error(kind, fmt::format("expected a State here, not {}", kind.Scalar()));
    return nullptr;
  }
  auto state = std::make_shared<State>();
  state->name = file.stem().string();
  // Entered before the fields are read, since reading them can lead back to this file; entered
  // later, a cycle would recurse without end.
  loading[file.string()] = state;
  ReadRecordFields(*Registry::Get().FindRecord(typeid(State)), state.get(), *root, context, "State");
  context.RunFixups();
  // Removed only after the fields and fixups are done, so a load of this file during either still
  // finds the entry. Left in, the static map would keep the state alive and answer later loads
  // with it.
  loading.erase(file.string());
  return state;
}

template <class Base>
std::shared_ptr<void> LoadKind(const std::filesystem::path& file, LoadContext& context) {
  std::optional<DataNode> root = ReadAiFile(file, context);
  if (!root) return nullptr;
  // The record of Base is only the starting point; the file's 'type' picks the concrete kind. The
  // result comes back untyped, and the cast below does no check, so it must really point to a
  // Base.
  std::shared_ptr<void> made = ReadRecord(*Registry::Get().FindRecord(typeid(Base)), *root, context);
  if (!made) return nullptr;
  auto typed = std::static_pointer_cast<Base>(made);
  typed->name = file.stem().string();
  return typed;
}

// check-data: every file of data/ai loads as what its type says.
void CheckAiFile(const std::filesystem::path& file, LoadContext& context) {
  std::optional<DataNode> root = ReadAiFile(file, context);
  if (!root || !context.engine()) return;
  const std::string kind = (*root)["type"].Scalar();
  const RecordType* record = Registry::Get().FindRecord(kind);
  // Walks from the file's own kind up through its bases: DistanceDecision is compared first, then
  // Decision, which matches. An unknown kind has no record, hence the null test before each call.
  auto isA = [record](std::type_index base) {
    const FieldList* declared = Registry::Get().FindRecord(base);
    for (const FieldList* list = record; list; list = list->base()) {
      if (list == declared) return true;
    }
    return false;
  };
  Resources& resources = context.engine()->resources();
  const std::string name = file.stem().string();
  if (record && isA(typeid(State))) {
    // The loaded object is dropped; the load is done for the errors it reports to the context.
    resources.Load<State>(name, &context, *root);
  } else if (record && isA(typeid(Decision))) {
    resources.Load<Decision>(name, &context, *root);
  } else if (record && isA(typeid(Action))) {
    resources.Load<Action>(name, &context, *root);
  } else {
    context.Error((*root)["type"], fmt::format("'{}' is not a State, a Decision kind or an Action kind", kind));
  }
}

// Runs during static initialisation for its side effects; the bool only gives the lambda something
// to initialise. All three types share one folder and extension, so the requested type alone
// selects the loader.
[[maybe_unused]] const bool registered = [] {
  Resources::RegisterLoader(typeid(State), kFolder, ".yaml", &LoadState);
  Resources::RegisterLoader(typeid(Decision), kFolder, ".yaml", &LoadKind<Decision>);
  Resources::RegisterLoader(typeid(Action), kFolder, ".yaml", &LoadKind<Action>);
  DataCheck::Register(kFolder, &CheckAiFile);
  return true;
}();

}  // namespace
}  // namespace sr
