#pragma once
// The navigation system's settings a designer may change, read from data/navigation.yaml
// (optional; every value has its default):
//
//   maxAgents: 256   # agents walking on the crowd at one time [1, 4096]
//
// An agent enabled beyond the limit stays off the mesh (with a warning) until another leaves;
// check-data reports a scene that has more agents active at load than the limit.

#include "platform/engine/load_context.h"

#include <filesystem>

namespace sr {

struct NavigationSettings {
  static constexpr int kMaxAgentsLimit = 4096;
  int maxAgents = 256;  ///< Agents on the crowd at one time. [1, kMaxAgentsLimit]
};

// Reads the file's text; errors (with line and field) go to `context` and leave the defaults.
NavigationSettings ReadNavigationSettings(const std::string& text, LoadContext& context);
// Reads `dataDir`/navigation.yaml when there is one; its errors are logged.
NavigationSettings LoadNavigationSettings(const std::filesystem::path& dataDir);

}  // namespace sr
