#pragma once
// Reading a designer file whole. Only a regular file is read: the file is opened without
// blocking (a pipe where a file should be cannot hang the game or check-data) and checked on
// the open descriptor, so a name swapped for a device between a check and the read is refused
// too. Each kind of file has a size cap, and nothing larger is read.

#include <cstdint>
#include <filesystem>
#include <string>

namespace sr {

// Scenes, templates, assets, controllers, weapon set-ups, the input map, the build list.
inline constexpr std::uintmax_t kMaxDesignerFileBytes = 16u << 20;

struct FileRead {
  bool ok = false;
  bool missing = false;  ///< Nothing of that name (as opposed to something unreadable).
  std::string problem;   ///< Why it was not read: "not a regular file (a folder)", ...
};

FileRead ReadWholeFile(const std::filesystem::path& path, std::string& text,
                       std::uintmax_t maxBytes = kMaxDesignerFileBytes);

}  // namespace sr
