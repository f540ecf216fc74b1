#include "platform/desktop/png_image.h"

#include "platform/engine/log.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace sr {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The compressed image data we accept at most; a valid file of kMaxPngSide² RGBA fits easily.
constexpr std::size_t kMaxCompressed = 256u << 20;

std::uint32_t ReadU32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v >> 24));
  out.push_back(std::uint8_t(v >> 16));
  out.push_back(std::uint8_t(v >> 8));
  out.push_back(std::uint8_t(v));
}

void PutChunk(std::vector<std::uint8_t>& out, const char type[4], std::span<const std::uint8_t> data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  PutU32(out, static_cast<std::uint32_t>(crc));
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

PngRead Fail(std::string reason) {
  PngRead result;
  result.error = std::move(reason);
  return result;
}

}  // namespace

PngRead DecodePng(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kSignature.size() || std::memcmp(bytes.data(), kSignature.data(), kSignature.size()) != 0) {
    return Fail("not a PNG file (bad signature)");
  }
  std::size_t at = kSignature.size();
  int width = 0;
  int height = 0;
  int colorType = -1;
  std::vector<std::uint8_t> compressed;
  std::vector<std::array<std::uint8_t, 4>> palette;
  bool ended = false;
  while (!ended) {
    if (bytes.size() - at < 12) return Fail("truncated chunk");
    const std::uint32_t length = ReadU32(bytes.data() + at);
    if (length > bytes.size() - at - 12) return Fail("chunk runs past the end of the file");
    const std::uint8_t* type = bytes.data() + at + 4;
    const std::uint8_t* data = type + 4;
    const uLong crc = crc32(0L, type, length + 4);
    if (crc != ReadU32(data + length)) return Fail("chunk checksum mismatch");
    at += 12 + length;
    const std::string name(reinterpret_cast<const char*>(type), 4);
    if (colorType < 0 && name != "IHDR") return Fail("the first chunk is not IHDR");
    if (name == "IHDR") {
      if (colorType >= 0) return Fail("second IHDR");
      if (length != 13) return Fail("IHDR has the wrong size");
      const std::uint32_t w = ReadU32(data);
      const std::uint32_t h = ReadU32(data + 4);
      if (w == 0 || h == 0 || w > kMaxPngSide || h > kMaxPngSide) {
        return Fail("image size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range");
      }
      if (data[8] != 8) return Fail("only 8 bits a channel are supported");
      colorType = data[9];
      if (colorType != 0 && colorType != 2 && colorType != 3 && colorType != 4 && colorType != 6) {
        return Fail("unknown colour type " + std::to_string(colorType));
      }
      if (data[10] != 0 || data[11] != 0) return Fail("unknown compression or filter method");
      if (data[12] != 0) return Fail("interlaced images are not supported");
      width = static_cast<int>(w);
      height = static_cast<int>(h);
    } else if (name == "PLTE") {
      if (length % 3 != 0 || length / 3 > 256) return Fail("bad palette size");
      palette.resize(length / 3);
      for (std::uint32_t i = 0; i < length / 3; ++i) palette[i] = {data[3 * i], data[3 * i + 1], data[3 * i + 2], 255};
    } else if (name == "tRNS") {
      if (colorType == 3) {
        for (std::uint32_t i = 0; i < length && i < palette.size(); ++i) palette[i][3] = data[i];
      }
    } else if (name == "IDAT") {
      if (compressed.size() + length > kMaxCompressed) return Fail("image data too large");
      compressed.insert(compressed.end(), data, data + length);
    } else if (name == "IEND") {
      ended = true;
    } else if ((type[0] & 0x20) == 0) {
      return Fail("unknown critical chunk " + name);
    }
  }
  if (colorType == 3 && palette.empty()) return Fail("palette image without a palette");

  const int channels = colorType == 0 ? 1 : colorType == 2 ? 3 : colorType == 3 ? 1 : colorType == 4 ? 2 : 4;
  const std::size_t stride = static_cast<std::size_t>(width) * channels;
  std::vector<std::uint8_t> raw((stride + 1) * height);
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return Fail("zlib failed to start");
  stream.next_in = compressed.data();
  stream.avail_in = static_cast<uInt>(compressed.size());
  stream.next_out = raw.data();
  stream.avail_out = static_cast<uInt>(raw.size());
  const int status = inflate(&stream, Z_FINISH);
  const bool filled = stream.avail_out == 0;
  inflateEnd(&stream);
  if (!filled || (status != Z_STREAM_END && status != Z_BUF_ERROR && status != Z_OK)) {
    return Fail("image data is corrupt or too short");
  }

  // Undo the row filters in place; `previous` is the row above (zero for the first).
  std::vector<std::uint8_t> zero(stride, 0);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = raw.data() + y * (stride + 1);
    const std::uint8_t filter = row[0];
    std::uint8_t* line = row + 1;
    const std::uint8_t* prev = y == 0 ? zero.data() : raw.data() + (y - 1) * (stride + 1) + 1;
    for (std::size_t i = 0; i < stride; ++i) {
      const int a = i >= static_cast<std::size_t>(channels) ? line[i - channels] : 0;
      const int b = prev[i];
      const int c = i >= static_cast<std::size_t>(channels) ? prev[i - channels] : 0;
      switch (filter) {
        case 0: break;
        case 1: line[i] = std::uint8_t(line[i] + a); break;
        case 2: line[i] = std::uint8_t(line[i] + b); break;
        case 3: line[i] = std::uint8_t(line[i] + ((a + b) >> 1)); break;
        case 4: line[i] = std::uint8_t(line[i] + Paeth(a, b, c)); break;
        default: return Fail("unknown row filter " + std::to_string(filter));
      }
    }
  }

  PngRead result;
  result.image.width = width;
  result.image.height = height;
  result.image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  std::uint8_t* out = result.image.rgba.data();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* line = raw.data() + y * (stride + 1) + 1;
    for (int x = 0; x < width; ++x, out += 4) {
      const std::uint8_t* p = line + x * channels;
      switch (colorType) {
        case 0: out[0] = out[1] = out[2] = p[0]; out[3] = 255; break;
        case 2: out[0] = p[0]; out[1] = p[1]; out[2] = p[2]; out[3] = 255; break;
        case 3: {
          if (p[0] >= palette.size()) return Fail("palette index out of range");
          std::memcpy(out, palette[p[0]].data(), 4);
          break;
        }
        case 4: out[0] = out[1] = out[2] = p[0]; out[3] = p[1]; break;
        default: std::memcpy(out, p, 4); break;
      }
    }
  }
  return result;
}

PngRead ReadPng(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) return Fail("cannot read " + file.string());
  if (size > kMaxCompressed) return Fail(file.string() + " is too large for a texture");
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
  const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
  // Paeth-filtered rows compress skies and flat walls well.
  std::vector<std::uint8_t> filtered((stride + 1) * image.height);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* line = image.rgba.data() + y * stride;
    const std::uint8_t* prev = y > 0 ? line - stride : nullptr;
    std::uint8_t* out = filtered.data() + y * (stride + 1);
    out[0] = 4;
    for (std::size_t i = 0; i < stride; ++i) {
      const int a = i >= 4 ? line[i - 4] : 0;
      const int b = prev ? prev[i] : 0;
      const int c = prev && i >= 4 ? prev[i - 4] : 0;
      out[1 + i] = std::uint8_t(line[i] - Paeth(a, b, c));
    }
  }
  uLongf compressedSize = compressBound(static_cast<uLong>(filtered.size()));
  std::vector<std::uint8_t> compressed(compressedSize);
  compress2(compressed.data(), &compressedSize, filtered.data(), static_cast<uLong>(filtered.size()), 6);
  compressed.resize(compressedSize);

  std::vector<std::uint8_t> out(kSignature.begin(), kSignature.end());
  std::vector<std::uint8_t> header;
  PutU32(header, static_cast<std::uint32_t>(image.width));
  PutU32(header, static_cast<std::uint32_t>(image.height));
  header.insert(header.end(), {8, 6, 0, 0, 0});
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", compressed);
  PutChunk(out, "IEND", {});
  return out;
}

bool WritePng(const std::filesystem::path& file, const PngImage& image) {
  const std::vector<std::uint8_t> bytes = EncodePng(image);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    log::Error("Cannot write the image {}", file.string());
    return false;
  }
  return true;
}

}  // namespace sr
