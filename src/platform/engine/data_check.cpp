#include "platform/engine/data_check.h"

#include "platform/engine/engine.h"
#include "platform/engine/field_codec.h"
#include "platform/engine/object_builder.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene_manager.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace sr {
namespace {

std::map<std::string, DataCheck::Checker>& Checkers() {
  static std::map<std::string, DataCheck::Checker> checkers;
  return checkers;
}

std::vector<std::filesystem::path> YamlFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".yaml") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void CheckBuildList(Engine& engine, const std::filesystem::path& dataDir, LoadContext& context) {
  std::optional<DataNode> root = ParseYaml(ReadText(dataDir / "build.yaml"), context);
  if (!root) return;
  const DataNode scenes = root->IsMap() ? (*root)["scenes"] : DataNode();
  if (!scenes || !scenes.IsSequence()) {
    context.Error(*root, "expected 'scenes:', a list of scene names in build order");
    return;
  }
  std::set<std::string> seen;
  for (const auto& entry : scenes) {
    LoadContext::FieldScope field(context, "scenes");
    if (!entry.IsScalar() || !Resources::IsValidName(entry.Scalar())) {
      context.Error(entry, "expected a scene name (letters, digits, '_', '-', ' ')");
    } else if (!seen.insert(entry.Scalar()).second) {
      context.Error(entry, fmt::format("scene '{}' is listed twice", entry.Scalar()));
    } else if (!std::filesystem::exists(dataDir / "scenes" / (entry.Scalar() + ".yaml"))) {
      context.Error(entry, fmt::format("scene '{}' has no file scenes/{}.yaml", entry.Scalar(), entry.Scalar()));
    }
  }
  (void)engine;
}

void CheckAsset(Engine& engine, const std::filesystem::path& file, LoadContext& context) {
  std::optional<DataNode> root = ParseYaml(ReadText(file), context);
  if (!root) return;
  const DataNode type = root->IsMap() ? (*root)["type"] : DataNode();
  if (!type || !type.IsScalar()) {
    context.Error(*root, "an asset needs a 'type'");
    return;
  }
  const RecordType* record = Registry::Get().FindRecord(type.Scalar());
  if (!record || !record->isAsset) {
    context.Error(type, fmt::format("unknown asset type '{}'", type.Scalar()));
    return;
  }
  ReadRecord(*record, *root, context);
  context.RunFixups();
  (void)engine;
}

}  // namespace

void DataCheck::Register(std::string entry, Checker checker) { Checkers()[std::move(entry)] = std::move(checker); }

int DataCheck::Run(const std::filesystem::path& dataDir, std::ostream& out) {
  EngineOptions options;
  options.gameDataDir = dataDir;
  options.persistentDir = std::filesystem::temp_directory_path() / "stormreach-check-data";
  Engine engine(options);
  std::vector<DataError> errors;
  int files = 0;
  auto check = [&](const std::filesystem::path& file, const std::function<void(LoadContext&)>& body) {
    LoadContext context(&engine, file.string());
    body(context);
    errors.insert(errors.end(), context.errors().begin(), context.errors().end());
    ++files;
  };

  if (!std::filesystem::exists(dataDir / "build.yaml")) {
    errors.push_back({(dataDir / "build.yaml").string(), 0, 0, "", "the build list is missing"});
  } else {
    check(dataDir / "build.yaml", [&](LoadContext& c) { CheckBuildList(engine, dataDir, c); });
  }
  for (const auto& file : YamlFiles(dataDir / "scenes")) {
    check(file, [&](LoadContext& c) { SceneManager::BuildObjects(engine, ReadText(file), c); });
  }
  for (const auto& file : YamlFiles(dataDir / "templates")) {
    check(file, [&](LoadContext& c) {
      ObjectBuilder builder(engine, c);
      // The copy lives until its references are resolved: they point into it.
      const auto object = builder.BuildTemplate(file.stem().string(), {});
      c.RunFixups();
    });
  }
  for (const auto& file : YamlFiles(dataDir / "assets")) {
    check(file, [&](LoadContext& c) { CheckAsset(engine, file, c); });
  }
  std::set<std::string> known = {"build.yaml", "scenes", "templates", "assets"};
  for (const auto& item : Checkers()) {
    const std::string& entry = item.first;
    const Checker& checker = item.second;
    known.insert(entry);
    const std::filesystem::path path = dataDir / entry;
    if (std::filesystem::is_directory(path)) {
      for (const auto& file : YamlFiles(path)) check(file, [&](LoadContext& c) { checker(file, c); });
    } else if (std::filesystem::exists(path)) {
      check(path, [&](LoadContext& c) { checker(path, c); });
    }
  }
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir, error)) {
    const std::string name = entry.path().filename().string();
    if (!known.count(name)) out << "warning: " << entry.path().string() << " is not checked by anything\n";
  }

  // Errors of one template are found again by each scene that uses it; report each once.
  std::set<std::string> reported;
  int count = 0;
  for (const DataError& e : errors) {
    const std::string line = e.ToString();
    if (!reported.insert(line).second) continue;
    out << line << "\n";
    ++count;
  }
  out << "check-data: " << files << " files, " << count << (count == 1 ? " error" : " errors") << "\n";
  return count;
}

}  // namespace sr
