// `stormreach check-data` reads the input map like the game does.

#include "platform/engine/data_check.h"
#include "platform/input/input_map.h"

#include <fstream>
#include <sstream>

namespace sr::input {
namespace {

[[maybe_unused]] const bool registered = [] {
  DataCheck::Register("input.yaml", [](const std::filesystem::path& file, LoadContext& context) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    for (const std::string& error : ParseInputMap(text.str(), file.string()).errors) context.Error(0, 0, error);
  });
  return true;
}();

}  // namespace
}  // namespace sr::input
