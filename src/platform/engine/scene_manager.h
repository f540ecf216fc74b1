#pragma once
// Scenes by name or build index, from the build list in data/build.yaml. A scene loads at the
// end of the frame that asks for it, or in the background over several frames with progress;
// a background load holds at 0.9 until its activation is allowed. Names are looked up in the
// build list, never used as file paths as given; a name or index not in the list logs an
// error and loads nothing.

#include "platform/engine/data_node.h"
#include "platform/engine/load_context.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

class Engine;
class GameObject;

class SceneLoad {
 public:
  // 0 … 0.9 while loading, held at 0.9 until activation is allowed, then 1.
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  const std::string& sceneName() const { return name_; }
  // While false, the load stops at 0.9 and the current scene goes on.
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  enum class Stage { Read, Build, Activate };
  std::string name_;
  int buildIndex_ = -1;
  Stage stage_ = Stage::Read;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  bool background_ = false;
  std::string text_;
  std::optional<DataNode> tree_;  ///< The file parsed: the read and the build of a background load take a frame each.
  std::vector<std::unique_ptr<GameObject>> roots_;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  const std::vector<std::string>& buildList();
  int sceneCountInBuildSettings() { return static_cast<int>(buildList().size()); }
  int BuildIndexOf(std::string_view name);

  // Loads at the end of this frame. Null when the scene is not in the build list.
  std::shared_ptr<SceneLoad> LoadScene(std::string_view name);
  std::shared_ptr<SceneLoad> LoadScene(int buildIndex);
  // Loads over the next frames; progress shows in the returned operation.
  std::shared_ptr<SceneLoad> LoadSceneAsync(std::string_view name);
  std::shared_ptr<SceneLoad> LoadSceneAsync(int buildIndex);
  // Loads now, before returning (start-up, tools, tests). False, with errors logged, on failure.
  bool LoadSceneNow(std::string_view name);

  const std::string& activeSceneName() const;
  int activeSceneBuildIndex() const;

  // Builds a scene's objects from its text without touching the running game (check-data).
  static std::vector<std::unique_ptr<GameObject>> BuildObjects(Engine& engine, const std::string& text,
                                                               LoadContext& context);
  static std::vector<std::unique_ptr<GameObject>> BuildObjects(Engine& engine, const DataNode& root,
                                                               LoadContext& context);

  void ProcessPending();  ///< Called by the engine at the end of each frame.

 private:
  std::shared_ptr<SceneLoad> Request(int buildIndex, bool background);
  void Advance(SceneLoad& load);

  Engine& engine_;
  bool buildListRead_ = false;
  std::vector<std::string> buildList_;
  std::vector<std::shared_ptr<SceneLoad>> pending_;
};

}  // namespace sr
