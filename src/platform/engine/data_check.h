#pragma once
// `stormreach check-data`: validates every file of the designer data folder. Scenes, templates,
// assets and the build list are checked here; other kinds (animation controllers, AI graphs,
// weapon set-ups, the input map) register a checker for their folder or file.

#include "platform/engine/load_context.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace sr {

class GameObject;

class DataCheck {
 public:
  // Checks one file; errors go to the context (which names the file).
  using Checker = std::function<void(const std::filesystem::path& file, LoadContext& context)>;

  // `entry` is a folder ("anim") whose .yaml files the checker reads, or a file ("input.yaml").
  static void Register(std::string entry, Checker checker);

  // Checks a scene's built objects (as they stand at load, not yet awake) against what the
  // running game allows; `dataDir` is the folder being checked. Errors go to the scene's context.
  using SceneChecker = std::function<void(const std::vector<std::unique_ptr<GameObject>>& roots,
                                          const std::filesystem::path& dataDir, LoadContext& context)>;
  static void RegisterSceneCheck(SceneChecker checker);

  // Checks everything under `dataDir`, prints each error and a summary line, and returns the
  // number of errors.
  static int Run(const std::filesystem::path& dataDir, std::ostream& out);
};

}  // namespace sr
