#pragma once
// Built navigation meshes kept as files in a folder (the persistent data folder at run time),
// one per geometry: the file name and header carry a hash of the triangles and the build
// settings, so an unchanged scene loads its mesh instead of building it. A file is trusted
// only when its magic, version, key, size and payload tag all match and Detour accepts every
// tile; anything else is logged and rebuilt over. The tag is keyed with a secret made for this
// folder on its first write ("cache.key", readable by its owner only): a cache file copied in
// from elsewhere, or written by anyone without the key, never matches and is rebuilt.
//
// A scene load may call LoadOrBuild on a loader thread (it touches nothing shared but the log)
// and hand the mesh to the main thread; one cache object is used by one thread at a time.

#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_hash.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_builder.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace sr {

enum class NavMeshSource : std::uint8_t {
  Cache,  ///< Read from the cache file.
  Built,  ///< Built now (no file, or a file that failed its checks); written to the cache.
  Failed, ///< Could not be built: `error` says why; `mesh` is null.
};

struct NavMeshLoad {
  std::shared_ptr<NavMesh> mesh;
  NavMeshSource source = NavMeshSource::Failed;
  std::filesystem::path file;  ///< The cache file used or written.
  std::string error;           ///< Why the build failed, or why a cache file was rejected.
};

class NavMeshCache {
 public:
  explicit NavMeshCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // The cache key: a hash of the geometry, the settings that shape the mesh and the formats.
  static std::uint64_t Key(const NavGeometry& geometry, const NavMeshSettings& settings);
  std::filesystem::path FileFor(std::uint64_t key) const;

  NavMeshLoad LoadOrBuild(const NavGeometry& geometry, const NavMeshSettings& settings);

  // How often this cache ran a build and read a file, since it was made.
  int builds() const { return builds_; }
  int loads() const { return loads_; }

  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::unique_ptr<NavMesh> Read(const std::filesystem::path& file, std::uint64_t key, std::string* why);
  void Write(const std::filesystem::path& file, std::uint64_t key, const NavMesh& mesh);
  // The folder's secret, read once; `create` makes it when the folder has none.
  const SipKey* Secret(bool create);

  std::filesystem::path folder_;
  std::optional<SipKey> secret_;
  int builds_ = 0;
  int loads_ = 0;
};

}  // namespace sr
