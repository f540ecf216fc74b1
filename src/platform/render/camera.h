#pragma once
// A view into the scene: where the picture is taken from, how wide, and what it shows.
//
// Spaces. Camera space is the camera's own frame: left-handed, +x right, +y up, +z forward
// (the direction the camera looks). Viewport space runs from (0, 0) at the bottom-left of the
// camera's rectangle to (1, 1) at its top-right. Screen space is in pixels, origin at the
// bottom-left of the screen, y up. In every point returned or taken, z is the distance along
// the camera's forward axis in world units: positive in front, negative behind. A point behind
// the camera projects through the camera's centre, so its x and y come out mirrored.
//
// projectionMatrix() maps camera space to OpenGL clip space (x, y, z in -w..w, w = camera z for
// a perspective camera; near plane at z = -w, far at +w), so a back end draws with
// projectionMatrix() * worldToCameraMatrix() as it stands.

#include "platform/engine/component.h"
#include "platform/engine/layers.h"

#include <glm/glm.hpp>

#include <vector>

namespace sr {

enum class CameraClearFlags { Skybox, SolidColor, DepthOnly, Nothing };

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  ///< Unit length.
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera final : public Component {
 public:
  Camera();
  ~Camera() override;

  // ---- Designer fields ----
  float fieldOfView = 60.0f;    ///< Vertical, degrees. [Limit: 0.01..179]
  float nearClipPlane = 0.3f;   ///< World units. [Limit: > 0]
  float farClipPlane = 1000.0f; ///< World units. [Limit: > nearClipPlane]
  bool orthographic = false;
  float orthographicSize = 5.0f;  ///< Half the view's height in world units, when orthographic.
  float depth = 0.0f;           ///< Cameras draw from low depth to high; the highest ends on top.
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};  ///< RGBA, for SolidColor.
  glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};  ///< Viewport on the screen: x, y, width, height in 0..1.
  LayerMask cullingMask = LayerMask::All();  ///< Layers of the objects this camera shows.

  // The first enabled camera, on an active object tagged "MainCamera", of the current engine
  // (in the order cameras became active); null when there is none.
  static Camera* main();
  static Camera* main(const Engine& engine);
  // The enabled cameras on active objects of `engine`, in the order they became active.
  static std::vector<Camera*> allCameras(const Engine& engine);

  // The camera's rectangle on the screen, in pixels: x, y, width, height.
  glm::ivec4 pixelRect() const;
  int pixelWidth() const { return pixelRect().z; }
  int pixelHeight() const { return pixelRect().w; }
  float aspect() const;  ///< Width over height of the pixel rectangle.

  glm::mat4 worldToCameraMatrix() const;  ///< World to camera space (scale of the object ignored).
  glm::mat4 cameraToWorldMatrix() const;
  glm::mat4 projectionMatrix() const;

  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
  // A ray from the near plane through the point (z is ignored), pointing away from the camera.
  Ray ViewportPointToRay(const glm::vec3& viewport) const;
  Ray ScreenPointToRay(const glm::vec3& screen) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  // The half extents of the view at distance 1 (perspective) or at any distance (orthographic).
  glm::vec2 HalfExtents() const;
};

}  // namespace sr
