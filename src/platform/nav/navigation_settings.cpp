/*
 * Reads the crowd's agent limit from navigation.yaml and checks scenes against it.
 * ReadNavigationSettings starts from the defaults and overwrites them only with values that pass,
 * so a bad entry costs no more than itself; LoadNavigationSettings adds the file access and the
 * logging. Static initialization registers two checks with DataCheck: one runs the settings file
 * through the same reader, the other counts the agents a scene starts with and compares them with
 * the limit.
 */
#include "platform/nav/navigation_settings.h"

#include "platform/engine/data_check.h"
#include "platform/engine/data_file.h"
#include "platform/engine/field_codec.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/nav/nav_agent.h"

#include <fmt/format.h>

namespace sr {
namespace {

constexpr const char* kFile = "navigation.yaml";

// The agents that join the crowd when the scene loads: enabled, on objects active at load.
int AgentsAtLoad(const GameObject& object) {
  // An inactive object ends the walk for its whole subtree, so an enabled agent on an active child
  // of an inactive parent is not counted.
  if (!object.activeSelf()) return 0;
  int count = 0;
  for (const auto& component : object.components()) {
    if (dynamic_cast<const NavAgent*>(component.get()) && component->enabled()) ++count;
  }
  for (int i = 0; i < object.transform().childCount(); ++i) {
    count += AgentsAtLoad(object.transform().GetChild(i).gameObject());
  }
  return count;
}

[[maybe_unused]] const bool registered = [] {
  DataCheck::Register(kFile, [](const std::filesystem::path& file, LoadContext& context) {
    std::string text;
    const FileRead read = ReadWholeFile(file, text);
    if (!read.ok) {
      context.Error(0, 0, fmt::format("the navigation settings cannot be read: {}", read.problem));
      return;
    }
    ReadNavigationSettings(text, context);
  });
  DataCheck::RegisterSceneCheck([](const std::vector<std::unique_ptr<GameObject>>& roots,
                                   const std::filesystem::path& dataDir, LoadContext& context) {
    NavigationSettings settings;
    std::string text;
    // A missing or unreadable file leaves the default limit of 256 in place and the check still
    // runs: 256 agents pass, 257 are reported.
    if (ReadWholeFile(dataDir / kFile, text).ok) {
      LoadContext quiet(nullptr, (dataDir / kFile).string());  // its own errors are its file's
      settings = ReadNavigationSettings(text, quiet);
    }
    int agents = 0;
    for (const auto& root : roots) agents += AgentsAtLoad(*root);
    if (agents > settings.maxAgents) {
      context.Error(0, 0, fmt::format("{} navigation agents are active at load, more than the crowd's limit of {} "
                                      "(maxAgents in {}): the rest would stand off the mesh",
                                      agents, settings.maxAgents, kFile));
    }
  });
  return true;
}();

}  // namespace

NavigationSettings ReadNavigationSettings(const std::string& text, LoadContext& context) {
  NavigationSettings settings;
  std::optional<DataNode> root = ParseYaml(text, context);
  // An empty document is valid and means the defaults; text that gave no root ends the same way.
  if (!root || root->IsNull()) return settings;
  if (!root->IsMap()) {
    context.Error(*root, "expected the navigation settings: a map such as 'maxAgents: 256'");
    return settings;
  }
  for (const auto& entry : *root) {
    const DataNode& key = entry.first;
    const DataNode& value = entry.second;
    const std::string name = key.Scalar();
    LoadContext::FieldScope field(context, name);
    if (name != "maxAgents") {
      context.Error(key, fmt::format("unknown navigation setting '{}'", name));
      continue;
    }
    int maxAgents = settings.maxAgents;
    // The codec's failure is seen by the error count growing. Counting just before the read keeps
    // an error from an earlier entry, such as an unknown setting, from rejecting a good maxAgents.
    const std::size_t errorsBefore = context.errors().size();
    FieldCodec<int>::Read(value, maxAgents, context);
    if (context.errors().size() != errorsBefore) continue;
    // Both ends are allowed: 1 and 4096 pass, while 0 and 4097 are reported and leave settings as
    // it was.
    if (maxAgents < 1 || maxAgents > NavigationSettings::kMaxAgentsLimit) {
      context.Error(value, fmt::format("maxAgents must be from 1 to {}", NavigationSettings::kMaxAgentsLimit));
      continue;
    }
    settings.maxAgents = maxAgents;
  }
  return settings;
}

NavigationSettings LoadNavigationSettings(const std::filesystem::path& dataDir) {
  std::string text;
  const FileRead read = ReadWholeFile(dataDir / kFile, text);
  // Tested before read.ok because the file is optional: its absence gives the defaults without a
  // log line, while a file that is there but cannot be read is logged below.
  if (read.missing) return {};
  LoadContext context(nullptr, (dataDir / kFile).string());
  if (!read.ok) {
    log::Error("{}: cannot be read ({}); the navigation defaults apply", context.file(), read.problem);
    return {};
  }
  const NavigationSettings settings = ReadNavigationSettings(text, context);
  context.LogErrors();
  return settings;
}

}  // namespace sr
