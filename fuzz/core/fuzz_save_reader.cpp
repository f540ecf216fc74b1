// libFuzzer target for the save-file reader: any bytes give an error or a GameData,
// never a crash, a sanitizer report or a leak; and what is read is a fixed point:
//   - the generic reader and the codec agree (the codec fails only after the reader succeeds,
//     or where the reader fails),
//   - a decoded graph encodes to bytes that decode to the same graph and encode to the same bytes,
//   - its JSON form (save dump) builds back to the same JSON.
// Seeds: fuzz/seeds/fuzz_save_reader (the golden files and the reference's variants).

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/nrbf_reader.h"
#include "core/save_codec.h"
#include "core/save_commands.h"

namespace {

bool SameBits(const sr::GameData& a, const sr::GameData& b) {
  // The JSON form holds every value (floats exactly; NaN payloads aside), so equal JSON texts
  // mean equal graphs up to sharing; equal encodings cover the sharing.
  return sr::GameDataToJson(a, -1) == sr::GameDataToJson(b, -1) &&
         sr::EncodeGameData(a) == sr::EncodeGameData(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  sr::nrbf::ReadResult read = sr::nrbf::Read(bytes);
  sr::DecodeResult decoded = sr::DecodeGameData(bytes);
  if (decoded.ok() && !read.ok()) std::abort();
  if (!decoded.ok()) {
    if (decoded.error.empty() || decoded.error.find('\n') != std::string::npos) std::abort();
    return 0;
  }

  const std::vector<std::uint8_t> encoded = sr::EncodeGameData(decoded.data);
  sr::DecodeResult again = sr::DecodeGameData(encoded);
  if (!again.ok()) std::abort();
  if (!SameBits(again.data, decoded.data)) std::abort();

  const std::string text = sr::GameDataToJson(decoded.data);
  std::string why;
  auto built = sr::GameDataFromJson(text, why);
  if (!built) std::abort();
  if (sr::GameDataToJson(*built) != text) std::abort();
  return 0;
}
