/*
 * Loads scenes by name or build index through requests that Advance takes through three stages:
 * read and parse the YAML, build the objects, switch the engine to the new scene. LoadScene and
 * LoadSceneAsync check the name or index against the build list and only queue a request;
 * ProcessPending then runs a synchronous one through its stages in one call and a background one a
 * stage per call. LoadSceneNow runs its request at once, outside the queue. A load that fails to
 * read or build does not reach SwitchScene.
 */
#include "platform/engine/scene_manager.h"

#include "platform/engine/engine.h"
#include "platform/engine/field_codec.h"
#include "platform/engine/log.h"
#include "platform/engine/object_builder.h"
#include "platform/engine/resources.h"

#include <algorithm>

namespace sr {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}
SceneManager::~SceneManager() = default;

const std::vector<std::string>& SceneManager::buildList() {
  if (buildListRead_) return buildList_;
  // Set before reading, so a missing or broken list is reported once and not read again; later
  // calls return whatever was kept.
  buildListRead_ = true;
  std::string text;
  LoadContext context(&engine_, (engine_.resources().dataDir() / "build.yaml").string());
  std::string problem;
  if (!engine_.resources().ReadDataText("build.yaml", text, &problem)) {
    log::Error("{}: the build list cannot be read: {}", context.file(), problem);
    return buildList_;
  }
  std::optional<DataNode> root = ParseYaml(text, context);
  if (root) {
    const DataNode scenes = root->IsMap() ? (*root)["scenes"] : DataNode();
    if (!scenes || !scenes.IsSequence()) {
      context.Error(*root, "expected 'scenes:', a list of scene names in build order");
    } else {
      for (const auto& entry : scenes) {
        LoadContext::FieldScope field(context, "scenes");
        // A refused entry takes no index: of "A", "a/b" and "C" the list keeps A as 0 and C as 1.
        if (!entry.IsScalar() || !Resources::IsValidName(entry.Scalar())) {
          context.Error(entry, "expected a scene name (letters, digits, '_', '-', ' ')");
          continue;
        }
        buildList_.push_back(entry.Scalar());
      }
    }
  }
  context.LogErrors();
  return buildList_;
}

// A name listed twice gives its first index; -1 means it is not listed.
int SceneManager::BuildIndexOf(std::string_view name) {
  const auto& list = buildList();
  auto it = std::find(list.begin(), list.end(), name);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The index is not checked here, so callers must have it in range. The load is shared between the
// queue and the caller, who can follow it while it runs.
std::shared_ptr<SceneLoad> SceneManager::Request(int buildIndex, bool background) {
  auto load = std::make_shared<SceneLoad>();
  load->name_ = buildList()[static_cast<std::size_t>(buildIndex)];
  load->buildIndex_ = buildIndex;
  load->background_ = background;
  pending_.push_back(load);
  return load;
}

std::shared_ptr<SceneLoad> SceneManager::LoadScene(std::string_view name) {
  const int index = BuildIndexOf(name);
  if (index < 0) {
    log::Error("Scene '{}' is not in the build list; nothing loaded", name);
    return nullptr;
  }
  return Request(index, false);
}

std::shared_ptr<SceneLoad> SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    log::Error("Scene build index {} is not in the build list; nothing loaded", buildIndex);
    return nullptr;
  }
  return Request(buildIndex, false);
}

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(std::string_view name) {
  const int index = BuildIndexOf(name);
  if (index < 0) {
    log::Error("Scene '{}' is not in the build list; nothing loaded", name);
    return nullptr;
  }
  return Request(index, true);
}

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    log::Error("Scene build index {} is not in the build list; nothing loaded", buildIndex);
    return nullptr;
  }
  return Request(buildIndex, true);
}

bool SceneManager::LoadSceneNow(std::string_view name) {
  auto load = LoadScene(name);
  if (!load) return false;
  // Taken off the queue so that ProcessPending does not run the same load too.
  pending_.erase(std::remove(pending_.begin(), pending_.end(), load), pending_.end());
  while (!load->done_) Advance(*load);
  return !load->failed_;
}

const std::string& SceneManager::activeSceneName() const { return engine_.activeScene().name(); }
int SceneManager::activeSceneBuildIndex() const { return engine_.activeScene().buildIndex(); }

std::vector<std::unique_ptr<GameObject>> SceneManager::BuildObjects(Engine& engine, const std::string& text,
                                                                    LoadContext& context) {
  std::optional<DataNode> root = ParseYaml(text, context);
  if (!root) return {};
  return BuildObjects(engine, *root, context);
}

// Returns what was built even when there were errors, so the caller has to look at context.ok()
// before using the roots.
std::vector<std::unique_ptr<GameObject>> SceneManager::BuildObjects(Engine& engine, const DataNode& tree,
                                                                    LoadContext& context) {
  std::vector<std::unique_ptr<GameObject>> roots;
  const DataNode* root = &tree;
  if (!root->IsMap() || !(*root)["objects"] || !(*root)["objects"].IsSequence()) {
    context.Error(*root, "expected a scene: a map with 'objects:', a list of objects");
    return roots;
  }
  // An unknown key is an error, so a misspelt one fails the load instead of being ignored;
  // building still goes on, which collects the errors of the objects as well.
  for (const auto& entry : *root) {
    if (entry.first.Scalar() != "objects") {
      context.Error(entry.first, fmt::format("unknown key '{}' of a scene", entry.first.Scalar()));
    }
  }
  // The scope points at `roots`, which fills as the loop runs; by the time the fixups run it holds
  // all the objects that were built.
  context.SetScope({&roots, nullptr});
  ObjectBuilder builder(engine, context);
  for (const auto& node : (*root)["objects"]) {
    if (auto object = builder.Build(node)) roots.push_back(std::move(object));
  }
  context.RunFixups();
  return roots;
}

void SceneManager::Advance(SceneLoad& load) {
  switch (load.stage_) {
    case SceneLoad::Stage::Read: {
      std::string problem;
      if (!engine_.resources().ReadDataText("scenes/" + load.name_ + ".yaml", load.text_, &problem)) {
        log::Error("Scene '{}': scenes/{}.yaml cannot be read ({}); nothing loaded", load.name_, load.name_, problem);
        load.failed_ = load.done_ = true;
        return;
      }
      // Parsing costs about as much as building the objects: a background load does them in
      // frames of their own.
      LoadContext context(&engine_, (engine_.resources().dataDir() / "scenes" / (load.name_ + ".yaml")).string());
      load.tree_ = ParseYaml(load.text_, context);
      load.text_.clear();
      if (!load.tree_ || !context.ok()) {
        context.LogErrors();
        log::Error("Scene '{}' has errors and was not loaded", load.name_);
        load.tree_.reset();
        load.failed_ = load.done_ = true;
        return;
      }
      load.progress_ = 0.45f;
      load.stage_ = SceneLoad::Stage::Build;
      return;
    }
    case SceneLoad::Stage::Build: {
      LoadContext context(&engine_, (engine_.resources().dataDir() / "scenes" / (load.name_ + ".yaml")).string());
      // The tree is present because the Read stage moves on only after a successful parse. The
      // finished roots wait in the load until the Activate stage hands them over.
      load.roots_ = BuildObjects(engine_, *load.tree_, context);
      load.tree_.reset();
      if (!context.ok()) {
        context.LogErrors();
        log::Error("Scene '{}' has errors and was not loaded", load.name_);
        load.roots_.clear();
        load.failed_ = load.done_ = true;
        return;
      }
      load.progress_ = 0.9f;
      load.stage_ = SceneLoad::Stage::Activate;
      return;
    }
    case SceneLoad::Stage::Activate: {
      if (!load.allowSceneActivation) return;
      if (load.background_) {
        // Every system is asked, so that their preparations run side by side.
        bool prepared = true;
        // ScenePrepared stands left of the &&, so a false from one system does not cut off the
        // calls to the rest. Returning leaves the stage as it is, and the next Advance asks again.
        for (auto& system : engine_.systems_) prepared = system->ScenePrepared(engine_, load.roots_) && prepared;
        if (!prepared) return;
      }
      engine_.SwitchScene(std::make_unique<Scene>(load.name_, load.buildIndex_), std::move(load.roots_));
      load.progress_ = 1.0f;
      load.done_ = true;
      return;
    }
  }
}

void SceneManager::ProcessPending() {
  if (pending_.empty()) return;
  // A newer synchronous request wins over older ones, as the last word of the frame.
  auto requests = pending_;
  // The loop runs over the copy, so a request added to pending_ while a load runs cannot upset it;
  // that request waits for the next call.
  for (auto& load : requests) {
    if (load->done_) continue;
    if (load->background_) {
      // One stage a frame, so a loading screen can show progress.
      if (load->stage_ == SceneLoad::Stage::Activate && !load->allowSceneActivation) continue;
      // A background load needs at least three calls, with progress at 0.45, 0.9 and 1.0 after the
      // stages.
      Advance(*load);
    } else {
      while (!load->done_) Advance(*load);
    }
  }
  // Background loads between stages stay queued; failed ones leave with the finished ones, as a
  // failure sets done_ too.
  std::erase_if(pending_, [](const auto& load) { return load->done_; });
}

}  // namespace sr
