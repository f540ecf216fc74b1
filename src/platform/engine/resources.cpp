/*
 * Finds named resources through one cache keyed by type and name, and loads them on a miss.
 * LoadTemplate and LoadAny take the same path: check the name, look in the cache, find and read
 * the file with a LoadContext of its own, and cache the result only on success, so a failed name
 * is tried again on the next call. LoadAny prefers a loader registered for the type and otherwise
 * reads a YAML record marked as an asset. ReadDataText looks at text from AddDataText before the
 * data folder.
 */
#include "platform/engine/resources.h"

#include "platform/engine/data_file.h"
#include "platform/engine/engine.h"
#include "platform/engine/field_codec.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/template.h"


namespace sr {
namespace {

struct LoaderEntry {
  std::string folder;
  std::string extension;
  Resources::Loader load;
};

// The table is created on the first call, so a loader can be registered while other statics are
// still being initialised.
std::map<std::type_index, LoaderEntry>& Loaders() {
  static std::map<std::type_index, LoaderEntry> loaders;
  return loaders;
}

// With a context the error carries the position of `at`; without one only the message reaches the
// log.
void Report(LoadContext* context, const DataNode& at, const std::string& message) {
  if (context) {
    context->Error(at, message);
  } else {
    log::Error("{}", message);
  }
}

}  // namespace

// The table is shared by all Resources objects; registering a type again replaces its entry.
void Resources::RegisterLoader(std::type_index type, std::string folder, std::string extension, Loader loader) {
  Loaders()[type] = {std::move(folder), std::move(extension), std::move(loader)};
}

Resources::Resources(Engine& engine) : engine_(engine) {}
Resources::~Resources() = default;

const std::filesystem::path& Resources::dataDir() const { return engine_.options().gameDataDir; }

bool Resources::IsValidName(std::string_view name) {
  // Refusing a leading dot also rules out "..", while dots further in are allowed: "Crate.v2"
  // passes, "a/b" fails on the slash.
  if (name.empty() || name.size() > 128 || name.front() == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == ' ' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// Replaces an entry already cached under the key; holders of the old one keep it. The object must
// really be of `type`, as Load casts the stored void pointer back without a check.
void Resources::Add(std::type_index type, std::string name, std::shared_ptr<void> resource) {
  cache_[{type, std::move(name)}] = std::move(resource);
}

void Resources::AddDataText(std::string relativePath, std::string text) {
  dataText_[std::move(relativePath)] = std::move(text);
}

bool Resources::ReadDataText(const std::string& relativePath, std::string& text, std::string* problem) const {
  if (auto it = dataText_.find(relativePath); it != dataText_.end()) {
    text = it->second;
    return true;
  }
  const FileRead read = ReadWholeFile(dataDir() / relativePath, text);
  if (!read.ok && problem) *problem = read.problem;
  return read.ok;
}

std::optional<DataNode> ParseYaml(const std::string& text, LoadContext& context) {
  DataNode::ParseError error;
  DataNode root = DataNode::Parse(text, &error);
  if (!root) {
    LoadContext::FieldScope field(context, error.field);
    context.Error(error.mark.line + 1, error.mark.column + 1, error.message);
    return std::nullopt;
  }
  return root;
}

std::shared_ptr<Template> Resources::LoadTemplate(std::string_view name, LoadContext* context, const DataNode& at) {
  if (!IsValidName(name)) {
    Report(context, at, fmt::format("'{}' is not a valid template name", name));
    return nullptr;
  }
  // This is the key LoadAny would use for Template, so both find an object put in by Add.
  const std::pair<std::type_index, std::string> key{typeid(Template), std::string(name)};
  if (auto it = cache_.find(key); it != cache_.end()) return std::static_pointer_cast<Template>(it->second);
  const std::string relative = "templates/" + std::string(name) + ".yaml";
  std::string text;
  std::string problem;
  if (!ReadDataText(relative, text, &problem)) {
    // The comparison needs the exact wording that ReadDataText gives for a missing file; any other
    // wording ends up as the general read error.
    Report(context, at,
           problem == "no such file" ? fmt::format("no template '{}'", name)
                                     : fmt::format("template '{}': {} cannot be read: {}", name, relative, problem));
    return nullptr;
  }
  LoadContext own(&engine_, (dataDir() / relative).string());
  std::optional<DataNode> root = ParseYaml(text, own);
  if (!root) {
    if (context) {
      context->Absorb(own);
    } else {
      own.LogErrors();
    }
    return nullptr;
  }
  auto loaded = std::make_shared<Template>(std::string(name), own.file(), *root);
  cache_[key] = loaded;
  return loaded;
}

std::shared_ptr<void> Resources::LoadAny(std::type_index type, std::string_view name, LoadContext* context,
                                         const DataNode& at) {
  if (!IsValidName(name)) {
    Report(context, at, fmt::format("'{}' is not a valid resource name", name));
    return nullptr;
  }
  const std::pair<std::type_index, std::string> key{type, std::string(name)};
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;

  if (auto it = Loaders().find(type); it != Loaders().end()) {
    const LoaderEntry& entry = it->second;
    // The first of the kind's extensions ("a|b") whose file is there.
    std::filesystem::path file;
    // With "a|b", `from` is 0, then 2, then 4, which is past the size of 3 and ends the loop. An
    // empty extension still gets one pass, which tries the bare name.
    for (size_t from = 0; from <= entry.extension.size();) {
      size_t bar = entry.extension.find('|', from);
      if (bar == std::string::npos) bar = entry.extension.size();
      const std::string candidate = std::string(name) + entry.extension.substr(from, bar - from);
      if (std::filesystem::exists(dataDir() / entry.folder / candidate) ||
          dataText_.count(entry.folder + "/" + candidate)) {
        file = dataDir() / entry.folder / candidate;
        break;
      }
      from = bar + 1;
    }
    if (file.empty()) {
      Report(context, at, fmt::format("no resource '{}' in {}", name, entry.folder));
      return nullptr;
    }
    LoadContext own(&engine_, file.string());
    std::shared_ptr<void> loaded;
    loaded = entry.load(file, own);
    if (!own.ok() || !loaded) {
      if (context) {
        context->Absorb(own);
        // The loader returned null without an error of its own, so one is added here for the
        // caller.
        if (own.ok()) context->Error(at, fmt::format("resource '{}' does not load", name));
      } else {
        own.LogErrors();
      }
      return nullptr;
    }
    cache_[key] = loaded;
    return loaded;
  }

  const RecordType* record = Registry::Get().FindRecord(type);
  if (!record || !record->isAsset) {
    Report(context, at, fmt::format("'{}' names a kind of resource that cannot be loaded by name", name));
    return nullptr;
  }
  const std::string relative = "assets/" + std::string(name) + ".yaml";
  std::string text;
  std::string problem;
  if (!ReadDataText(relative, text, &problem)) {
    Report(context, at,
           problem == "no such file" ? fmt::format("no asset '{}'", name)
                                     : fmt::format("asset '{}': {} cannot be read: {}", name, relative, problem));
    return nullptr;
  }
  LoadContext own(&engine_, (dataDir() / relative).string());
  std::shared_ptr<void> loaded;
  if (std::optional<DataNode> root = ParseYaml(text, own)) {
    if (!root->IsMap()) {
      own.Error(*root, "expected an asset: a map with a 'type' and its fields");
    } else if (!(*root)["type"] || !(*root)["type"].IsScalar()) {
      own.Error(*root, "an asset needs a 'type'");
    } else {
      loaded = ReadRecord(*record, *root, own);
      own.RunFixups();
    }
  }
  // Tested after the fixups, so an error they add also keeps the asset out of the cache.
  if (!own.ok() || !loaded) {
    if (context) {
      context->Absorb(own);
    } else {
      own.LogErrors();
    }
    return nullptr;
  }
  cache_[key] = loaded;
  return loaded;
}

}  // namespace sr
