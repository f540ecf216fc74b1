/*
 * Turns a navigation mesh request into a file lookup with a build as fallback. LoadOrBuild hashes
 * geometry and settings into a key, derives the file name from it, and either reads that file or
 * builds the mesh and writes it. Read and Write mirror each other: a fixed header, then the mesh
 * bytes, tagged under a secret that is loaded on first need and kept in secret_. A failed read
 * falls through to a build, and a failed write costs no more than another build later, since the
 * caller gets the mesh either way.
 */
#include "platform/nav/nav_mesh_cache.h"

#include "platform/engine/log.h"
#include "platform/nav/nav_hash.h"

#include <DetourNavMesh.h>

#include <fmt/format.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sr {

namespace {

constexpr std::uint32_t kCacheMagic = 0x434E5253;  // "SRNC" read as little-endian bytes
// Raise when the mesh bytes or the builder change what they make from the same input.
constexpr std::uint32_t kCacheVersion = 2;
constexpr const char* kSecretFile = "cache.key";

// Read and written as raw bytes, so the order and width of the fields are the file format: 4 + 4 +
// 8 + 8 + 8 = 32 bytes, with no padding between them. A change here needs a new kCacheVersion.
struct CacheHeader {
  std::uint32_t magic = kCacheMagic;
  std::uint32_t version = kCacheVersion;
  std::uint64_t key = 0;
  std::uint64_t payloadSize = 0;
  std::uint64_t payloadTag = 0;  ///< SipHash-2-4 of the key and payload under the folder's secret
};

// Puts the key in front of the payload in one buffer, so a payload tagged for one key does not
// verify when its file is given another key.
std::uint64_t Tag(const SipKey& secret, std::uint64_t key, std::span<const std::byte> payload) {
  std::vector<std::byte> message(sizeof key + payload.size());
  std::memcpy(message.data(), &key, sizeof key);
  // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (!payload.empty()) std::memcpy(message.data() + sizeof key, payload.data(), payload.size());
  return SipHash24(secret, message);
}

// Reads a secret from a regular file of exactly its size, not following a link.
std::optional<SipKey> ReadSecret(const std::filesystem::path& file) {
  // O_NONBLOCK keeps the open from hanging when the path is a FIFO; the S_ISREG test below then
  // turns it away.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  SipKey secret{};
  struct stat info {};
  // The open descriptor is examined, not the path, so the file checked is the file read. A short
  // read counts as no secret.
  const bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == sizeof secret &&
                  ::read(fd, secret.data(), sizeof secret) == static_cast<ssize_t>(sizeof secret);
  ::close(fd);
  return ok ? std::optional<SipKey>(secret) : std::nullopt;
}

}  // namespace

std::uint64_t NavMeshCache::Key(const NavGeometry& geometry, const NavMeshSettings& s) {
  NavHash h(kCacheVersion);
  // A Detour with another tile format gets other keys, and so looks for other files.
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
  // Zero-padded to 16 hex digits, so names have one length: key 0x2a gives
  // navmesh-000000000000002a.bin.
  return folder_ / fmt::format("navmesh-{:016x}.bin", key);
}

NavMeshLoad NavMeshCache::LoadOrBuild(const NavGeometry& geometry, const NavMeshSettings& settings) {
  NavMeshLoad result;
  const std::uint64_t key = Key(geometry, settings);
  result.file = FileFor(key);

  std::error_code ec;
  // With an error code passed, a failing lookup returns false instead of throwing and counts as a
  // missing file.
  if (std::filesystem::exists(result.file, ec)) {
    // Counts attempts: a file that is then rejected raises both loads_ and builds_. Its reason
    // stays in result.error even when the build that follows succeeds.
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
  // Must come before the move below, which empties `mesh`. Failures inside are logged there and do
  // not change the result.
  Write(result.file, key, *mesh);
  result.mesh = std::move(mesh);
  result.source = NavMeshSource::Built;
  return result;
}

std::unique_ptr<NavMesh> NavMeshCache::Read(const std::filesystem::path& file, std::uint64_t key,
                                            std::string* why) {
  std::ifstream in(file, std::ios::binary);
  // The comma operator sets the reason and then yields nullptr as the return value; the returns
  // below do the same, so `why` must not be null.
  if (!in) return *why = "cannot be opened", nullptr;
  CacheHeader header;
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return *why = "shorter than its header", nullptr;
  if (header.magic != kCacheMagic) return *why = "not a navigation mesh cache (magic)", nullptr;
  if (header.version != kCacheVersion) {
    return *why = fmt::format("version {}, expected {}", header.version, kCacheVersion), nullptr;
  }
  if (header.key != key) return *why = "made from other geometry or settings (key)", nullptr;
  std::error_code ec;
  // The size is settled before the buffer is allocated, so a damaged header cannot ask for a huge
  // one. A 1032-byte file must declare a payload of exactly 1000.
  const auto fileSize = std::filesystem::file_size(file, ec);
  // The header was read, so the file holds at least that much; compare without overflow.
  if (ec || fileSize < sizeof header || header.payloadSize != fileSize - sizeof header) {
    return *why = fmt::format("size {} does not match its header", fileSize), nullptr;
  }
  std::vector<std::byte> payload(static_cast<std::size_t>(header.payloadSize));
  if (!in.read(reinterpret_cast<char*>(payload.data()), static_cast<std::streamsize>(payload.size()))) {
    return *why = "truncated", nullptr;
  }
  // Reading never creates a secret: a fresh one could not match a tag already in the file.
  const SipKey* secret = Secret(false);
  if (!secret) return *why = "made elsewhere: this folder has no key (checksum)", nullptr;
  // Checked before the bytes reach Detour's tile loading, so altered data is not parsed.
  if (Tag(*secret, key, payload) != header.payloadTag) {
    return *why = "damaged or made elsewhere (checksum)", nullptr;
  }
  std::string error;
  auto mesh = NavMesh::FromBytes(payload, &error);
  if (!mesh) *why = "rejected: " + error;
  return mesh;
}

const SipKey* NavMeshCache::Secret(bool create) {
  // Only success is remembered; after a failure the next call tries the file again. The returned
  // pointer refers to secret_ and is valid only while this object lives.
  if (secret_) return &*secret_;
  const std::filesystem::path file = folder_ / kSecretFile;
  secret_ = ReadSecret(file);
  if (secret_ || !create) return secret_ ? &*secret_ : nullptr;
  // A new secret replaces a missing or unreadable one; caches made under the old one are then
  // rebuilt as they are met.
  SipKey fresh{};
  if (::getrandom(fresh.data(), sizeof fresh, 0) != static_cast<ssize_t>(sizeof fresh)) {
    log::Warning("navigation mesh cache {}: no randomness for a key; nothing is cached", folder_.string());
    return nullptr;
  }
  std::error_code ec;
  std::filesystem::remove(file, ec);
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    // Another run made one first: use that.
    secret_ = ReadSecret(file);
    if (!secret_) log::Warning("navigation mesh cache {}: its key cannot be written", folder_.string());
    return secret_ ? &*secret_ : nullptr;
  }
  const bool written = ::write(fd, fresh.data(), sizeof fresh) == static_cast<ssize_t>(sizeof fresh);
  ::close(fd);
  if (!written) {
    std::filesystem::remove(file, ec);
    log::Warning("navigation mesh cache {}: its key cannot be written", folder_.string());
    return nullptr;
  }
  // Kept only once it is on disk, or files would carry tags that no later run could verify.
  secret_ = fresh;
  return &*secret_;
}

void NavMeshCache::Write(const std::filesystem::path& file, std::uint64_t key, const NavMesh& mesh) {
  std::error_code ec;
  // Needed before Secret, which creates its file in this folder but not the folder. An error here
  // shows up as the key failing to be written.
  std::filesystem::create_directories(folder_, ec);
  const SipKey* secret = Secret(true);
  if (!secret) return;
  const std::vector<std::byte> payload = mesh.ToBytes();
  CacheHeader header;
  header.key = key;
  header.payloadSize = payload.size();
  header.payloadTag = Tag(*secret, key, payload);

  // Written beside the target and renamed over it, so a crash never leaves half a file there.
  std::filesystem::path temp = file;
  // The process id keeps two runs that write the same mesh out of each other's temporary file.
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
  // Replaces an existing target, so a rejected cache file need not be removed first.
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    log::Warning("navigation mesh cache {}: cannot be written ({})", file.string(), ec.message());
    std::filesystem::remove(temp, ec);
  }
}

}  // namespace sr
