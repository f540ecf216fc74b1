/*
 * Turns a camera's pose and lens settings into matrices, and maps points between world, viewport
 * and screen. Viewport space is the hub: the world and screen conversions chain through it, with
 * HalfExtents giving the size of the view and pixelRect its place on the screen. Nothing is
 * cached, so a change of field, transform or screen size shows in the next call. Enabled cameras
 * sit in a process-wide LiveList, from which the lookups pick those of one engine.
 */
#include "platform/render/camera.h"

#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/render/live_list.h"
#include "platform/render/screen.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace sr {

SR_ENUM(CameraClearFlags, {"Skybox", 0}, {"SolidColor", 1}, {"DepthOnly", 2}, {"Nothing", 3});

SR_COMPONENT(Camera, Component) {
  type.Field("fieldOfView", &Camera::fieldOfView).Above(0).AtMost(179)  // degrees, vertical
      .Field("nearClipPlane", &Camera::nearClipPlane).Above(0)
      .Field("farClipPlane", &Camera::farClipPlane).Above(0)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize).Above(0)
      .Field("depth", &Camera::depth)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("rect", &Camera::rect)
      .Field("cullingMask", &Camera::cullingMask);
}

Camera::Camera() { ticks_ = false; }
Camera::~Camera() { LiveList<Camera>::Remove(this); }

void Camera::OnEnable() { LiveList<Camera>::Add(this); }
void Camera::OnDisable() { LiveList<Camera>::Remove(this); }

Camera* Camera::main() { return Engine::HasCurrent() ? main(Engine::Current()) : nullptr; }

Camera* Camera::main(const Engine& engine) {
  for (Camera* camera : LiveList<Camera>::All()) {
    // The first match in list order wins, so a tagged camera that is disabled and enabled again
    // falls behind the other tagged ones.
    if (&camera->engine() == &engine && camera->gameObject().CompareTag("MainCamera")) return camera;
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras(const Engine& engine) {
  // The result is a copy, so a caller may enable or disable cameras while walking it.
  std::vector<Camera*> cameras;
  for (Camera* camera : LiveList<Camera>::All()) {
    if (&camera->engine() == &engine) cameras.push_back(camera);
  }
  return cameras;
}

glm::ivec4 Camera::pixelRect() const {
  const glm::vec2 screen(Screen::size());
  const glm::vec2 lo = glm::clamp(glm::vec2(rect.x, rect.y), 0.0f, 1.0f);
  const glm::vec2 hi = glm::clamp(glm::vec2(rect.x + rect.z, rect.y + rect.w), 0.0f, 1.0f);
  // Both edges are rounded, not the size, so neighbouring rectangles share an edge: on a screen
  // 1001 pixels wide, a split at 0.3 gives widths of 300 and 701.
  const glm::ivec2 origin(glm::round(lo * screen));
  const glm::ivec2 end(glm::round(hi * screen));
  // At least one pixel each way, since aspect() and ScreenToViewportPoint divide by this size.
  return {origin, glm::max(end - origin, glm::ivec2(1))};
}

float Camera::aspect() const {
  const glm::ivec4 r = pixelRect();
  return static_cast<float>(r.z) / static_cast<float>(r.w);
}

glm::mat4 Camera::cameraToWorldMatrix() const {
  return glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
}

glm::mat4 Camera::worldToCameraMatrix() const {
  // The conjugate is the inverse only for a unit quaternion. The translation is undone first, then
  // the rotation, the reverse of cameraToWorldMatrix.
  const glm::quat inverse = glm::conjugate(transform().rotation());
  return glm::mat4_cast(inverse) * glm::translate(glm::mat4(1.0f), -transform().position());
}

glm::mat4 Camera::projectionMatrix() const {
  // Keeps the depth range from collapsing when the fields are equal: near 0.3 and far 0.3 become
  // 0.3 and 0.301.
  const float nearPlane = std::max(nearClipPlane, 1e-4f);
  const float farPlane = std::max(farClipPlane, nearPlane + 1e-3f);
  if (orthographic) {
    const glm::vec2 half = HalfExtents();
    return glm::orthoLH_NO(-half.x, half.x, -half.y, half.y, nearPlane, farPlane);
  }
  const float fov = std::clamp(fieldOfView, 0.01f, 179.0f) * math::kDegToRad;
  return glm::perspectiveLH_NO(fov, aspect(), nearPlane, farPlane);
}

glm::vec2 Camera::HalfExtents() const {
  if (orthographic) return {orthographicSize * aspect(), orthographicSize};
  // A 90 degree view gives tan(45°) = 1, so half the height equals the distance. The clamp matches
  // projectionMatrix, which keeps converted points in line with the drawn picture.
  const float halfHeight = std::tan(std::clamp(fieldOfView, 0.01f, 179.0f) * 0.5f * math::kDegToRad);
  return {halfHeight * aspect(), halfHeight};
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec3 local = glm::vec3(worldToCameraMatrix() * glm::vec4(world, 1.0f));
  const glm::vec2 half = HalfExtents();
  glm::vec2 ndc;
  if (orthographic) {
    ndc = glm::vec2(local) / half;
  } else {
    // A point in the camera's own plane would divide by zero; keep the sign of its side.
    const float z = std::abs(local.z) < 1e-7f ? (local.z < 0.0f ? -1e-7f : 1e-7f) : local.z;
    // The view widens with distance: with a half height of 1, a point 2 up at z = 4 gets ndc.y 0.5
    // and viewport y 0.75.
    ndc = glm::vec2(local) / (half * z);
  }
  return {ndc * 0.5f + 0.5f, local.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
  const glm::ivec4 r = pixelRect();
  return {r.x + viewport.x * r.z, r.y + viewport.y * r.w, viewport.z};
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
  const glm::ivec4 r = pixelRect();
  return {(screen.x - r.x) / r.z, (screen.y - r.y) / r.w, screen.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  const glm::vec2 ndc = glm::vec2(viewport) * 2.0f - 1.0f;
  const glm::vec2 half = HalfExtents();
  // Undoes the divide by depth in WorldToViewportPoint. In perspective a viewport.z of 0 puts
  // every x and y at the camera's own position.
  const glm::vec2 xy = orthographic ? ndc * half : ndc * half * viewport.z;
  return glm::vec3(cameraToWorldMatrix() * glm::vec4(xy, viewport.z, 1.0f));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const {
  // The same floor as in projectionMatrix. A depth of 0 would start a perspective ray at the
  // camera's position and leave no direction to normalize.
  const float nearPlane = std::max(nearClipPlane, 1e-4f);
  const glm::vec3 start = ViewportToWorldPoint({viewport.x, viewport.y, nearPlane});
  // Orthographic rays are parallel; only their start depends on the point.
  if (orthographic) return {start, transform().forward()};
  return {start, math::Normalize(start - transform().position())};
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

}  // namespace sr
