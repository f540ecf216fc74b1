// Damages the bytes of a valid navigation mesh and reads them back, as a damaged cache file
// would be read were its checksum to match. The input is a list of edits: a 4-byte offset and a
// byte to write there, repeated; a first byte above 0xf0 also cuts the bytes short. Whatever
// the edits, the read ends in a mesh whose queries and agents stay inside their memory, or in a
// reason.

#include "platform/nav/nav_crowd.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_builder.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const std::vector<std::byte>& ValidBytes() {
  static const std::vector<std::byte> bytes = [] {
    sr::NavGeometry g;
    g.AddGround({-12.0f, -12.0f}, {12.0f, 12.0f});
    g.AddBox(glm::translate(glm::mat4(1.0f), {0.0f, 1.0f, 0.0f}), {0.5f, 1.0f, 5.0f});
    g.AddBox(glm::translate(glm::mat4(1.0f), {7.0f, 1.0f, 7.0f}), {1.5f, 1.0f, 1.5f});
    sr::NavMeshSettings settings;
    settings.tileSize = 48;
    settings.workerThreads = 1;
    return sr::NavMeshBuilder(settings).Build(g)->ToBytes();
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::byte> bytes = ValidBytes();
  std::size_t i = 0;
  if (size > 0 && data[0] > 0xf0) {
    bytes.resize(bytes.size() * (data[0] - 0xf0) / 16);
    i = 1;
  }
  for (; i + 5 <= size && !bytes.empty(); i += 5) {
    std::uint32_t offset;
    std::memcpy(&offset, data + i, 4);
    bytes[offset % bytes.size()] = std::byte{data[i + 4]};
  }
  auto mesh = sr::NavMesh::FromBytes(bytes);
  if (!mesh) return 0;
  mesh->FindPath({-8.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 2.0f});
  mesh->Raycast({-8.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 0.0f});
  mesh->NearestPoint({3.0f, 0.5f, 3.0f});
  mesh->IsOnMesh({-3.0f, 0.0f, -3.0f});
  sr::NavCrowd crowd(std::shared_ptr<const sr::NavMesh>(std::move(mesh)), {.maxAgents = 4});
  const sr::NavAgentId a = crowd.Add({-8.0f, 0.0f, 0.0f});
  const sr::NavAgentId b = crowd.Add({8.0f, 0.0f, 2.0f});
  crowd.SetDestination(a, {8.0f, 0.0f, 0.0f});
  crowd.SetDestination(b, {-8.0f, 0.0f, 2.0f});
  for (int frame = 0; frame < 30; ++frame) crowd.Update(1.0f / 30.0f);
  crowd.RemainingDistance(a);
  return 0;
}
