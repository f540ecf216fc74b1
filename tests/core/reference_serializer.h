#pragma once
// Mono's BinaryFormatter, the reference serializer of the save format, driven from C++: compiles
// tests/core/reference/save_reference.cs with mcs into an assembly named "Assembly-CSharp"
// (version 0.0.0.0, as the game's classes) and runs it with mono. Used by the interop tests and
// the save benchmark.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sr::testing {

struct ProcessResult {
  int status = -1;  // exit status, or -1 when the program could not run or was killed
  std::string out;
  std::string err;
};

// Runs argv[0] (looked up in PATH) with the arguments and waits for it.
ProcessResult RunProcess(const std::vector<std::string>& argv);

// The program's path when PATH has it.
std::optional<std::filesystem::path> FindProgram(const std::string& name);

class ReferenceSerializer {
 public:
  // Compiles `source` into work_dir/Assembly-CSharp.exe. None, with the reason in `why`, when
  // mcs or mono is missing (then `absent` is set) or the compile fails.
  static std::optional<ReferenceSerializer> Compile(const std::filesystem::path& source,
                                                    const std::filesystem::path& work_dir, std::string& why,
                                                    bool* absent = nullptr);

  // mono Assembly-CSharp.exe ARGS...
  ProcessResult Run(const std::vector<std::string>& args) const;

  const std::filesystem::path& exe() const { return exe_; }

 private:
  std::filesystem::path mono_;
  std::filesystem::path exe_;
};

// The path of save_reference.cs under the source tree.
std::filesystem::path ReferenceSource(const std::filesystem::path& source_dir);

}  // namespace sr::testing
