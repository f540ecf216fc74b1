#pragma once
// What a data load carries: the file it reads, the errors it finds (each naming file, line,
// column and field), the references it resolves once every object exists, and the scope in
// which object paths are looked up.

#include "platform/engine/data_node.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sr {

class Engine;
class GameObject;

struct DataError {
  std::string file;
  int line = 0;    ///< 1-based; 0 when unknown.
  int column = 0;  ///< 1-based; 0 when unknown.
  std::string field;
  std::string message;
  std::string ToString() const;
};

class LoadContext {
 public:
  // `engine` may be null for checks that create nothing.
  LoadContext(Engine* engine, std::string file);

  Engine* engine() const { return engine_; }
  const std::string& file() const { return file_; }
  // Errors from here on name `file` (a template read in the middle of a scene); returns the old.
  std::string SwapFile(std::string file) { return std::exchange(file_, std::move(file)); }

  void Error(const DataNode& at, std::string message);
  void Error(int line, int column, std::string message);
  // An error another reader found, as it stands.
  void Report(DataError error) { errors_.push_back(std::move(error)); }
  bool ok() const { return errors_.empty(); }
  const std::vector<DataError>& errors() const { return errors_; }
  // Takes over the errors of a nested load (an asset read for this one).
  void Absorb(const LoadContext& nested) { errors_.insert(errors_.end(), nested.errors_.begin(), nested.errors_.end()); }
  // Logs every error and returns the number logged.
  int LogErrors() const;

  // The field being read, for messages: "levels[2].levelReward.time".
  class FieldScope {
   public:
    FieldScope(LoadContext& context, std::string_view name);
    ~FieldScope();
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

   private:
    LoadContext& context_;
    std::size_t length_;
  };
  const std::string& fieldPath() const { return field_; }

  // Where object paths resolve: the roots being built for a scene, or a template instance.
  struct PathScope {
    const std::vector<std::unique_ptr<GameObject>>* roots = nullptr;
    GameObject* instanceRoot = nullptr;
  };
  void SetScope(PathScope scope) { scope_ = scope; }
  const PathScope& scope() const { return scope_; }
  GameObject* ResolvePath(const PathScope& scope, std::string_view path) const;

  // The object whose components are being read; a reference without an object means it.
  GameObject* self = nullptr;

  // Runs after every object of the load exists.
  void Defer(std::function<void()> fixup) { fixups_.push_back(std::move(fixup)); }
  void RunFixups();

  // Set by check-data: values a component repairs at run time are reported too.
  bool checkingData = false;

  // Templates being instantiated, outermost first, to catch one that includes itself.
  std::vector<std::string> templateStack;

 private:
  Engine* engine_;
  std::string file_;
  std::vector<DataError> errors_;
  std::string field_;
  PathScope scope_;
  std::vector<std::function<void()>> fixups_;
};

}  // namespace sr
