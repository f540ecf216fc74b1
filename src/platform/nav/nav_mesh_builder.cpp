/*
 * Turns triangle geometry into a tiled Detour mesh. Settings and triangle indices are checked
 * first, then the x/z extent is cut into a grid of square tiles. Worker threads run the Recast
 * steps for one tile at a time, each leaving its bytes or an error in its own slot. After the
 * workers have joined, the calling thread adds the tiles in index order and creates the query. The
 * tile count also decides how many polygons a tile may hold, since both share the bits of a
 * polygon reference.
 */
#include "platform/nav/nav_mesh_builder.h"

#include "platform/nav/nav_mesh_impl.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <utility>

namespace sr {

namespace {

static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "Recast reads vertices as packed floats");

// Detour's 32-bit polygon references hold salt, tile and polygon bits; the salt needs 10.
constexpr int kTileAndPolyBits = 22;

// Recast objects must go back through their matching free functions; these deleters let the early
// returns in a tile build release whatever was allocated so far.
struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactHeightfieldDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourSetDeleter {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct PolyMeshDetailDeleter {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// A tile's Detour data; freed with dtFree unless handed to the navigation mesh.
struct TileData {
  // Null data with an empty error means a tile with nothing walkable, which is skipped; a
  // non-empty error stops the whole build.
  unsigned char* data = nullptr;
  int size = 0;
  std::string error;

  TileData() = default;
  TileData(TileData&& o) noexcept : data(std::exchange(o.data, nullptr)), size(o.size), error(std::move(o.error)) {}
  // The self check matters: without it the buffer would be freed and its dangling pointer kept.
  TileData& operator=(TileData&& o) noexcept {
    if (this != &o) {
      dtFree(data);
      data = std::exchange(o.data, nullptr);
      size = o.size;
      error = std::move(o.error);
    }
    return *this;
  }
  ~TileData() { dtFree(data); }
  unsigned char* Release() { return std::exchange(data, nullptr); }
};

// Smallest power of two not below v: 5 gives 8, 8 gives 8, and 1 or less gives 1.
int NextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

// Bits needed to number v items, rounded up: 8 gives 3, 1 gives 0.
int Log2(int v) {
  int bits = 0;
  while ((1 << bits) < v) ++bits;
  return bits;
}

// Returns the first problem found, or an empty string. The float tests are written as negated
// comparisons so that NaN is rejected too.
std::string CheckSettings(const NavMeshSettings& s) {
  if (!(s.agentRadius > 0.0f) || !(s.agentHeight > 0.0f) || !(s.agentMaxClimb >= 0.0f)) {
    return "agent radius and height must be positive, max climb not negative";
  }
  if (!(s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f)) return "max slope must lie in [0, 90) degrees";
  if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f)) return "cell size and height must be positive";
  if (s.tileSize < 16 || s.tileSize > 1024) return "tile size must lie in [16, 1024] cells";
  if (s.maxVertsPerPoly < 3 || s.maxVertsPerPoly > DT_VERTS_PER_POLYGON) return "vertices per polygon must lie in [3, 6]";
  return {};
}

// Holds references to the settings and geometry, so both must outlive it. Build is const and keeps
// its working state in locals, which lets several threads share one instance.
class TileBuilder {
 public:
  TileBuilder(const NavMeshSettings& s, const NavGeometry& geometry, glm::vec3 bmin, glm::vec3 bmax)
      : s_(s), geometry_(geometry) {
    cfg_.cs = s.cellSize;
    cfg_.ch = s.cellHeight;
    cfg_.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding goes to the cautious side: height and radius up, climb down. With cells of 0.25,
    // height 1.8 becomes 8 cells, climb 0.4 becomes 1 and radius 0.6 becomes 3.
    cfg_.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg_.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg_.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg_.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
    cfg_.maxSimplificationError = s.maxEdgeError;
    // Region limits are areas, hence the division by the cell area: 2 square units at cell size
    // 0.5 is 8 cells.
    cfg_.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
    cfg_.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (s.cellSize * s.cellSize));
    cfg_.maxVertsPerPoly = s.maxVertsPerPoly;
    cfg_.tileSize = s.tileSize;
    cfg_.borderSize = cfg_.walkableRadius + 3;  // Recast's advice: tiles see a little past their edge
    // The border is added on both sides: a tile of 64 cells with radius 3 has a border of 6 and a
    // grid 76 cells wide.
    cfg_.width = cfg_.tileSize + cfg_.borderSize * 2;
    cfg_.height = cfg_.tileSize + cfg_.borderSize * 2;
    // Recast takes either 0, meaning no interior height samples, or at least 0.9 of a cell, so
    // smaller distances become 0.
    cfg_.detailSampleDist = s.detailSampleDistance < 0.9f * s.cellSize ? 0.0f : s.detailSampleDistance;
    cfg_.detailSampleMaxError = s.detailMaxError;
    bmin_ = bmin;
    bmax_ = bmax;
    tileWidth_ = static_cast<float>(s.tileSize) * s.cellSize;
  }

  float tileWidth() const { return tileWidth_; }

  // The triangles whose x/z bounds touch the tile (with its border), as Recast index triples.
  std::vector<int> TrianglesOf(int tx, int ty) const {
    // With 64 cells of 0.25 and a border of 6 cells, tile 1 starts 16 - 1.5 = 14.5 units from the
    // minimum and ends at 33.5.
    const float border = static_cast<float>(cfg_.borderSize) * cfg_.cs;
    const float x0 = bmin_.x + static_cast<float>(tx) * tileWidth_ - border;
    const float z0 = bmin_.z + static_cast<float>(ty) * tileWidth_ - border;
    const float x1 = x0 + tileWidth_ + 2 * border;
    const float z1 = z0 + tileWidth_ + 2 * border;
    std::vector<int> tris;
    const auto& v = geometry_.vertices;
    const auto& idx = geometry_.indices;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
      const glm::vec3& a = v[idx[i]];
      const glm::vec3& b = v[idx[i + 1]];
      const glm::vec3& c = v[idx[i + 2]];
      // Strict comparisons keep triangles that just touch the edge. A triangle near a seam lands
      // in several tiles, so neighbours see the same surface there.
      if (std::max({a.x, b.x, c.x}) < x0 || std::min({a.x, b.x, c.x}) > x1) continue;
      if (std::max({a.z, b.z, c.z}) < z0 || std::min({a.z, b.z, c.z}) > z1) continue;
      // Corner order is kept because Recast derives the facing, and so the slope, from the
      // winding.
      tris.push_back(static_cast<int>(idx[i]));
      tris.push_back(static_cast<int>(idx[i + 1]));
      tris.push_back(static_cast<int>(idx[i + 2]));
    }
    return tris;
  }

  TileData Build(int tx, int ty, int maxPolys) const {
    TileData out;
    rcContext ctx(false);
    // A copy, because the bounds differ per tile while cfg_ is shared by all workers.
    rcConfig cfg = cfg_;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] = bmin_.x + static_cast<float>(tx) * tileWidth_ - border;
    cfg.bmin[1] = bmin_.y;
    cfg.bmin[2] = bmin_.z + static_cast<float>(ty) * tileWidth_ - border;
    cfg.bmax[0] = bmin_.x + static_cast<float>(tx + 1) * tileWidth_ + border;
    cfg.bmax[1] = bmax_.y;
    cfg.bmax[2] = bmin_.z + static_cast<float>(ty + 1) * tileWidth_ + border;

    const std::vector<int> tris = TrianglesOf(tx, ty);
    if (tris.empty()) return out;
    const int triCount = static_cast<int>(tris.size() / 3);
    // A non-empty triangle list implies at least one vertex, as the indices were checked before
    // any tile was built.
    const float* verts = &geometry_.vertices[0].x;
    const int vertCount = static_cast<int>(geometry_.vertices.size());

    // Moves `out` into the return value, so each use must return at once.
    auto fail = [&](const char* step) {
      out.error = fmt::format("tile ({}, {}): {} failed", tx, ty, step);
      return std::move(out);
    };

    // Declared outside the block because later steps need it; the larger solid heightfield is
    // released when the block ends.
    std::unique_ptr<rcCompactHeightfield, CompactHeightfieldDeleter> chf(rcAllocCompactHeightfield());
    {
      std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
      if (!solid || !chf) return fail("allocation");
      if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return fail("heightfield");
      }
      // Triangles start as unwalkable and only those within the slope limit are marked. Steep ones
      // are still rasterised, so they act as obstacles.
      std::vector<unsigned char> areas(static_cast<std::size_t>(triCount), RC_NULL_AREA);
      rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, vertCount, tris.data(), triCount, areas.data());
      if (!rcRasterizeTriangles(&ctx, verts, vertCount, tris.data(), areas.data(), triCount, *solid,
                                cfg.walkableClimb)) {
        return fail("rasterisation");
      }
      // This filter must come first: it can make low obstacles walkable again, which would undo
      // the ledge and clearance filters if it ran after them.
      rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
      rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
      rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
      if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        return fail("compact heightfield");
      }
    }
    // Shrinks the walkable area by the agent radius, so the mesh describes where the agent's
    // centre may be. It must precede the regions, which are built from what remains.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erosion");
    switch (s_.partition) {
      case NavPartition::Watershed:
        // Watershed grows its regions from the distance field, so that has to exist first; the
        // other two partitions do not use it.
        if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field");
        if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
          return fail("regions");
        }
        break;
      case NavPartition::Monotone:
        if (!rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
          return fail("regions");
        }
        break;
      case NavPartition::Layers:
        if (!rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea)) return fail("regions");
        break;
    }

    std::unique_ptr<rcContourSet, ContourSetDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
      return fail("contours");
    }
    if (cset->nconts == 0) return out;  // nothing walkable here
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("polygon mesh");
    std::unique_ptr<rcPolyMeshDetail, PolyMeshDetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
      return fail("detail mesh");
    }
    if (pmesh->npolys == 0) return out;
    // The polygon index must fit the bits left in a reference, and Recast's 16-bit vertex indices
    // reserve 0xffff as the null value.
    if (pmesh->npolys > maxPolys || pmesh->nverts >= 0xffff) {
      out.error = fmt::format("tile ({}, {}) has {} polygons, more than {}: use smaller tiles", tx, ty,
                              pmesh->npolys, maxPolys);
      return out;
    }

    for (int i = 0; i < pmesh->npolys; ++i) {
      // Replaces Recast's own area id with 0, so one area cost applies everywhere. The flag must
      // be non-zero, as a Detour filter passes only polygons sharing a flag with it.
      pmesh->areas[i] = 0;
      pmesh->flags[i] = kNavPolyWalkable;
    }
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour wants world units here, so the original settings are passed rather than the rounded
    // cell counts.
    params.walkableHeight = s_.agentHeight;
    params.walkableRadius = s_.agentRadius;
    params.walkableClimb = s_.agentMaxClimb;
    params.tileX = tx;
    // Detour's tile y is the grid's z direction.
    params.tileY = ty;
    params.tileLayer = 0;
    // These bounds no longer include the border, and the polygon mesh's vertices are stored
    // relative to them.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) return fail("Detour tile data");
    return out;
  }

 private:
  const NavMeshSettings& s_;
  const NavGeometry& geometry_;
  rcConfig cfg_{};
  glm::vec3 bmin_{0.0f};
  glm::vec3 bmax_{0.0f};
  float tileWidth_ = 0.0f;
};

}  // namespace

// On failure returns nullptr and, if `error` is given, writes the reason; on success `error` is
// left untouched.
std::unique_ptr<NavMesh> NavMeshBuilder::Build(const NavGeometry& geometry, std::string* error) const {
  auto fail = [&](std::string text) -> std::unique_ptr<NavMesh> {
    if (error) *error = std::move(text);
    return nullptr;
  };
  // Comes first because later steps divide by the cell and tile sizes.
  if (std::string bad = CheckSettings(settings_); !bad.empty()) return fail("settings: " + bad);
  if (geometry.Empty()) return fail("no navigation-static geometry");
  const auto vertexCount = geometry.vertices.size();
  if (vertexCount > static_cast<std::size_t>(INT32_MAX / 3)) return fail("too many vertices");
  // The tile code reads vertices through these indices without checking them again.
  for (std::uint32_t i : geometry.indices) {
    if (i >= vertexCount) return fail(fmt::format("triangle index {} past the {} vertices", i, vertexCount));
  }

  const glm::vec3 bmin = geometry.BoundsMin();
  const glm::vec3 bmax = geometry.BoundsMax();
  TileBuilder tiles(settings_, geometry, bmin, bmax);
  int gridWidth = 0, gridHeight = 0;
  rcCalcGridSize(&bmin.x, &bmax.x, settings_.cellSize, &gridWidth, &gridHeight);
  // Rounds up, so 130 cells with tiles of 64 need 3. At least one tile is kept for geometry
  // thinner than a cell.
  const int tilesX = std::max(1, (gridWidth + settings_.tileSize - 1) / settings_.tileSize);
  const int tilesZ = std::max(1, (gridHeight + settings_.tileSize - 1) / settings_.tileSize);
  const int tileCount = tilesX * tilesZ;
  const int tileBits = Log2(NextPow2(tileCount));
  // At most 14 tile bits, or 16384 tiles, which leaves 256 polygons per tile. With 100 tiles the
  // count rounds to 128, taking 7 bits and leaving 15, so 32768 polygons.
  if (tileBits > kTileAndPolyBits - 8) return fail(fmt::format("{} tiles are too many: use larger tiles", tileCount));
  const int maxPolys = 1 << (kTileAndPolyBits - tileBits);

  // Build the tiles on workers; each tile is independent of the others.
  std::vector<TileData> built(static_cast<std::size_t>(tileCount));
  // Each index is handed out once and the vector is never resized, so workers write separate slots
  // without a lock. With 5 tiles per row, index 7 is tile (2, 1).
  std::atomic<int> next{0};
  auto work = [&] {
    for (int t = next++; t < tileCount; t = next++) {
      built[static_cast<std::size_t>(t)] = tiles.Build(t % tilesX, t / tilesX, maxPolys);
    }
  };
  // hardware_concurrency may report 0, hence the minimum of one.
  int workers = settings_.workerThreads > 0 ? settings_.workerThreads
                                             : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  workers = std::min(workers, tileCount);
  {
    std::vector<std::jthread> threads;
    // Starts one thread fewer than `workers`, since the calling thread works too. The jthreads
    // join at the end of this block, before `built` is read.
    for (int i = 1; i < workers; ++i) threads.emplace_back(work);
    work();
  }

  auto impl = std::make_unique<NavMesh::Impl>();
  impl->shape = settings_.AgentShape();
  impl->boundsMin = bmin;
  // Covers whole tiles in x and z, so it can reach past the geometry.
  impl->boundsMax = {bmin.x + static_cast<float>(tilesX) * tiles.tileWidth(), bmax.y,
                     bmin.z + static_cast<float>(tilesZ) * tiles.tileWidth()};
  impl->mesh.reset(dtAllocNavMesh());
  if (!impl->mesh) return fail("out of memory");
  dtNavMeshParams params{};
  rcVcopy(params.orig, &bmin.x);
  params.tileWidth = tiles.tileWidth();
  params.tileHeight = tiles.tileWidth();
  // Must agree with the bit split above: Detour refuses parameters that leave fewer than 10 salt
  // bits.
  params.maxTiles = NextPow2(tileCount);
  params.maxPolys = maxPolys;
  if (dtStatusFailed(impl->mesh->init(&params))) return fail("Detour refused the mesh parameters");

  int added = 0;
  for (TileData& tile : built) {
    // The first failed tile in index order discards the whole mesh, so no mesh with a hole is
    // returned.
    if (!tile.error.empty()) return fail(tile.error);
    if (!tile.data) continue;
    if (dtStatusFailed(impl->mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      return fail("Detour refused a tile");
    }
    // Detour owns the bytes only once addTile has succeeded. Releasing earlier would leak them on
    // failure; not releasing would free them twice.
    tile.Release();
    ++added;
  }
  if (added == 0) return fail("nothing in the geometry is walkable with these agent settings");
  if (!impl->InitQuery()) return fail("could not create the query");
  // The constructor is private and open to this class as a friend, which make_unique is not.
  return std::unique_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

}  // namespace sr
