#include "player/combat_feedback.h"

#include "ai/health_script.h"
#include "core/game_layers.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/fps/ray_query.h"
#include "platform/fps/shooter.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/screen.h"
#include "platform/ui/overlay.h"
#include "player/graphics_quality.h"

#include <algorithm>
#include <cmath>

namespace sr::player {
namespace {

bool IsHead(const GameObject& object) {
  const auto* box = object.GetComponent<HurtBox>();
  return box && box->bodyPart == BodyPart::Head;
}

// How far a mark sits off its surface, world units: the renderer's depth offset keeps it in
// front; this only spares back ends without one.
constexpr float kMarkLift = 0.002f;

}  // namespace

void CombatFeedback::BindToHub(fps::PlayerEventHub& hub) {
  hub.DamageRecord.Listen(this, [this](const fps::DamageInfo& damage) { OnDamage(damage); });
  hub.ForceImpact.Listen(this, [this](glm::vec3 push) {
    lastPush_ = push;
    lastPushAt_ = time().unscaledTimeAsDouble;
  });
}

void CombatFeedback::Start() {
  if (auto* shooter = GetComponent<fps::Shooter>()) {
    Ref<CombatFeedback> self(this);
    shooter->onHit = [self](const fps::RayHit& hit) {
      if (self) self->OnHit(hit);
    };
  }
  // Lit and fogged like the surface under it, so a mark far off fades with its wall.
  auto markMaterial = std::make_shared<Material>();
  markMaterial->color = {1, 1, 1, 1};
  markMaterial->texture = "BulletHole";
  markMaterial->decal = true;
  for (int i = 0; i < maxMarks; ++i) {
    GameObject& mark = engine().CreateObject("ImpactMark");
    mark.transform().set_localScale({markSize, markSize, 1});
    mark.AddComponent<MeshRenderer>([&](MeshRenderer& r) {
      r.mesh = PrimitiveMesh::Quad;
      r.SetSharedMaterial(markMaterial);
    });
    mark.SetActive(false);
    marks_.push_back(Ref<GameObject>(&mark));
  }
  surfaces_.assign(marks_.size(), Surface{});
  GameObject& sparks = engine().CreateObject("ImpactSparks");
  auto sparkMaterial = std::make_shared<Material>();
  sparkMaterial->color = {1.0f, 0.8f, 0.35f, 1};
  sparkMaterial->unlit = true;
  sparks_ = Ref<ParticleSystem>(sparks.AddComponent<ParticleSystem>([&](ParticleSystem& p) {
    p.playOnAwake = false;
    p.looping = false;
    p.emissionRate = 0;
    p.startLifetime = {0.12f, 0.3f};
    p.startSpeed = {2.0f, 5.0f};
    p.startSize = {0.02f, 0.04f};
    p.startColor = {1.0f, 0.85f, 0.4f, 1};
    p.endColor = glm::vec4(1.0f, 0.3f, 0.05f, 0);
    p.gravityModifier = 0.6f;
    p.shapeAngle = 40;
    p.maxParticles = 200;
    p.material = sparkMaterial;
  }));
}

namespace {

// The room a mark has round `point` on a drawn flat face of `object` (or its children) that holds
// it and faces along `normal`: the distance to the face's nearest edge, world units; below 0
// when no drawn face holds the point.
float MarkRoomAt(const GameObject& object, const glm::vec3& point, const glm::vec3& normal) {
  // Within this of the drawn face, and this close to its direction, a hit lies on it.
  constexpr float kOnFace = 0.02f;      // world units
  constexpr float kFacing = 0.95f;      // cosine
  float best = -1;
  for (const MeshRenderer* renderer : object.GetComponentsInChildren<MeshRenderer>()) {
    if (!renderer->enabled() || renderer->drawnMaterial().decal) continue;
    const glm::mat4 world = renderer->transform().localToWorldMatrix();
    const glm::vec3 local = glm::vec3(glm::inverse(world) * glm::vec4(point, 1.0f));
    const glm::vec3 axis[3] = {glm::vec3(world[0]), glm::vec3(world[1]), glm::vec3(world[2])};
    const glm::vec3 scale{glm::length(axis[0]), glm::length(axis[1]), glm::length(axis[2])};
    if (scale.x < 1e-6f || scale.y < 1e-6f || scale.z < 1e-6f) continue;
    // A flat face across axes u and v (half-sizes hu, hv) at `offset` along axis k, facing `side`.
    auto face = [&](int k, float offset, float side, int u, float hu, int v, float hv) {
      if (glm::dot(axis[k] / scale[k] * side, normal) < kFacing) return;
      if (std::abs(local[k] - offset) * scale[k] > kOnFace) return;
      const float room = std::min((hu - std::abs(local[u])) * scale[u], (hv - std::abs(local[v])) * scale[v]);
      best = std::max(best, room);
    };
    switch (renderer->mesh) {
      case PrimitiveMesh::Box:
        for (int k = 0; k < 3; ++k) {
          for (float side : {-1.0f, 1.0f}) face(k, 0.5f * side, side, (k + 1) % 3, 0.5f, (k + 2) % 3, 0.5f);
        }
        break;
      case PrimitiveMesh::Plane: face(1, 0, 1, 0, 5, 2, 5); break;
      case PrimitiveMesh::Quad: face(2, 0, -1, 0, 0.5f, 1, 0.5f); break;
      default: break;  // round shapes: their colliders are boxes or capsules that only wrap them
    }
  }
  return best;
}

}  // namespace

void CombatFeedback::PlaceMark(GameObject& surface, const glm::vec3& point, const glm::vec3& normal) {
  if (sparks_) {
    sparks_->transform().set_position(point + normal * 0.02f);
    sparks_->transform().set_rotation(math::LookRotation(normal, std::abs(normal.y) > 0.9f ? math::kForward : math::kUp));
    sparks_->Emit(sparkCount);
  }
  // The graphics preset caps the marks alive; the slots past the cap stay off.
  const int used = std::min(static_cast<int>(marks_.size()), CurrentGraphicsPreset(engine()).impactMarks);
  if (used <= 0) return;
  for (std::size_t i = static_cast<std::size_t>(used); i < marks_.size(); ++i) {
    if (marks_[i]) marks_[i]->SetActive(false);
  }
  // A mark goes only on a face that is drawn where the shot landed (not on an invisible
  // blocker, nor beside a barrel whose collider is the box round it), and no wider than the
  // face leaves room for, so it never hangs over an edge into the air.
  const float size = std::min(markSize, 2.0f * MarkRoomAt(surface, point, normal));
  if (size < 0.4f * markSize) return;
  if (next_ >= used) next_ = 0;
  Ref<GameObject>& slot = marks_[static_cast<std::size_t>(next_)];
  surfaces_[static_cast<std::size_t>(next_)] = {Ref<GameObject>(&surface), surface.transform().position(),
                                                surface.transform().rotation()};
  next_ = (next_ + 1) % used;
  if (!slot) return;
  // Each mark turned its own way about the normal, so a cluster does not repeat one picture.
  const float roll = std::fmod(static_cast<float>(placed_) * 137.5f, 360.0f);
  slot->transform().set_position(point + normal * kMarkLift);
  slot->transform().set_rotation(math::LookRotation(-normal, std::abs(normal.y) > 0.9f ? math::kForward : math::kUp) *
                                 math::AngleAxis(roll, math::kForward));
  slot->transform().set_localScale({size, size, 1});
  slot->SetActive(true);
  ++placed_;
}

void CombatFeedback::LateUpdate() {
  for (std::size_t i = 0; i < marks_.size(); ++i) {
    GameObject* mark = marks_[i].get();
    if (!mark || !mark->activeSelf()) continue;
    Surface& under = surfaces_[i];
    // Gone or switched off (a used mission object, a level's group put away): so is the mark.
    if (!under.object || !under.object->activeInHierarchy()) {
      mark->SetActive(false);
      continue;
    }
    const glm::vec3 position = under.object->transform().position();
    const glm::quat rotation = under.object->transform().rotation();
    if (position == under.position && rotation == under.rotation) continue;
    // Moved (a door, a lift): the mark keeps its place on the surface.
    const glm::quat turn = rotation * glm::inverse(under.rotation);
    Transform& t = mark->transform();
    t.set_position(position + turn * (t.position() - under.position));
    t.set_rotation(turn * t.rotation());
    under.position = position;
    under.rotation = rotation;
  }
}

void CombatFeedback::OnHit(const fps::RayHit& hit) {
  if (!hit.collider) return;
  GameObject& object = hit.collider->gameObject();
  if (hit.collider->layer() == game::layer::kEnemy) {
    headshot_ = IsHead(object);
    markerUntil_ = time().unscaledTimeAsDouble + markerSeconds;
    return;
  }
  if (hit.collider->layer() == game::layer::kDeadEnemy) return;
  PlaceMark(object, hit.point, hit.normal);
}

void CombatFeedback::OnDamage(const fps::DamageInfo& damage) {
  fps::PlayerEventHub* player = hub();
  const Transform* source = damage.Source ? damage.Source.get() : damage.OriginalSource.get();
  glm::vec3 toward{0.0f};
  if (player && source) toward = source->position() - player->Position.Get();
  toward.y = 0;
  // A blow that names the player itself as its source: the push that came with it points away
  // from the attacker.
  if (glm::dot(toward, toward) < 1e-6f && time().unscaledTimeAsDouble - lastPushAt_ < 0.1) {
    toward = -glm::vec3(lastPush_.x, 0, lastPush_.z);
  }
  if (!player) {
    side_ = HitSide::Ahead;
  } else {
    if (glm::dot(toward, toward) < 1e-6f) {
      side_ = HitSide::Ahead;
    } else {
      // The angle of the source from the view's heading, clockwise, in (-180, 180].
      const float heading = player->Rotation.Get().y;
      float angle = glm::degrees(std::atan2(toward.x, toward.z)) - heading;
      angle = std::remainder(angle, 360.0f);
      if (std::abs(angle) <= 45.0f) {
        side_ = HitSide::Ahead;
      } else if (std::abs(angle) >= 135.0f) {
        side_ = HitSide::Behind;
      } else {
        side_ = angle > 0 ? HitSide::Right : HitSide::Left;
      }
    }
  }
  flashUntil_ = time().unscaledTimeAsDouble + flashSeconds;
}

bool CombatFeedback::markerShowing() const { return time().unscaledTimeAsDouble < markerUntil_; }

HitSide CombatFeedback::flashSide() const {
  return time().unscaledTimeAsDouble < flashUntil_ ? side_ : HitSide::None;
}

float CombatFeedback::vignetteStrength() const {
  const fps::PlayerEventHub* player = hub();
  if (!player || player->Dead.Active()) return 0;
  const float max = player->MaxHealth.Get();
  if (max <= 0) return 0;
  const float fraction = player->Health.Get() / max;
  if (fraction >= lowHealthFraction) return 0;
  return std::clamp(1.0f - fraction / lowHealthFraction, 0.0f, 1.0f) * 0.6f + 0.25f;
}

int CombatFeedback::marksAlive() const {
  return static_cast<int>(std::count_if(marks_.begin(), marks_.end(), [](const Ref<GameObject>& m) { return m && m->activeSelf(); }));
}

void CombatFeedback::OnGUI() {
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  const double now = time().unscaledTimeAsDouble;
  constexpr auto kUnder = ui::OverlayLayer::UnderCanvases;

  // The vignette and the damage flash lie over the view but under the HUD, which stays readable.
  if (const float strength = vignetteStrength(); strength > 0) {
    const float pulse = 0.85f + 0.15f * std::sin(static_cast<float>(now) * 5.0f);
    ui::Overlay::DrawTexture({0, 0, w, h}, "fx_vignette", {0.5f, 0.0f, 0.0f, strength * pulse}, kUnder);
  }

  if (const HitSide side = flashSide(); side != HitSide::None) {
    const float left = static_cast<float>((flashUntil_ - now) / flashSeconds);
    const glm::vec4 red{0.85f, 0.04f, 0.04f, 0.85f * left};
    const float across = std::min(w, h) * 0.35f;
    // Each glow is drawn from the screen's edge inward, without its clear innermost sixteenth:
    // those pixels would blend nothing, and the wrapped texture sampled at the very inner edge
    // would show the bright outer row there as a thin line.
    constexpr float kGlow = 15.0f / 16.0f;
    using ui::FillMethod;
    using ui::FillOrigin;
    switch (side) {
      case HitSide::Left:
        ui::Overlay::DrawTexturePart({0, h * 0.1f, across, h * 0.8f}, "fx_edge_left", FillMethod::Horizontal,
                                     FillOrigin::Left, kGlow, red, kUnder);
        break;
      case HitSide::Right:
        ui::Overlay::DrawTexturePart({w - across, h * 0.1f, across, h * 0.8f}, "fx_edge_right", FillMethod::Horizontal,
                                     FillOrigin::Right, kGlow, red, kUnder);
        break;
      case HitSide::Ahead:
        ui::Overlay::DrawTexturePart({w * 0.15f, 0, w * 0.7f, across}, "fx_edge_top", FillMethod::Vertical,
                                     FillOrigin::Top, kGlow, red, kUnder);
        break;
      case HitSide::Behind:
        ui::Overlay::DrawTexturePart({w * 0.15f, h - across, w * 0.7f, across}, "fx_edge_bottom", FillMethod::Vertical,
                                     FillOrigin::Bottom, kGlow, red, kUnder);
        break;
      case HitSide::None: break;
    }
  }

  // The hit marker, over everything: diagonal ticks round the crosshair, which shows between
  // them; larger and red for the head.
  if (markerShowing()) {
    const float size = headshot_ ? 80.0f : 56.0f;
    const glm::vec4 color = headshot_ ? glm::vec4(1.0f, 0.12f, 0.08f, 1) : glm::vec4(1.0f, 1.0f, 1.0f, 0.95f);
    ui::Overlay::DrawTexture({(w - size) / 2, (h - size) / 2, size, size}, "hud_hitmarker", color);
  }
}

SR_COMPONENT(CombatFeedback, fps::PlayerComponent) {
  type.Message("Damage", &CombatFeedback::OnDamage);
  type.Field("maxMarks", &CombatFeedback::maxMarks);
  type.Field("markSize", &CombatFeedback::markSize);
  type.Field("sparkCount", &CombatFeedback::sparkCount);
  type.Field("markerSeconds", &CombatFeedback::markerSeconds);
  type.Field("flashSeconds", &CombatFeedback::flashSeconds);
  type.Field("lowHealthFraction", &CombatFeedback::lowHealthFraction);
}

}  // namespace sr::player
