// `stormreach check-data` reads the input map like the game does.

#include "platform/engine/data_check.h"
#include "platform/engine/data_file.h"
#include "platform/input/input_map.h"

#include <fmt/format.h>

namespace sr::input {
namespace {

[[maybe_unused]] const bool registered = [] {
  DataCheck::Register("input.yaml", [](const std::filesystem::path& file, LoadContext& context) {
    std::string text;
    const FileRead read = ReadWholeFile(file, text);
    if (!read.ok) {
      context.Error(0, 0, fmt::format("the input map cannot be read: {}", read.problem));
      return;
    }
    ReadInputMap(text, context);
  });
  return true;
}();

}  // namespace
}  // namespace sr::input
