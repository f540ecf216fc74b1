/*
 * Answers nearest-point, path and ray questions on a Detour mesh, and turns that mesh into bytes
 * and back. The questions first snap their points to a polygon and then go through the one
 * dtNavMeshQuery held in Impl; a path search writes to that query's node pool although the methods
 * are const, so searches on one mesh must not overlap. ToBytes writes a FileHeader and then each
 * tile with its size, and FromBytes reads them in the same order. Each tile has to pass ValidTile
 * before Detour gets it, and the query is made last, because its size depends on the tiles.
 */
#include "platform/nav/nav_mesh.h"

#include "platform/nav/nav_mesh_impl.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

namespace sr {

namespace {

// Node pool of the shared query: enough to search the whole mesh of a level; Detour's node
// indices are 16 bits wide.
constexpr int kMinQueryNodes = 2048;
constexpr int kMaxQueryNodes = 65534;
// FindPath's corridor buffer. A corridor longer than this is cut off, does not end in the
// destination's polygon and is therefore reported as partial.
constexpr int kMaxPathPolys = 4096;
constexpr int kMaxRaycastPolys = 256;

constexpr std::uint32_t kBytesMagic = 0x4D4E5253;  // "SRNM" read as little-endian bytes
constexpr std::uint32_t kBytesVersion = 1;

// Callers may pass a null error. Returning void lets a caller write the message and its own
// failure value in one return, joined by a comma.
void Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Builds the byte stream that Reader takes apart. Values go in as they lie in memory, in the
// machine's own byte order, so the layout of each type written is part of the format.
class Writer {
 public:
  template <class T>
  void Put(const T& value) {
    const auto* p = reinterpret_cast<const std::byte*>(&value);
    bytes_.insert(bytes_.end(), p, p + sizeof(T));
  }
  // Pads by the position in the whole stream, not by the block's own size, and Reader::Take rounds
  // its offset the same way. A block of 10 bytes starting at 88 ends at 98 and is padded to 100.
  void PutBytes(const unsigned char* data, std::size_t size) {
    const auto* p = reinterpret_cast<const std::byte*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
    while (bytes_.size() % 4 != 0) bytes_.push_back(std::byte{0});
  }
  std::vector<std::byte> Take() { return std::move(bytes_); }

 private:
  std::vector<std::byte> bytes_;
};

// Reads in the order Writer wrote. offset_ never passes the end, so the subtractions in the length
// checks cannot wrap round; a read that does not fit leaves the offset where it was.
class Reader {
 public:
  explicit Reader(std::span<const std::byte> bytes) : bytes_(bytes) {}
  template <class T>
  bool Get(T& value) {
    if (bytes_.size() - offset_ < sizeof(T)) return false;
    std::memcpy(&value, bytes_.data() + offset_, sizeof(T));
    offset_ += sizeof(T);
    return true;
  }
  // A view of the next `size` bytes, then skips the padding to 4 bytes.
  std::span<const std::byte> Take(std::size_t size) {
    // An empty view stands for too few bytes, but a request for 0 bytes gives one as well, so the
    // caller must tell the two apart.
    if (bytes_.size() - offset_ < size) return {};
    auto view = bytes_.subspan(offset_, size);
    offset_ += size;
    // Capped at the end, so a last block without its padding still reads and leaves nothing
    // remaining.
    offset_ = std::min(bytes_.size(), (offset_ + 3) & ~std::size_t{3});
    return view;
  }
  std::size_t Remaining() const { return bytes_.size() - offset_; }

 private:
  std::span<const std::byte> bytes_;
  std::size_t offset_ = 0;
};

// Rounds as Detour does when it lays out the sections of a tile. In 64 bits the products of counts
// and sizes below cannot overflow, as each count is at most 2^24.
std::uint64_t Align4(std::uint64_t n) { return (n + 3) & ~std::uint64_t{3}; }

// Checks that the ground polygons of a tile form a mesh Detour can walk: every vertex inside
// the tile's box, every polygon convex and wound as the builder winds them, every inner side
// shared with a neighbour that names it back over the same two vertices, and every portal side
// on the tile's edge it names. Detour's ray and path searches step from polygon to polygon
// through these links with no limit of their own; on links that lead back (a vertex moved so
// that a polygon folds over its neighbour, or a side naming a polygon that is not there) a ray
// walks round for ever.
bool ValidGeometry(const dtMeshHeader& h, const std::vector<float>& verts, const std::vector<dtPoly>& polys,
                   std::string* error) {
  // Indexes without a check: ValidTile has already compared every polygon's vertex indices and
  // vertex count with the tile's own.
  auto vertex = [&](unsigned short index) { return &verts[3 * std::size_t(index)]; };
  // Vertices lie on the tile's box, give or take its rounding to cells.
  const float slack = 0.01f * std::max(h.bmax[0] - h.bmin[0], h.bmax[2] - h.bmin[2]) + 1e-3f;
  // The slack grows with the tile: a side of 32 units gives 0.32 + 0.001. It applies to the height
  // as well as to x and z.
  for (std::size_t v = 0; v < verts.size() / 3; ++v) {
    const float* p = &verts[3 * v];
    for (int k = 0; k < 3; ++k) {
      // The finite test is needed beside the comparisons, since a NaN compares false both ways and
      // would pass them.
      if (!std::isfinite(p[k]) || p[k] < h.bmin[k] - slack || p[k] > h.bmax[k] + slack) {
        return Fail(error, "vertex outside its tile"), false;
      }
    }
  }
  // Ground polygons fill the places below offMeshBase, which ValidTile has confirmed, so off-mesh
  // ones are not looked at here.
  for (int i = 0; i < h.offMeshBase; ++i) {
    const dtPoly& poly = polys[static_cast<std::size_t>(i)];
    const int n = poly.vertCount;
    // Strictly convex, wound one way: every corner turns the same side (Detour's area sign).
    float area = 0.0f;
    for (int j = 0; j < n; ++j) {
      const float* a = vertex(poly.verts[j]);
      const float* b = vertex(poly.verts[(j + 1) % n]);
      const float* c = vertex(poly.verts[(j + 2) % n]);
      if (dtTriArea2D(a, b, c) <= 0.0f) return Fail(error, "polygon not convex"), false;
      // Sums a fan of triangles from corner 0. In a quad, j = 0 adds corners 0, 1, 2 and j = 1
      // adds 0, 2, 3; the last two turns use corner 0 twice and add nothing.
      area += dtTriArea2D(vertex(poly.verts[0]), b, c);
    }
    // Written as a negation so that a NaN sum fails too; the corner test above would let a NaN by.
    if (!(area > 0.0f)) return Fail(error, "polygon without area"), false;
    for (int j = 0; j < n; ++j) {
      const unsigned short va = poly.verts[j];
      const unsigned short vb = poly.verts[(j + 1) % n];
      const unsigned short nei = poly.neis[j];
      if (nei & DT_EXT_LINK) {
        const unsigned side = nei & 0xff;
        if (side == 0xff) continue;  // a side with no link
        // The side names the neighbouring tile it opens on: x+ (0), z+ (2), x- (4), z- (6).
        const int axis = side == 0 || side == 4 ? 0 : 2;
        const float edge = side == 0 || side == 2 ? h.bmax[axis] : h.bmin[axis];
        // ValidTile accepts portal sides up to 7. The odd ones, which in Detour's numbering are
        // the diagonal neighbours, are refused here, as a side can lie along one edge of the tile
        // only.
        if ((side != 0 && side != 2 && side != 4 && side != 6) || std::abs(vertex(va)[axis] - edge) > slack ||
            std::abs(vertex(vb)[axis] - edge) > slack) {
          return Fail(error, "portal side off its tile edge"), false;
        }
        continue;
      }
      // Zero marks a side with nothing beyond it; other values are the neighbour's index plus one,
      // so 5 names polygon 4.
      if (nei == 0) continue;
      if (nei - 1 >= h.offMeshBase) return Fail(error, "polygon neighbour is not ground"), false;
      const dtPoly& other = polys[std::size_t(nei - 1)];
      bool named = false;
      for (int k = 0; k < other.vertCount && !named; ++k) {
        // Both polygons are wound the same way, so the shared side runs backwards in the
        // neighbour. If polygon 3 has the side from vertex 7 to 9 and names 5, polygon 4 must have
        // a side from 9 to 7 that names 4.
        named = other.neis[k] == i + 1 && other.verts[k] == vb && other.verts[(k + 1) % other.vertCount] == va;
      }
      if (!named) return Fail(error, "polygon neighbour does not share the side back"), false;
    }
  }
  return true;
}

// Checks a tile's header and every index Detour will follow, against the tile's byte size, so
// that adding the tile and querying it never reads outside it.
bool ValidTile(const unsigned char* data, std::size_t size, int maxPolysPerTile, std::string* error) {
  if (size < sizeof(dtMeshHeader)) return Fail(error, "tile shorter than its header"), false;
  // Copied out instead of cast, here and for the arrays below, because the caller's bytes need not
  // be aligned for these types.
  dtMeshHeader h;
  std::memcpy(&h, data, sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) {
    return Fail(error, "tile magic or version differs"), false;
  }
  const int counts[] = {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                        h.detailTriCount, h.bvNodeCount, h.offMeshConCount, h.offMeshBase};
  for (int c : counts) {
    // Negative counts must go before the sizes are worked out, where the conversion to unsigned
    // would make them huge.
    if (c < 0 || c > (1 << 24)) return Fail(error, "tile count out of range"), false;
  }
  // With 32-bit references, Detour packs the polygon index beside the tile index in a width
  // derived from this limit; a larger index would spill into the tile's bits.
  if (h.polyCount > maxPolysPerTile) return Fail(error, "tile has more polygons than the mesh allows"), false;
  // The sections follow each other in the order Detour's addTile expects, each rounded up to 4
  // bytes. The pointer steps further down rely on the same sizes and order.
  const std::uint64_t headerSize = Align4(sizeof(dtMeshHeader));
  const std::uint64_t vertsSize = Align4(sizeof(float) * 3 * std::uint64_t(h.vertCount));
  const std::uint64_t polysSize = Align4(sizeof(dtPoly) * std::uint64_t(h.polyCount));
  const std::uint64_t linksSize = Align4(sizeof(dtLink) * std::uint64_t(h.maxLinkCount));
  const std::uint64_t detailMeshesSize = Align4(sizeof(dtPolyDetail) * std::uint64_t(h.detailMeshCount));
  const std::uint64_t detailVertsSize = Align4(sizeof(float) * 3 * std::uint64_t(h.detailVertCount));
  const std::uint64_t detailTrisSize = Align4(4 * std::uint64_t(h.detailTriCount));
  const std::uint64_t bvtreeSize = Align4(sizeof(dtBVNode) * std::uint64_t(h.bvNodeCount));
  const std::uint64_t offMeshSize = Align4(sizeof(dtOffMeshConnection) * std::uint64_t(h.offMeshConCount));
  const std::uint64_t total = headerSize + vertsSize + polysSize + linksSize + detailMeshesSize +
                              detailVertsSize + detailTrisSize + bvtreeSize + offMeshSize;
  if (total > size) return Fail(error, "tile shorter than its counts say"), false;
  // Also keeps offMeshBase within polyCount, which ValidGeometry needs when it indexes the
  // polygons below that base.
  if (std::uint64_t(h.offMeshBase) + std::uint64_t(h.offMeshConCount) > std::uint64_t(h.polyCount)) {
    return Fail(error, "tile off-mesh connections out of range"), false;
  }

  std::vector<float> verts(3 * static_cast<std::size_t>(h.vertCount));
  // The empty case is skipped because an empty vector may hand memcpy a null pointer, which is not
  // allowed even for 0 bytes.
  if (!verts.empty()) std::memcpy(verts.data(), data + headerSize, sizeof(float) * verts.size());
  const unsigned char* p = data + headerSize + vertsSize;
  std::vector<dtPoly> polys(static_cast<std::size_t>(h.polyCount));
  if (!polys.empty()) std::memcpy(polys.data(), p, sizeof(dtPoly) * polys.size());
  // Steps over the link section unread: Detour turns it into a free list and fills it anew when
  // the tile is added.
  p += polysSize + linksSize;
  std::vector<dtPolyDetail> details(static_cast<std::size_t>(h.detailMeshCount));
  if (!details.empty()) std::memcpy(details.data(), p, sizeof(dtPolyDetail) * details.size());
  p += detailMeshesSize + detailVertsSize;
  // Read in place, since detail triangles are single bytes and need no alignment.
  const unsigned char* tris = p;
  p += detailTrisSize;
  std::vector<dtBVNode> nodes(static_cast<std::size_t>(h.bvNodeCount));
  if (!nodes.empty()) std::memcpy(nodes.data(), p, sizeof(dtBVNode) * nodes.size());
  p += bvtreeSize;
  std::vector<dtOffMeshConnection> cons(static_cast<std::size_t>(h.offMeshConCount));
  if (!cons.empty()) std::memcpy(cons.data(), p, sizeof(dtOffMeshConnection) * cons.size());

  for (int i = 0; i < h.polyCount; ++i) {
    const dtPoly& poly = polys[static_cast<std::size_t>(i)];
    // Detour treats every type but off-mesh as ground, and off-mesh ones live from offMeshBase on.
    const bool ground = poly.getType() == DT_POLYTYPE_GROUND;
    if (!ground && poly.getType() != DT_POLYTYPE_OFFMESH_CONNECTION) {
      return Fail(error, "polygon of an unknown type"), false;
    }
    if (ground != (i < h.offMeshBase)) return Fail(error, "polygon type does not match its place"), false;
    // The upper limit keeps the loops over verts and neis inside their fixed arrays. An off-mesh
    // connection is a line between two points, so 2 vertices are enough for it.
    if (poly.vertCount > DT_VERTS_PER_POLYGON || poly.vertCount < (ground ? 3 : 2)) {
      return Fail(error, "polygon vertex count out of range"), false;
    }
    // Off-mesh polygons go through this loop too. The sides of ground polygons are tested more
    // strictly in ValidGeometry, which can then use these indices freely.
    for (int j = 0; j < poly.vertCount; ++j) {
      if (poly.verts[j] >= h.vertCount) return Fail(error, "polygon vertex index out of range"), false;
      const unsigned short nei = poly.neis[j];
      if (nei & DT_EXT_LINK) {
        const unsigned dir = nei & 0xff;
        if (dir != 0xff && dir > 7) return Fail(error, "polygon portal side out of range"), false;
      } else if (nei != 0 && nei - 1 >= h.polyCount) {
        return Fail(error, "polygon neighbour out of range"), false;
      } else if (nei != 0 && nei - 1 == i) {
        // A ray along the mesh would walk through that side into the same polygon for ever.
        return Fail(error, "polygon is its own neighbour"), false;
      }
    }
    if (!ground) continue;
    // A ground polygon and its detail mesh share the same index.
    if (i >= h.detailMeshCount) return Fail(error, "polygon without detail mesh"), false;
    const dtPolyDetail& pd = details[static_cast<std::size_t>(i)];
    // Added in 64 bits because the bases are 32 bits wide: a base of 4294967295 plus 2 would
    // otherwise wrap to 1 and pass.
    if (std::uint64_t(pd.vertBase) + pd.vertCount > std::uint64_t(h.detailVertCount) ||
        std::uint64_t(pd.triBase) + pd.triCount > std::uint64_t(h.detailTriCount)) {
      return Fail(error, "detail mesh out of range"), false;
    }
    // Detour's nearest-point search walks the detail edges marked as the polygon's boundary and
    // reads through null when there is none, so a polygon needs triangles and a boundary edge.
    bool boundary = false;
    for (unsigned t = 0; t < pd.triCount; ++t) {
      // Four bytes per triangle: three corner indices, then a byte with two flag bits for each
      // edge.
      const unsigned char* tri = tris + 4 * (std::size_t(pd.triBase) + t);
      for (int k = 0; k < 3; ++k) {
        // Indices below the polygon's vertex count mean its own corners, and those after it the
        // detail vertices. With 5 corners and 2 detail vertices, 0 to 6 are valid and 5 is the
        // first detail vertex.
        if (tri[k] >= poly.vertCount + pd.vertCount) return Fail(error, "detail triangle out of range"), false;
        // Edge k has its flags in bits 2k and 2k + 1, so a flag byte of 4 marks edge 1 as
        // boundary.
        boundary = boundary || (((tri[3] >> (k * 2)) & 0x3) & DT_DETAIL_EDGE_BOUNDARY) != 0;
      }
    }
    if (!boundary) return Fail(error, "polygon detail mesh without a boundary edge"), false;
  }
  for (const dtBVNode& node : nodes) {
    // A leaf holds a polygon index. A negative value is how many nodes to skip when the box is
    // missed, −5 meaning five nodes on, so it may not exceed the number of nodes.
    if (node.i >= h.polyCount || node.i < -h.bvNodeCount) return Fail(error, "bounding tree out of range"), false;
  }
  // Has to come after the loop over the polygons, whose index checks it builds on.
  if (!ValidGeometry(h, verts, polys, error)) return false;
  for (const dtOffMeshConnection& con : cons) {
    if (con.poly >= h.polyCount) return Fail(error, "off-mesh connection out of range"), false;
  }
  return true;
}

// Tile sides (world units) a mesh may have: far below what the builder makes, far above.
constexpr float kMinTileSize = 0.5f;
constexpr float kMaxTileSize = 10000.0f;

// Written and read as one block, so its layout is the file format: a change to the fields or their
// order needs a new kBytesVersion. Every field is 4 bytes wide, which leaves no gaps of undefined
// bytes between them.
struct FileHeader {
  std::uint32_t magic = kBytesMagic;
  std::uint32_t version = kBytesVersion;
  std::uint32_t detourVersion = DT_NAVMESH_VERSION;
  std::uint32_t polyRefBits = sizeof(dtPolyRef) * 8;
  float origin[3] = {0, 0, 0};
  float tileWidth = 0;
  float tileHeight = 0;
  std::int32_t maxTiles = 0;
  std::int32_t maxPolys = 0;
  float agentRadius = 0;
  float agentHeight = 0;
  float agentMaxClimb = 0;
  float boundsMin[3] = {0, 0, 0};
  float boundsMax[3] = {0, 0, 0};
  std::uint32_t tileCount = 0;
};

}  // namespace

// Creates the query and its filter for a mesh that already has its tiles: the node pool is sized
// by their polygons, and tiles added afterwards would not be counted.
bool NavMesh::Impl::InitQuery() {
  int polys = 0;
  // The pointer to const picks Detour's public getTile; the overload for a non-const mesh is
  // private.
  const dtNavMesh* m = mesh.get();
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* tile = m->getTile(i);
    // A slot without a header holds no tile.
    if (tile && tile->header) polys += tile->header->polyCount;
  }
  query.reset(dtAllocNavMeshQuery());
  if (!query) return false;
  // A level of 300 polygons still gets 2048 nodes, and one of 100000 gets 65534.
  const int nodes = std::clamp(polys, kMinQueryNodes, kMaxQueryNodes);
  if (dtStatusFailed(query->init(mesh.get(), nodes))) return false;
  // A polygon takes part when it has at least one of these flags; no flag excludes it.
  filter.setIncludeFlags(kNavPolyWalkable);
  filter.setExcludeFlags(0);
  return true;
}

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is a complete type, as unique_ptr needs that to delete it. The same
// holds for the moves below. A moved-from mesh has no Impl left, so it may only be destroyed or
// assigned to.
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

// Adds up straight distances in three dimensions: corners (0,0,0), (3,0,0), (3,0,4) give 7. With
// fewer than two corners the result is 0.
float NavPath::Length() const {
  float length = 0.0f;
  for (std::size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
  return length;
}

std::optional<glm::vec3> NavMesh::NearestPoint(glm::vec3 point, glm::vec3 searchExtents) const {
  dtPolyRef ref = 0;
  glm::vec3 nearest{0.0f};
  impl_->query->findNearestPoly(Ptr(point), Ptr(searchExtents), &impl_->filter, &ref, Ptr(nearest));
  // Detour reports success even when the box holds no polygon, so the reference tells whether a
  // point was found, not the status.
  if (!ref) return std::nullopt;
  return nearest;
}

// Works in three steps: snap both ends to polygons, search the corridor of polygons between them,
// then pull a straight line through the corridor to get the corners. When a step fails, the path
// comes back without corners and with its default status.
NavPath NavMesh::FindPath(glm::vec3 from, glm::vec3 to, glm::vec3 searchExtents) const {
  NavPath path;
  dtNavMeshQuery& q = *impl_->query;
  dtPolyRef startRef = 0, endRef = 0;
  glm::vec3 start{0.0f}, end{0.0f};
  q.findNearestPoly(Ptr(from), Ptr(searchExtents), &impl_->filter, &startRef, Ptr(start));
  q.findNearestPoly(Ptr(to), Ptr(searchExtents), &impl_->filter, &endRef, Ptr(end));
  if (!startRef || !endRef) return path;

  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int count = 0;
  const dtStatus status =
      q.findPath(startRef, endRef, Ptr(start), Ptr(end), &impl_->filter, polys.data(), &count, kMaxPathPolys);
  if (dtStatusFailed(status) || count == 0) return path;
  // When the destination cannot be reached, Detour still succeeds and gives the corridor to the
  // polygon nearest to it, so the last polygon has to be compared.
  const bool partial = polys[static_cast<std::size_t>(count - 1)] != endRef;
  // Moves the end onto the last polygon of the corridor, so that the path stops on the mesh and
  // not at the unreachable point.
  if (partial) q.closestPointOnPoly(polys[static_cast<std::size_t>(count - 1)], Ptr(end), Ptr(end), nullptr);

  // Room for the start, the end and a turn at each crossing: 5 polygons have 4 crossings, at most
  // 6 corners, and the buffer holds 7.
  const int maxCorners = count + 2;
  std::vector<glm::vec3> corners(static_cast<std::size_t>(maxCorners));
  int cornerCount = 0;
  // Detour writes plain floats, three per corner, straight into the vector, which relies on
  // glm::vec3 being three packed floats. With options 0 it gives corners only where the path
  // turns.
  if (dtStatusFailed(q.findStraightPath(Ptr(start), Ptr(end), polys.data(), count, Ptr(corners[0]), nullptr,
                                        nullptr, &cornerCount, maxCorners, 0))) {
    return path;
  }
  corners.resize(static_cast<std::size_t>(cornerCount));
  path.corners = std::move(corners);
  path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  return path;
}

// Asks for a polygon directly above or below the point, within the tolerance. With a tolerance of
// 0.5 and the surface at height 1, a point at 1.4 is on the mesh and one at 1.6 is not. A negative
// tolerance always gives false, because the height difference cannot be below zero.
bool NavMesh::IsOnMesh(glm::vec3 point, float verticalTolerance) const {
  const glm::vec3 extents{0.05f, std::max(verticalTolerance, 0.0f), 0.05f};
  dtPolyRef ref = 0;
  glm::vec3 nearest{0.0f};
  bool over = false;
  impl_->query->findNearestPoly(Ptr(point), Ptr(extents), &impl_->filter, &ref, Ptr(nearest), &over);
  // The nearest polygon may only lie beside the point within the small search box, so over is
  // required as well.
  return ref != 0 && over && std::abs(nearest.y - point.y) <= verticalTolerance;
}

NavRaycastHit NavMesh::Raycast(glm::vec3 from, glm::vec3 to, glm::vec3 searchExtents) const {
  NavRaycastHit result;
  dtNavMeshQuery& q = *impl_->query;
  dtPolyRef startRef = 0;
  glm::vec3 start{0.0f};
  q.findNearestPoly(Ptr(from), Ptr(searchExtents), &impl_->filter, &startRef, Ptr(start));
  // With no mesh near the start there is nothing to walk on, which counts as being blocked at
  // once, at the point as given.
  if (!startRef) {
    result.hit = true;
    result.position = from;
    return result;
  }
  std::array<dtPolyRef, kMaxRaycastPolys> visited{};
  dtRaycastHit hit{};
  hit.path = visited.data();
  hit.maxPath = kMaxRaycastPolys;
  // Detour casts the ray in x and z only, so the height of the target plays no part. The end
  // borrows the start's height, and the real height is looked up on the mesh afterwards.
  glm::vec3 end{to.x, start.y, to.z};
  if (dtStatusFailed(q.raycast(startRef, Ptr(start), Ptr(end), &impl_->filter, 0, &hit, 0)) || hit.pathCount == 0) {
    result.hit = true;
    result.position = start;
    return result;
  }
  // Detour leaves t at FLT_MAX when nothing blocks the ray; otherwise t is the fraction covered.
  // From x = 0 to x = 10 with t = 0.25, the hit is at x = 2.5.
  result.hit = hit.t != FLT_MAX;
  glm::vec3 position = result.hit ? start + (end - start) * hit.t : end;
  const dtPolyRef last = visited[static_cast<std::size_t>(hit.pathCount - 1)];
  float height = position.y;
  // Fails for a point that is not over the polygon, as rounding right at a wall can cause; the
  // polygon's nearest point is then used.
  if (dtStatusSucceed(q.getPolyHeight(last, Ptr(position), &height))) {
    position.y = height;
  } else {
    glm::vec3 closest = position;
    q.closestPointOnPoly(last, Ptr(position), Ptr(closest), nullptr);
    position = closest;
  }
  result.position = position;
  if (result.hit) result.normal = Vec(hit.hitNormal);
  // Measured from the snapped start, not from the point passed in, and it includes the difference
  // in height.
  result.distance = glm::distance(start, position);
  return result;
}

const NavAgentShape& NavMesh::AgentShape() const { return impl_->shape; }

// Must count by the same test that ToBytes uses to skip tiles, because the count goes into the
// header and FromBytes reads exactly that many.
int NavMesh::TileCount() const {
  int count = 0;
  const dtNavMesh* m = impl_->mesh.get();
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* tile = m->getTile(i);
    if (tile && tile->header && tile->dataSize > 0) ++count;
  }
  return count;
}

int NavMesh::PolygonCount() const {
  int count = 0;
  const dtNavMesh* m = impl_->mesh.get();
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* tile = m->getTile(i);
    if (tile && tile->header) count += tile->header->polyCount;
  }
  return count;
}

// The bounds are those stored with the mesh, not worked out from its tiles; FromBytes takes them
// from the header.
glm::vec3 NavMesh::BoundsMin() const { return impl_->boundsMin; }
glm::vec3 NavMesh::BoundsMax() const { return impl_->boundsMax; }

std::vector<std::byte> NavMesh::ToBytes() const {
  const dtNavMesh* m = impl_->mesh.get();
  const dtNavMeshParams* params = m->getParams();
  FileHeader header;
  // The grid's origin, tile size and limits are kept exactly, since Detour places tiles and forms
  // polygon references by them.
  std::memcpy(header.origin, params->orig, sizeof header.origin);
  header.tileWidth = params->tileWidth;
  header.tileHeight = params->tileHeight;
  header.maxTiles = params->maxTiles;
  header.maxPolys = params->maxPolys;
  header.agentRadius = impl_->shape.radius;
  header.agentHeight = impl_->shape.height;
  header.agentMaxClimb = impl_->shape.maxClimb;
  std::memcpy(header.boundsMin, Ptr(impl_->boundsMin), sizeof header.boundsMin);
  std::memcpy(header.boundsMax, Ptr(impl_->boundsMax), sizeof header.boundsMax);
  header.tileCount = static_cast<std::uint32_t>(TileCount());

  Writer out;
  out.Put(header);
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* tile = m->getTile(i);
    if (!tile || !tile->header || tile->dataSize <= 0) continue;
    // The size is stored without the padding that PutBytes adds, so the reader can hand Detour the
    // exact length.
    out.Put(static_cast<std::uint32_t>(tile->dataSize));
    out.PutBytes(tile->data, static_cast<std::size_t>(tile->dataSize));
  }
  return out.Take();
}

const dtNavMesh& NavMesh::detourMesh() const { return *impl_->mesh; }

// Rebuilds a mesh from what ToBytes wrote. It checks the header first, then checks and adds the
// tiles one at a time. The first failure returns null with the reason in error, so a caller never
// receives a mesh with only some of its tiles.
std::unique_ptr<NavMesh> NavMesh::FromBytes(std::span<const std::byte> bytes, std::string* error) {
  Reader in(bytes);
  FileHeader header;
  if (!in.Get(header)) return Fail(error, "shorter than the header"), nullptr;
  if (header.magic != kBytesMagic) return Fail(error, "not navigation mesh bytes (magic)"), nullptr;
  // The width of a reference matters because Detour's links contain one: with another width the
  // sections of a tile would start at other places.
  if (header.version != kBytesVersion || header.detourVersion != DT_NAVMESH_VERSION ||
      header.polyRefBits != sizeof(dtPolyRef) * 8) {
    return Fail(error, fmt::format("version {} (Detour {}), expected {} (Detour {})", header.version,
                                   header.detourVersion, kBytesVersion, DT_NAVMESH_VERSION)),
           nullptr;
  }
  // The tile sizes are tested as negated ranges so that NaN, which fails every comparison, is
  // refused too.
  if (header.maxTiles < 1 || header.maxTiles > (1 << 16) || header.maxPolys < 1 ||
      header.tileCount > static_cast<std::uint32_t>(header.maxTiles) ||
      !(header.tileWidth >= kMinTileSize && header.tileWidth <= kMaxTileSize) ||
      !(header.tileHeight >= kMinTileSize && header.tileHeight <= kMaxTileSize) ||
      !std::isfinite(header.origin[0]) || !std::isfinite(header.origin[1]) || !std::isfinite(header.origin[2])) {
    // A query visits every tile its box overlaps: a tiny tile would make one query endless.
    return Fail(error, "mesh parameters out of range"), nullptr;
  }

  auto impl = std::make_unique<Impl>();
  impl->shape = {header.agentRadius, header.agentHeight, header.agentMaxClimb};
  impl->boundsMin = Vec(header.boundsMin);
  impl->boundsMax = Vec(header.boundsMax);
  impl->mesh.reset(dtAllocNavMesh());
  if (!impl->mesh) return Fail(error, "out of memory"), nullptr;
  dtNavMeshParams params{};
  std::memcpy(params.orig, header.origin, sizeof params.orig);
  params.tileWidth = header.tileWidth;
  params.tileHeight = header.tileHeight;
  params.maxTiles = header.maxTiles;
  params.maxPolys = header.maxPolys;
  // Detour refuses limits that leave too few bits for the salt in a reference. With 32-bit
  // references, 65536 tiles and 64 polygons take 16 + 6 bits and leave the 10 it wants; 128
  // polygons leave 9 and fail.
  if (dtStatusFailed(impl->mesh->init(&params))) return Fail(error, "Detour refused the mesh parameters"), nullptr;

  for (std::uint32_t t = 0; t < header.tileCount; ++t) {
    std::uint32_t size = 0;
    if (!in.Get(size)) return Fail(error, "truncated tile table"), nullptr;
    const auto data = in.Take(size);
    // A size of 0 would match the empty view Take returns for it, hence the separate test.
    if (data.size() != size || size == 0) return Fail(error, "truncated tile"), nullptr;
    std::string why;
    const auto* raw = reinterpret_cast<const unsigned char*>(data.data());
    // Comes before addTile, since Detour follows the indices inside a tile without checking them.
    if (!ValidTile(raw, size, header.maxPolys, &why)) return Fail(error, fmt::format("tile {}: {}", t, why)), nullptr;
    // Detour keeps the block and writes its links into it, so it needs its own copy and not a view
    // of the caller's bytes. dtAlloc is required because DT_TILE_FREE_DATA makes Detour release
    // the block with dtFree.
    auto* copy = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    if (!copy) return Fail(error, "out of memory"), nullptr;
    std::memcpy(copy, raw, size);
    if (dtStatusFailed(impl->mesh->addTile(copy, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
      // Ownership passes to the mesh only when addTile succeeds, so a refused copy is still ours
      // to free. Detour refuses a second tile at the same grid place and layer.
      dtFree(copy);
      return Fail(error, fmt::format("tile {}: Detour refused it (duplicate place?)", t)), nullptr;
    }
  }
  // Left-over bytes mean that the tile count and the data disagree.
  if (in.Remaining() != 0) return Fail(error, "bytes after the last tile"), nullptr;
  if (!impl->InitQuery()) return Fail(error, "could not create the query"), nullptr;
  return std::unique_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

}  // namespace sr
