/*
 * Checks a game data folder by loading it with the engine's own readers and reports what they
 * complain about. Run takes the build list first, then scenes, templates and assets, then whatever
 * entries other code registered a checker for. Each file gets its own LoadContext, whose errors
 * are gathered into one list and printed at the end without repeats. Errors that loaders only log
 * are captured and counted as well. Checkers must be registered before Run, which reads both
 * registries as it goes.
 */
#include "platform/engine/data_check.h"

#include "platform/engine/data_file.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/field_codec.h"
#include "platform/engine/object_builder.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_manager.h"

#include <algorithm>
#include <map>
#include <set>

namespace sr {
namespace {

// A static inside the function is built on first use, so checkers can be registered during static
// initialization, whatever order the source files are initialized in.
std::vector<DataCheck::SceneChecker>& SceneCheckers() {
  static std::vector<DataCheck::SceneChecker> checkers;
  return checkers;
}

// Keyed by the name of a file or folder directly under the data folder. The map's order makes the
// checkers run in name order.
std::map<std::string, DataCheck::Checker>& Checkers() {
  static std::map<std::string, DataCheck::Checker> checkers;
  return checkers;
}

// Every .yaml entry of a folder, whatever it is: one that is not a regular file is reported
// when it is read, never skipped in silence.
std::vector<std::filesystem::path> YamlFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // With the error code, a folder that is missing or cannot be opened yields no files instead of
  // throwing.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".yaml") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting keeps the report in the same order from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

// A wrong overall shape ends the check at once, while a bad entry only skips to the next, so one
// run reports the problems of the whole list.
void CheckBuildList(const std::filesystem::path& dataDir, const std::string& text, LoadContext& context) {
  std::optional<DataNode> root = ParseYaml(text, context);
  if (!root) return;
  // A root that is not a map is never indexed: it gives an empty node, which the next test
  // reports.
  const DataNode scenes = root->IsMap() ? (*root)["scenes"] : DataNode();
  if (!scenes || !scenes.IsSequence()) {
    context.Error(*root, "expected 'scenes:', a list of scene names in build order");
    return;
  }
  LoadContext::FieldScope field(context, "scenes");
  if (scenes.size() == 0) {
    context.Error(scenes, "the build list names no scenes: the game has nothing to start");
    return;
  }
  std::set<std::string> seen;
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const DataNode entry = scenes[i];
    LoadContext::FieldScope element(context, fmt::format("[{}]", i));
    // The name is validated before it becomes part of a file path below.
    if (!entry.IsScalar() || !Resources::IsValidName(entry.Scalar())) {
      context.Error(entry, "expected a scene name (letters, digits, '_', '-', ' ')");
      continue;
    }
    const std::string& name = entry.Scalar();
    // A repeated name is reported at its later entry and its file is not looked up again, so a
    // missing file is reported once per name.
    if (!seen.insert(name).second) {
      context.Error(entry, fmt::format("scene '{}' is listed twice", name));
      continue;
    }
    std::error_code error;
    // Follows symbolic links, so a link to a regular file is accepted. A status that cannot be
    // determined does not throw and is reported as a missing file.
    const auto status = std::filesystem::status(dataDir / "scenes" / (name + ".yaml"), error);
    if (!std::filesystem::exists(status)) {
      context.Error(entry, fmt::format("scene '{}' has no file scenes/{}.yaml", name, name));
    } else if (!std::filesystem::is_regular_file(status)) {
      context.Error(entry, fmt::format("scene '{}': scenes/{}.yaml is not a regular file", name, name));
    }
  }
}

void CheckAsset(const std::string& text, LoadContext& context) {
  std::optional<DataNode> root = ParseYaml(text, context);
  if (!root) return;
  const DataNode type = root->IsMap() ? (*root)["type"] : DataNode();
  if (!type || !type.IsScalar()) {
    context.Error(*root, "an asset needs a 'type'");
    return;
  }
  const RecordType* record = Registry::Get().FindRecord(type.Scalar());
  // A record type that exists but is not an asset gets the same error as an unknown name.
  if (!record || !record->isAsset) {
    context.Error(type, fmt::format("unknown asset type '{}'", type.Scalar()));
    return;
  }
  ReadRecord(*record, *root, context);
  // Fixups wait until the whole record has been read.
  context.RunFixups();
}

}  // namespace

void DataCheck::RegisterSceneCheck(SceneChecker checker) { SceneCheckers().push_back(std::move(checker)); }

// Registering the same entry again replaces its earlier checker, whereas scene checks add up and
// run in the order they were registered.
void DataCheck::Register(std::string entry, Checker checker) { Checkers()[std::move(entry)] = std::move(checker); }

// Returns the number of distinct errors, so 0 means none were found; warnings about unchecked
// entries do not count.
int DataCheck::Run(const std::filesystem::path& dataDir, std::ostream& out) {
  // The report is the output: what the loaders log on the way is gathered into it.
  log::QuietConsole quiet;
  // Starts before the engine is built, so errors logged during its construction are captured too.
  log::Capture logged;
  EngineOptions options;
  options.gameDataDir = dataDir;
  // Points the engine at a folder under the system's temporary directory, apart from the player's
  // own saves.
  options.persistentDir = std::filesystem::temp_directory_path() / "stormreach-check-data";
  Engine engine(options);
  std::vector<DataError> errors;
  int files = 0;
  auto check = [&](const std::filesystem::path& file, const std::function<void(LoadContext&)>& body) {
    LoadContext context(&engine, file.string());
    context.checkingData = true;
    body(context);
    // The errors are copied out because the context ends with this call. The file is counted even
    // when it could not be read.
    errors.insert(errors.end(), context.errors().begin(), context.errors().end());
    ++files;
  };
  // A file of a kind the engine reads itself: read it here, with the same rules.
  auto checkText = [&](const std::filesystem::path& file, const std::function<void(const std::string&, LoadContext&)>& body) {
    check(file, [&](LoadContext& c) {
      std::string text;
      const FileRead read = ReadWholeFile(file, text);
      if (!read.ok) {
        c.Error(0, 0, "cannot be read: " + read.problem);
        return;
      }
      body(text, c);
    });
  };

  // The build list is required: if it is absent, the failed read is an error. A missing scenes,
  // templates or assets folder simply adds no files.
  checkText(dataDir / "build.yaml", [&](const std::string& text, LoadContext& c) { CheckBuildList(dataDir, text, c); });
  for (const auto& file : YamlFiles(dataDir / "scenes")) {
    checkText(file, [&](const std::string& text, LoadContext& c) {
      // The built objects are held in roots until the last scene check has looked at them.
      const auto roots = SceneManager::BuildObjects(engine, text, c);
      for (const SceneChecker& sceneCheck : SceneCheckers()) sceneCheck(roots, dataDir, c);
    });
  }
  for (const auto& file : YamlFiles(dataDir / "templates")) {
    // The text goes unused because the builder is given the template's name: rock.yaml is built as
    // "rock". Reading it first still reports a file that cannot be read.
    checkText(file, [&](const std::string&, LoadContext& c) {
      ObjectBuilder builder(engine, c);
      // References resolve into the built tree: it lives until they have.
      const std::unique_ptr<GameObject> object = builder.BuildTemplate(file.stem().string(), {});
      c.RunFixups();
    });
  }
  for (const auto& file : YamlFiles(dataDir / "assets")) {
    checkText(file, [&](const std::string& text, LoadContext& c) { CheckAsset(text, c); });
  }
  // Top-level names that something checks. Registered entries join them below, even when the data
  // folder has no such entry.
  std::set<std::string> known = {"build.yaml", "scenes", "templates", "assets"};
  for (const auto& item : Checkers()) {
    const std::string& entry = item.first;
    const Checker& checker = item.second;
    known.insert(entry);
    const std::filesystem::path path = dataDir / entry;
    std::error_code error;
    // A registered folder has its checker called once per .yaml file, a registered file once for
    // itself.
    if (std::filesystem::is_directory(path, error)) {
      for (const auto& file : YamlFiles(path)) checkText(file, [&](const std::string&, LoadContext& c) { checker(file, c); });
    } else if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
      checkText(path, [&](const std::string&, LoadContext& c) { checker(path, c); });
    }
  }
  std::error_code error;
  std::vector<std::string> unchecked;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir, error)) {
    const std::string name = entry.path().filename().string();
    if (!known.count(name)) unchecked.push_back(entry.path().string());
  }
  std::sort(unchecked.begin(), unchecked.end());

  // Errors of one template are found again by each scene that uses it; report each once.
  std::set<std::string> reported;
  int count = 0;
  for (const DataError& e : errors) {
    const std::string line = e.ToString();
    if (!reported.insert(line).second) continue;
    out << line << "\n";
    ++count;
  }
  // An error a loader logged rather than reported (it names its own place) still counts.
  for (const log::Line& line : logged.Lines()) {
    // Shares the set of lines already printed, so a logged error with the same text as a reported
    // one is counted once. Captured lines of other levels are left out of the report.
    if (line.level != log::Level::Error || !reported.insert(line.text).second) continue;
    out << line.text << "\n";
    ++count;
  }
  for (const std::string& path : unchecked) out << "warning: " << path << " is not checked by anything\n";
  out << "check-data: " << files << " files, " << count << (count == 1 ? " error" : " errors") << "\n";
  return count;
}

}  // namespace sr
