#pragma once
// Internal to src/platform/nav: the Detour objects behind NavMesh, owned once, with RAII.
// No header outside this folder includes this file.

#include "platform/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <glm/glm.hpp>

#include <memory>

namespace sr {

struct DtNavMeshDeleter {
  void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
struct DtNavMeshQueryDeleter {
  void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};
using DtNavMeshPtr = std::unique_ptr<dtNavMesh, DtNavMeshDeleter>;
using DtNavMeshQueryPtr = std::unique_ptr<dtNavMeshQuery, DtNavMeshQueryDeleter>;

// Every polygon we build carries this flag; Detour's default filter only walks polygons whose
// flags meet its include mask, so a flag of zero would make the mesh unwalkable.
inline constexpr unsigned short kNavPolyWalkable = 0x01;

struct NavMesh::Impl {
  DtNavMeshPtr mesh;
  DtNavMeshQueryPtr query;  // shared by the const queries; see the note in nav_mesh.h
  dtQueryFilter filter;
  NavAgentShape shape;
  glm::vec3 boundsMin{0.0f};
  glm::vec3 boundsMax{0.0f};

  // Creates the query once the tiles are in. False when Detour refuses.
  bool InitQuery();
};

inline const float* Ptr(const glm::vec3& v) { return &v.x; }
inline float* Ptr(glm::vec3& v) { return &v.x; }
inline glm::vec3 Vec(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace sr
