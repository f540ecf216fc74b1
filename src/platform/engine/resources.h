#pragma once
// Named resources, loaded once and shared by reference: assets (data/assets/NAME.yaml),
// templates (data/templates/NAME.yaml) and whatever other kinds register a loader (sound clips,
// animation controllers, weapon set-ups). A name is only ever a name: one with a path
// separator or a leading dot is refused, so data cannot reach files outside its folder.

#include "platform/engine/load_context.h"

#include "platform/engine/data_node.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace sr {

class Engine;
class Template;

class Resources {
 public:
  // Loads one resource of a kind from its file; errors go to the context.
  using Loader = std::function<std::shared_ptr<void>(const std::filesystem::path& file, LoadContext& context)>;

  // A kind of resource kept in `folder` (under the data folder, or "assets/..." under the
  // repository's asset root) in files NAME + `extension`; "a|b" names alternatives, tried in
  // that order.
  static void RegisterLoader(std::type_index type, std::string folder, std::string extension, Loader loader);
  template <class T>
  static void RegisterLoader(std::string folder, std::string extension,
                             std::function<std::shared_ptr<T>(const std::filesystem::path&, LoadContext&)> load) {
    RegisterLoader(typeid(T), std::move(folder), std::move(extension),
                   [load](const std::filesystem::path& file, LoadContext& context) -> std::shared_ptr<void> {
                     return load(file, context);
                   });
  }

  explicit Resources(Engine& engine);
  ~Resources();

  // The resource of that kind and name, loaded on first use; null (with an error in the
  // context, or the log) when it does not exist or does not load.
  template <class T>
  std::shared_ptr<T> Load(std::string_view name, LoadContext* context = nullptr, const DataNode& at = {},
                          std::type_index type = typeid(T)) {
    return std::static_pointer_cast<T>(LoadAny(type, name, context, at));
  }
  std::shared_ptr<Template> LoadTemplate(std::string_view name, LoadContext* context = nullptr,
                                         const DataNode& at = {});

  // Makes a resource known under a name without a file (tests, generated content).
  void Add(std::type_index type, std::string name, std::shared_ptr<void> resource);
  template <class T>
  void Add(std::string name, std::shared_ptr<T> resource) {
    Add(typeid(T), std::move(name), std::static_pointer_cast<void>(std::move(resource)));
  }
  // YAML text standing in for a file of data/ (for tests): "templates/Crate.yaml" → text.
  void AddDataText(std::string relativePath, std::string text);
  // The text of a data file, from AddDataText or the data folder; false when absent or not
  // readable (only regular files are read, up to the designer-file cap), with the reason in
  // `problem` when given.
  bool ReadDataText(const std::string& relativePath, std::string& text, std::string* problem = nullptr) const;

  static bool IsValidName(std::string_view name);
  const std::filesystem::path& dataDir() const;

 private:
  std::shared_ptr<void> LoadAny(std::type_index type, std::string_view name, LoadContext* context,
                                const DataNode& at);

  Engine& engine_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache_;
  std::map<std::string, std::string> dataText_;
};

// The root of a YAML document read from data, with errors naming the file on failure.
std::optional<DataNode> ParseYaml(const std::string& text, LoadContext& context);

}  // namespace sr
