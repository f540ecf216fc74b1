#include "platform/nav/nav_mesh_cache.h"

#include "platform/engine/log.h"
#include "platform/nav/nav_hash.h"

#include <DetourNavMesh.h>

#include <fmt/format.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace sr {

namespace {

constexpr std::uint32_t kCacheMagic = 0x434E5253;  // "SRNC" read as little-endian bytes
// Raise when the mesh bytes or the builder change what they make from the same input.
constexpr std::uint32_t kCacheVersion = 1;

struct CacheHeader {
  std::uint32_t magic = kCacheMagic;
  std::uint32_t version = kCacheVersion;
  std::uint64_t key = 0;
  std::uint64_t payloadSize = 0;
  std::uint64_t payloadHash = 0;
};

}  // namespace

std::uint64_t NavMeshCache::Key(const NavGeometry& geometry, const NavMeshSettings& s) {
  NavHash h(kCacheVersion);
  h.AddValue(static_cast<std::uint32_t>(DT_NAVMESH_VERSION));
  h.AddSpan(std::span<const glm::vec3>(geometry.vertices));
  h.AddSpan(std::span<const std::uint32_t>(geometry.indices));
  // Field by field, so that padding never reaches the key; workerThreads does not shape the mesh.
  const float floats[] = {s.agentRadius,   s.agentHeight,     s.agentMaxClimb, s.agentMaxSlope,
                          s.cellSize,      s.cellHeight,      s.minRegionArea, s.mergeRegionArea,
                          s.maxEdgeLength, s.maxEdgeError,    s.detailSampleDistance, s.detailMaxError};
  h.AddSpan(std::span<const float>(floats));
  const std::int32_t ints[] = {s.tileSize, s.maxVertsPerPoly, static_cast<std::int32_t>(s.partition)};
  h.AddSpan(std::span<const std::int32_t>(ints));
  return h.Finish();
}

std::filesystem::path NavMeshCache::FileFor(std::uint64_t key) const {
  return folder_ / fmt::format("navmesh-{:016x}.bin", key);
}

NavMeshLoad NavMeshCache::LoadOrBuild(const NavGeometry& geometry, const NavMeshSettings& settings) {
  NavMeshLoad result;
  const std::uint64_t key = Key(geometry, settings);
  result.file = FileFor(key);

  std::error_code ec;
  if (std::filesystem::exists(result.file, ec)) {
    ++loads_;
    if (auto mesh = Read(result.file, key, &result.error)) {
      result.mesh = std::move(mesh);
      result.source = NavMeshSource::Cache;
      return result;
    }
    log::Warning("navigation mesh cache {}: {}; building it again", result.file.string(), result.error);
  }

  ++builds_;
  std::string buildError;
  auto mesh = NavMeshBuilder(settings).Build(geometry, &buildError);
  if (!mesh) {
    result.error = buildError;
    log::Error("navigation mesh not built: {}", buildError);
    return result;
  }
  Write(result.file, key, *mesh);
  result.mesh = std::move(mesh);
  result.source = NavMeshSource::Built;
  return result;
}

std::unique_ptr<NavMesh> NavMeshCache::Read(const std::filesystem::path& file, std::uint64_t key,
                                            std::string* why) const {
  std::ifstream in(file, std::ios::binary);
  if (!in) return *why = "cannot be opened", nullptr;
  CacheHeader header;
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return *why = "shorter than its header", nullptr;
  if (header.magic != kCacheMagic) return *why = "not a navigation mesh cache (magic)", nullptr;
  if (header.version != kCacheVersion) {
    return *why = fmt::format("version {}, expected {}", header.version, kCacheVersion), nullptr;
  }
  if (header.key != key) return *why = "made from other geometry or settings (key)", nullptr;
  std::error_code ec;
  const auto fileSize = std::filesystem::file_size(file, ec);
  // The header was read, so the file holds at least that much; compare without overflow.
  if (ec || fileSize < sizeof header || header.payloadSize != fileSize - sizeof header) {
    return *why = fmt::format("size {} does not match its header", fileSize), nullptr;
  }
  std::vector<std::byte> payload(static_cast<std::size_t>(header.payloadSize));
  if (!in.read(reinterpret_cast<char*>(payload.data()), static_cast<std::streamsize>(payload.size()))) {
    return *why = "truncated", nullptr;
  }
  if (NavHash::Of(payload) != header.payloadHash) return *why = "damaged (checksum)", nullptr;
  std::string error;
  auto mesh = NavMesh::FromBytes(payload, &error);
  if (!mesh) *why = "rejected: " + error;
  return mesh;
}

void NavMeshCache::Write(const std::filesystem::path& file, std::uint64_t key, const NavMesh& mesh) const {
  const std::vector<std::byte> payload = mesh.ToBytes();
  CacheHeader header;
  header.key = key;
  header.payloadSize = payload.size();
  header.payloadHash = NavHash::Of(payload);

  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  // Written beside the target and renamed over it, so a crash never leaves half a file there.
  std::filesystem::path temp = file;
  temp += fmt::format(".{}.tmp", ::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
    if (!out) {
      log::Warning("navigation mesh cache {}: cannot be written", temp.string());
      out.close();
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    log::Warning("navigation mesh cache {}: cannot be written ({})", file.string(), ec.message());
    std::filesystem::remove(temp, ec);
  }
}

}  // namespace sr
