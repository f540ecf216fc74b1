#pragma once
// `stormreach check-data`: validates every file of the designer data folder. Scenes, templates,
// assets and the build list are checked here; other kinds (animation controllers, AI graphs,
// weapon set-ups, the input map) register a checker for their folder or file.

#include "platform/engine/load_context.h"

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace sr {

class DataCheck {
 public:
  // Checks one file; errors go to the context (which names the file).
  using Checker = std::function<void(const std::filesystem::path& file, LoadContext& context)>;

  // `entry` is a folder ("anim") whose .yaml files the checker reads, or a file ("input.yaml").
  static void Register(std::string entry, Checker checker);

  // Checks everything under `dataDir`, prints each error and a summary line, and returns the
  // number of errors.
  static int Run(const std::filesystem::path& dataDir, std::ostream& out);
};

}  // namespace sr
