/*
 * Converts between PNG data and 8-bit RGBA pixels through libpng's simplified API. Reading a file
 * checks its kind and size, loads it whole and passes the bytes to the memory decoder, so both
 * ways in share the same header checks. Writing encodes in memory first and then stores the bytes.
 * Failures come back as values: an error text when reading, an empty vector or false when writing.
 */
#include "platform/desktop/png_image.h"

#include "platform/engine/log.h"

#include <png.h>

#include <fstream>
#include <memory>

namespace sr {
namespace {

// The file sizes we read at most; a valid file of kMaxPngSide² RGBA fits easily.
constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

PngRead Fail(std::string error) {
  PngRead result;
  result.error = std::move(error);
  return result;
}

// libpng's simplified reader keeps its state in the image; this frees it on every path.
struct ImageGuard {
  png_image& image;
  ~ImageGuard() { png_image_free(&image); }
};

}  // namespace

PngRead DecodePng(std::span<const std::uint8_t> bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // Declared after `image`, so it is destroyed first, and each return below releases what libpng
  // allocated. On a zeroed image that never began reading there is nothing to free.
  ImageGuard guard{image};
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return Fail("not a PNG file (no PNG signature)");
  // Reads the header only: every size is checked before the pixels are allocated.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    return Fail(std::string("damaged PNG: ") + image.message);
  }
  if (image.width == 0 || image.height == 0 || image.width > kMaxPngSide || image.height > kMaxPngSide) {
    return Fail("image size " + std::to_string(image.width) + "×" + std::to_string(image.height) +
                " is out of range (1 to " + std::to_string(kMaxPngSide) + " a side)");
  }
  // Whatever the file holds (grey, palette, 16 bits, interlaced, gamma), 8-bit RGBA comes out.
  image.format = PNG_FORMAT_RGBA;
  PngRead result;
  result.image.width = static_cast<int>(image.width);
  result.image.height = static_cast<int>(image.height);
  // The format must be set by now, since PNG_IMAGE_SIZE takes the channel count from it: 3 × 2
  // pixels give 3 × 2 × 4 = 24 bytes.
  result.image.rgba.resize(PNG_IMAGE_SIZE(image));
  // No background is needed because the alpha is kept, and no colour map because the output is not
  // indexed; stride 0 means rows packed without gaps.
  if (!png_image_finish_read(&image, nullptr, result.image.rgba.data(), 0, nullptr)) {
    return Fail(std::string("damaged PNG: ") + image.message);
  }
  return result;
}

PngRead ReadPng(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return Fail(file.string() + ": not a regular file");
  const auto size = std::filesystem::file_size(file, error);
  if (error) return Fail("cannot read " + file.string());
  if (size > kMaxFileBytes) return Fail(file.string() + " is too large for a texture");
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    return Fail("cannot read " + file.string());
  }
  PngRead result = DecodePng(bytes);
  if (!result) result.error = file.string() + ": " + result.error;
  return result;
}

std::vector<std::uint8_t> EncodePng(const PngImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  ImageGuard guard{png};
  png_alloc_size_t size = 0;
  // Without a buffer libpng only reports the bytes needed; the second call below encodes into a
  // vector of that size.
  if (!png_image_write_get_memory_size(png, size, 0, image.rgba.data(), 0, nullptr)) return {};
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

bool WritePng(const std::filesystem::path& file, const PngImage& image) {
  // Encoding before the file is opened leaves an existing file untouched when the picture does not
  // encode.
  const std::vector<std::uint8_t> bytes = EncodePng(image);
  if (bytes.empty()) {
    log::Error("Cannot encode the image {} ({}×{})", file.string(), image.width, image.height);
    return false;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    log::Error("Cannot write the image {}", file.string());
    return false;
  }
  return true;
}

}  // namespace sr
