/*
 * Draws each frame in OpenGL: per camera the opaque meshes, decals, sky, blended meshes and
 * particles, then the UI on top. Create compiles the first programs and uploads the meshes; Render
 * then runs per frame, drawing into a smaller target first when the render scale asks for it. For
 * each camera, light and fog values are gathered, visible meshes are sorted and planned into
 * instanced batches, and each batch picks a lit program and sends it what it lacks. currentLit_
 * remembers the bound lit program, so it must be cleared once another program is bound. A finished
 * frame waits for PresentPending or the next Render.
 */
#include "platform/desktop/gl_renderer.h"

#include "platform/engine/log.h"
#include "platform/ui/ui_system.h"

#include <fmt/format.h>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <vector>

namespace sr {
namespace {

// Shared by the lit and particle programs: Environment::FogVisibility on the GPU.
constexpr const char* kFogFunction = R"(
uniform int uFogMode;     // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFog;        // start, end, density
uniform vec3 uFogColor;
float FogVisibility(float d) {
  if (uFogMode == 0) return 1.0;
  if (uFogMode == 1) {
    if (uFog.y <= uFog.x) return d < uFog.x ? 1.0 : 0.0;
    return clamp((uFog.y - d) / (uFog.y - uFog.x), 0.0, 1.0);
  }
  if (uFogMode == 2) return clamp(exp(-uFog.z * d), 0.0, 1.0);
  float x = uFog.z * d;
  return clamp(exp(-x * x), 0.0, 1.0);
}
)";

// Ambient and directional light and fog are worked out per vertex (primitive faces are flat or
// finely divided, so this loses nothing visible); point and spot lights, which fall off within
// a face, per pixel. Software GL pays for every pixel's instructions, so the program is built
// once for each number of local lights (LOCAL_LIGHTS, defined in front): its loop unrolls with
// fixed indices, and meshes no local light reaches carry neither normals nor world positions
// to their pixels. Unlit meshes take the same program with their light and fog set to none.
// Untextured materials take a variant without the texture (TEXTURED 0): sampling is the
// dearest step of a pixel in software GL, and white times the colour is the colour.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;         // per instance: columns at 3..6
layout(location = 7) in mat3 aNormalMatrix;  // per instance: columns at 7..9
uniform mat4 uViewProjection;
uniform vec2 uTiling;
uniform vec3 uCameraPosition;
uniform vec3 uAmbient;
uniform int uUnlit;
uniform int uDirectionalCount;
uniform vec3 uDirectionalDirection[2];  // the way the light travels
uniform vec3 uDirectionalColor[2];      // colour × intensity
#if LOCAL_LIGHTS > 0
out vec3 vWorld;
out vec3 vNormal;
#endif
#if TEXTURED
out vec2 vUv;
#endif
out vec3 vLight;
out float vFog;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vec3 n = normalize(aNormalMatrix * aNormal);
#if LOCAL_LIGHTS > 0
  vWorld = world.xyz;
  vNormal = n;
#endif
#if TEXTURED
  vUv = aUv * uTiling;
#endif
  // Surfaces facing up catch more of the sky: faces of a box read apart even in shade.
  vec3 light = uAmbient * (0.75 + 0.25 * n.y);
  for (int i = 0; i < 2; ++i) {
    if (i < uDirectionalCount) light += uDirectionalColor[i] * max(dot(n, -uDirectionalDirection[i]), 0.0);
  }
  vLight = uUnlit != 0 ? vec3(1.0) : light;
  vFog = uUnlit != 0 ? 1.0 : FogVisibility(length(uCameraPosition - world.xyz));
  gl_Position = uViewProjection * world;
}
)";

// Local light fades by (1 - d²/range²)², which reaches zero exactly at the range, so LightMask can
// leave out lights beyond it without a visible edge. At half the range x is 0.75 and the factor
// 0.5625. A spot brightens from its outer cosine to a point 30% of the way to 1: for a 60 degree
// spot, from 0.866 to about 0.906.
constexpr const char* kLitFragment = R"(
#if LOCAL_LIGHTS > 0
in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uLocalPosition[LOCAL_LIGHTS];   // xyz, range
uniform vec3 uLocalColor[LOCAL_LIGHTS];      // colour × intensity
uniform vec4 uLocalDirection[LOCAL_LIGHTS];  // xyz the way a spot shines, w cos(half angle); w -2 for a point light
#endif
in vec3 vLight;
in float vFog;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uFogColor;
out vec4 fragColor;
#if TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
void main() {
#if TEXTURED
  vec4 base = texture(uTexture, vUv) * uColor;
#else
  vec4 base = uColor;
#endif
  vec3 light = vLight;
#if LOCAL_LIGHTS > 0
  vec3 n = normalize(vNormal);
  for (int i = 0; i < LOCAL_LIGHTS; ++i) {
    vec3 d = uLocalPosition[i].xyz - vWorld;
    float range = uLocalPosition[i].w;
    float dl2 = dot(d, d);
    float x = clamp(1.0 - dl2 / (range * range), 0.0, 1.0);
    vec3 l = d * inversesqrt(max(dl2, 1e-8));
    // A point light's cone takes in every direction: the step is 1 throughout.
    float outer = uLocalDirection[i].w;
    float cone = smoothstep(outer, mix(outer, 1.0, 0.3), dot(-l, uLocalDirection[i].xyz));
    light += uLocalColor[i] * (max(dot(n, l), 0.0) * x * x * cone);
  }
#endif
  vec3 color = base.rgb * light + uEmission;
  fragColor = vec4(mix(uFogColor, color, vFog), base.a);
}
)";

// The sky is drawn after the opaque meshes, at the far plane, so only the pixels they left
// uncovered are shaded. The view direction is linear across the screen: found per vertex.
constexpr const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
out vec3 vDirection;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
  vDirection = far.xyz / far.w - uCameraPosition;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Below the horizon the ground colour is reached in full at d.y = -0.125, because of the factor 8.
// Above it the square root hurries the blend: at d.y = 0.25 the colour is already halfway to the
// sky's. A sky without a gradient is uSky everywhere.
constexpr const char* kSkyFragment = R"(
in vec3 vDirection;
uniform int uGradient;
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
  vec3 d = normalize(vDirection);
  vec3 c = uSky;
  if (uGradient != 0) {
    c = d.y < 0.0 ? mix(uHorizon, uGround, clamp(-d.y * 8.0, 0.0, 1.0)) : mix(uHorizon, uSky, sqrt(d.y));
  }
  fragColor = vec4(c, 1.0);
}
)";

// Corners run from -0.5 to 0.5, so aCentreSize.w is the full edge length of the square, and adding
// 0.5 to a corner gives texture coordinates from 0 to 1.
constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vec3 world = aCentreSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aCentreSize.w;
  vWorld = world;
  vUv = aCorner + 0.5;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// uFogColor and FogVisibility are not declared in this source: kFogFunction has to be put in front
// of it, as Init does. Fog is worked out per pixel and changes the colour but not the alpha.
constexpr const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform vec4 uColor;
uniform int uTextured;
uniform int uUnlit;
uniform sampler2D uTexture;
uniform vec3 uCameraPosition;
out vec4 fragColor;
void main() {
  vec4 c = uColor * vColor;
  if (uTextured != 0) {
    c *= texture(uTexture, vUv);
  } else {
    // Without a texture a particle is a soft round puff.
    c.a *= smoothstep(0.5, 0.2, length(vUv - 0.5));
  }
  if (uUnlit == 0) c.rgb = mix(uFogColor, c.rgb, FogVisibility(length(uCameraPosition - vWorld)));
  fragColor = c;
}
)";

// Interleaved layout of the mesh vertex buffers. The three fields feed attributes 0, 1 and 2 of
// kLitVertex through the offsets given in Init, so a change here needs the same change there.
struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};


// The numbers are those FogVisibility branches on in kFogFunction; the two have to change
// together. Fog switched off, or a mode not listed, gives 0, which is full visibility.
int FogModeIndex(const Environment& environment) {
  if (!environment.fog) return 0;
  switch (environment.fogMode) {
    case FogMode::Linear: return 1;
    case FogMode::Exponential: return 2;
    case FogMode::ExponentialSquared: return 3;
  }
  return 0;
}

// The number of local lights of the program that shades `count` of them.
int LightsShaded(int count) {
  // Rounds up to the next program size: 1 light takes the program for 2, 3 lights the one for 4,
  // and 5 to 8 lights the one for 8. UseLit fills the spare slots with black lights.
  if (count <= 0) return 0;
  if (count <= 2) return 2;
  return count <= 4 ? 4 : 8;
}
static_assert(GlRenderer::kMaxLocalLights == 8, "LightsShaded's steps end at the most local lights");

// The order is what the shader reads as uFog.x, y and z. The floor at zero makes a negative
// density mean no fog in both exponential modes; the squared one would otherwise treat -0.1 just
// like 0.1.
glm::vec3 FogParameters(const Environment& environment) {
  return {environment.fogStartDistance, environment.fogEndDistance, std::max(environment.fogDensity, 0.0f)};
}

// The defines must stand before the body, since its #if lines test them. For the vertex stage the
// body passed in is the fog function, and the caller appends kLitVertex after it.
std::string LitSource(int localLights, bool textured, const char* body) {
  return fmt::format("#define LOCAL_LIGHTS {}\n#define TEXTURED {}\n", localLights, textured ? 1 : 0) + body;
}

}  // namespace

// Returns null with the reason in `error` when Init fails; the half-built renderer is then
// destroyed, so the destructor has to cope with an Init that stopped early. A GL context must be
// current from here until the renderer is destroyed.
std::unique_ptr<GlRenderer> GlRenderer::Create(const GlRendererOptions& options, std::string& error) {
  std::unique_ptr<GlRenderer> renderer(new GlRenderer);
  if (!renderer->Init(options, error)) return nullptr;
  return renderer;
}

bool GlRenderer::Init(const GlRendererOptions& options, std::string& error) {
  // The lit programs with local lights are built when a mesh first needs them; the textured
  // one without them is built now, so a driver that refuses the shaders is found at start.
  if (!BuildLit(0, true)) {
    // BuildLit writes the driver's message to the log, so the caller gets just this summary.
    error = "the lit program does not build";
    return false;
  }
  if (!sky_.Build(kSkyVertex, kSkyFragment, error)) return false;
  // The locations are filled in by position, so this order has to follow the field order of the
  // struct. The same goes for the particle uniforms and for the lit ones in BuildLit.
  skyUniforms_ = {sky_.Uniform("uInverseViewProjection"), sky_.Uniform("uCameraPosition"), sky_.Uniform("uGradient"),
                  sky_.Uniform("uSky"), sky_.Uniform("uHorizon"), sky_.Uniform("uGround")};
  if (!particles_.Build(kParticleVertex, std::string(kFogFunction) + kParticleFragment, error)) return false;
  particleUniforms_ = {particles_.Uniform("uViewProjection"), particles_.Uniform("uRight"), particles_.Uniform("uUp"),
                       particles_.Uniform("uCameraPosition"), particles_.Uniform("uColor"), particles_.Uniform("uTextured"),
                       particles_.Uniform("uUnlit"), particles_.Uniform("uFogMode"), particles_.Uniform("uFog"),
                       particles_.Uniform("uFogColor")};
  // glUniform acts on the program in use, so the program is bound before its sampler is pointed at
  // texture unit 0. The setting stays with the program and is not repeated when drawing.
  particles_.Use();
  glUniform1i(particles_.Uniform("uTexture"), 0);

  auto upload = [](const MeshData& data, MeshBuffers& mesh) {
    // The number of positions decides the vertex count, so normals and uvs must be at least as
    // long as positions.
    std::vector<MeshVertex> vertices(data.positions.size());
    for (std::size_t v = 0; v < vertices.size(); ++v) vertices[v] = {data.positions[v], data.normals[v], data.uvs[v]};
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vertices);
    glGenBuffers(1, &mesh.indices);
    // The vertex array is bound first because it records the element buffer binding and the
    // attribute set-up that follow. DrawBatch later needs to bind just this one object to get them
    // back.
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // Each draw's matrices come per instance; where they start is set at each draw.
    for (GLuint column = 3; column < 10; ++column) {
      // A matrix attribute takes one location per column: 3 to 6 for the model matrix, 7 to 9 for
      // the normal matrix. The divisor of 1 moves them on once per instance instead of once per
      // vertex.
      glEnableVertexAttribArray(column);
      glVertexAttribDivisor(column, 1);
    }
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());
  };
  for (int i = 0; i < kPrimitiveMeshCount; ++i) {
    const auto kind = static_cast<PrimitiveMesh>(i);
    // Round shapes get a mesh for each detail level, the others level 0 alone. Their remaining
    // slots stay unfilled, which is why the destructor checks for a vertex array before deleting.
    for (int detail = 0; detail < (IsRound(kind) ? kRoundDetailLevels : 1); ++detail) {
      upload(PrimitiveMeshData(kind, detail), meshes_[i][detail]);
    }
  }

  // The sky takes its vertices from gl_VertexID and has no attributes, yet a core profile context
  // refuses to draw without a vertex array bound; this empty one serves for that.
  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleCorners_);
  glGenBuffers(1, &particleInstances_);
  glGenBuffers(1, &instanceBuffer_);
  glBindVertexArray(particleVao_);
  // Two triangles, six corners, making a square of edge 1 around the origin. DrawParticles repeats
  // these six vertices for each particle.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glBindBuffer(GL_ARRAY_BUFFER, particleCorners_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, particleInstances_);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleDraw), reinterpret_cast<void*>(offsetof(ParticleDraw, position)));
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleDraw), reinterpret_cast<void*>(offsetof(ParticleDraw, color)));
  glVertexAttribDivisor(2, 1);
  glBindVertexArray(0);
  static_assert(offsetof(ParticleDraw, size) == offsetof(ParticleDraw, position) + sizeof(glm::vec3),
                "particle centre and size are read as one vec4");

  // The UI renderer is built from the texture cache and the text renderer, so both have to exist
  // before it.
  textures_ = std::make_unique<TextureCache>(options.textureFolder);
  text_ = std::make_unique<TextRenderer>(options.fontFolder);
  uiRenderer_ = std::make_unique<UiRenderer>(*textures_, *text_);
  if (!uiRenderer_->Init(error)) return false;
  return true;
}

GlRenderer::LitProgram* GlRenderer::BuildLit(int localLights, bool textured) {
  // Two slots per light count, the textured variant in the odd one: no lights with a texture is
  // slot 1, eight lights with a texture slot 17. The light count itself is used, not its step, so
  // some slots stay empty.
  const std::size_t index = static_cast<std::size_t>(localLights) * 2 + (textured ? 1 : 0);
  if (lit_[index]) return lit_[index].get();
  // A failed build is remembered, so the driver is not asked to compile the same source again at
  // each draw and the log gets the error once.
  if (litFailed_[index]) return nullptr;
  auto lit = std::make_unique<LitProgram>();
  std::string error;
  // The fog function goes into the vertex stage alone, as fog reaches the pixels already worked
  // out, in vFog.
  if (!lit->program.Build(LitSource(localLights, textured, kFogFunction) + kLitVertex,
                          LitSource(localLights, textured, kLitFragment), error)) {
    log::Error("The lit program for {} local lights{} does not build: {}", localLights, textured ? "" : " untextured",
               error);
    litFailed_[index] = true;
    return nullptr;
  }
  const GlProgram& p = lit->program;
  // A variant lacks some of these uniforms, such as the local light arrays when LOCAL_LIGHTS is 0.
  // Their location is then -1, and GL ignores values sent there, so callers need not ask which
  // variant they have.
  lit->uniforms = {p.Uniform("uViewProjection"), p.Uniform("uTiling"),
                   p.Uniform("uColor"), p.Uniform("uEmission"), p.Uniform("uUnlit"), p.Uniform("uAmbient"),
                   p.Uniform("uCameraPosition"), p.Uniform("uDirectionalCount"), p.Uniform("uDirectionalDirection"),
                   p.Uniform("uDirectionalColor"), p.Uniform("uLocalPosition"), p.Uniform("uLocalColor"),
                   p.Uniform("uLocalDirection"), p.Uniform("uFogMode"), p.Uniform("uFog"), p.Uniform("uFogColor")};
  p.Use();
  glUniform1i(p.Uniform("uTexture"), 0);
  // The new program was just bound behind UseLit's back. Clearing this makes UseLit bind what it
  // needs, rather than trust a pointer to the program used before.
  currentLit_ = nullptr;
  lit_[index] = std::move(lit);
  return lit_[index].get();
}

GlRenderer::~GlRenderer() {
  for (auto& levels : meshes_) {
    for (MeshBuffers& mesh : levels) {
      if (!mesh.vao) continue;
      glDeleteBuffers(1, &mesh.vertices);
      glDeleteBuffers(1, &mesh.indices);
      glDeleteVertexArrays(1, &mesh.vao);
    }
  }
  if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
  if (sceneColor_) glDeleteRenderbuffers(1, &sceneColor_);
  if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteBuffers(1, &particleCorners_);
  glDeleteBuffers(1, &particleInstances_);
  glDeleteBuffers(1, &instanceBuffer_);
}

// Shows the frame the last Render left waiting, and does nothing if there is none. Render calls it
// before its first clear, as drawing would otherwise overwrite a picture not yet shown. The flag
// drops before the callback, so a nested call does not present twice.
void GlRenderer::PresentPending() {
  if (!pending_) return;
  pending_ = false;
  present_();
}

// Makes the reduced-size target, or keeps the present one when the size is unchanged. A new size
// gives the same renderbuffers new storage. After any rebuild framebuffer 0 is bound, so the
// caller has to bind the target itself, and on failure can go on drawing to the screen.
bool GlRenderer::SceneTarget(glm::ivec2 size) {
  if (sceneFbo_ && sceneSize_ == size) return true;
  if (!sceneFbo_) {
    glGenFramebuffers(1, &sceneFbo_);
    glGenRenderbuffers(1, &sceneColor_);
    glGenRenderbuffers(1, &sceneDepth_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // A zero size after a failure matches no real request, so the next call tries again instead of
  // taking the broken target for a ready one.
  sceneSize_ = complete ? size : glm::ivec2(0);
  return complete;
}

void GlRenderer::Render(const RenderFrame& frame) {
  PresentPending();
  drawCalls_ = 0;
  const glm::ivec2 screen = frame.screenSize;
  // Below scale 1 the cameras draw into a smaller target that is then stretched over the
  // screen; the UI is drawn afterwards at the screen's own resolution. A driver that cannot
  // make the target draws at full size.
  const float scale = std::clamp(frame.renderScale, 0.25f, 1.0f);
  glm::ivec2 target = screen;
  if (scale < 0.999f) {
    // A 1920 by 1080 screen at scale 0.5 gives a target of 960 by 540. The lower bound of 1 keeps
    // a very narrow screen from rounding to an empty side.
    target = glm::max(glm::ivec2(glm::round(glm::vec2(screen) * scale)), glm::ivec2(1));
    if (SceneTarget(target)) {
      glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    } else {
      target = screen;
    }
  }
  glViewport(0, 0, target.x, target.y);
  // glClear obeys the scissor box and the depth mask, and earlier drawing may have left either
  // set. Without these two lines parts of the last frame could survive the clear.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (const CameraView& camera : frame.cameras) {
    if (target == screen) {
      DrawCamera(frame, camera);
      continue;
    }
    CameraView scaled = camera;
    const glm::vec2 k = glm::vec2(target) / glm::vec2(screen);
    // Both corners are scaled and rounded, and the size is taken from their difference, so cameras
    // that share an edge still share it. On a screen 101 wide with a target of 51, cameras
    // spanning 0 to 50 and 50 to 101 become 0 to 25 and 25 to 51, without a gap.
    const glm::ivec2 low = glm::ivec2(glm::round(glm::vec2(camera.pixelRect.x, camera.pixelRect.y) * k));
    const glm::ivec2 high = glm::ivec2(glm::round(glm::vec2(camera.pixelRect.x + camera.pixelRect.z,
                                                            camera.pixelRect.y + camera.pixelRect.w) * k));
    scaled.pixelRect = glm::ivec4(low, high - low);
    DrawCamera(frame, scaled);
  }
  // The last camera's scissor box would also cut off the blit and the UI.
  glDisable(GL_SCISSOR_TEST);
  if (target != screen) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, target.x, target.y, 0, 0, screen.x, screen.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The blit ignores the viewport, but the UI does not: it has to go back from the target's size
    // to the screen's.
    glViewport(0, 0, screen.x, screen.y);
  }
  if (ui_) {
    // Later lists cover earlier ones, so this order is what puts the overlay on top.
    uiRenderer_->Draw(ui_->underlay(), screen);
    uiRenderer_->Draw(ui_->drawList(), screen);
    uiRenderer_->Draw(ui_->overlay(), screen);
  }
  text_->EndFrame();
  if (present_) {
    // The flush hands the commands to the driver now, while presenting is put off until
    // PresentPending. Work on the CPU in between can overlap the drawing. Without a present
    // callback nothing is marked as waiting.
    glFlush();
    pending_ = true;
  }
}

void GlRenderer::DrawCamera(const RenderFrame& frame, const CameraView& camera) {
  const glm::ivec4& r = camera.pixelRect;
  // An empty rectangle has nothing to show, and GL raises an error for a negative width or height.
  if (r.z <= 0 || r.w <= 0) return;
  glViewport(r.x, r.y, r.z, r.w);
  // The viewport does not limit glClear; the scissor box does. Without it, a camera covering part
  // of the screen would clear the pictures of the others too.
  glScissor(r.x, r.y, r.z, r.w);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  const bool sky = camera.clearFlags == CameraClearFlags::Skybox;
  switch (camera.clearFlags) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::DepthOnly:
      // Colour is left alone in both cases: DrawSky later paints what the opaque meshes left open,
      // and a depth-only camera draws over the picture already there.
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::SolidColor:
      glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }

  glEnable(GL_DEPTH_TEST);
  // Less-or-equal rather than less, since the sky lies at depth 1.0, the very value the buffer is
  // cleared to.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  currentLit_ = nullptr;  // the UI's program may be the one in use
  SetSceneUniforms(frame, camera);
  // PlanBatches reads this to choose detail levels. It points at the caller's camera, so it is
  // reset before returning.
  camera_ = &camera;

  // Opaque meshes near to far, so hidden pixels fail the depth test before they are shaded.
  opaque_.clear();
  decals_.clear();
  blended_.clear();
  for (std::uint32_t index : camera.visibleMeshes) {
    const MeshDraw& draw = frame.meshes[index];
    // The squared distance sorts in the same order as the distance and saves a square root per
    // mesh.
    const glm::vec3 offset = draw.bounds.center - camera.position;
    // The decal flag is tested first, so a decal whose material is also blended is drawn with the
    // decals.
    const Material& material = *draw.material;
    (material.decal ? decals_ : material.blended() ? blended_ : opaque_).push_back({glm::dot(offset, offset), index});
  }
  // Blended meshes go far to near, because each is mixed with what lies behind it. Decals are not
  // sorted: they keep the order of visibleMeshes, and where two overlap the later one is on top.
  std::sort(opaque_.begin(), opaque_.end(), [](const Sorted& a, const Sorted& b) { return a.distance < b.distance; });
  std::sort(blended_.begin(), blended_.end(), [](const Sorted& a, const Sorted& b) { return a.distance > b.distance; });
  PlanBatches(frame);
  // One cursor runs through batches_ for the three passes. It relies on PlanBatches placing them
  // in pass order: opaque, decals, blended.
  std::size_t next = 0;
  for (; next < batches_.size() && batches_[next].pass == 0; ++next) DrawBatch(frame, batches_[next]);
  if (!decals_.empty()) {
    // On the surfaces just drawn: blended, tested against their depth but not written, and
    // offset toward the camera by the surface's own depth slope plus a few steps of the depth
    // buffer, which a fixed lift along the normal cannot do at every distance.
    glEnable(GL_BLEND);
    // Colour is mixed by the decal's alpha, while the zero and one factors leave the alpha already
    // in the target as it was.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    for (; next < batches_.size() && batches_[next].pass == 1; ++next) DrawBatch(frame, batches_[next]);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  // The sky comes before the blended meshes because those write no depth: drawn after them, it
  // would pass the depth test behind them and paint them over.
  if (sky) DrawSky(frame, camera);
  if (!blended_.empty()) {
    // DrawSky turns culling and blending off, so the state is set again rather than assumed.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (; next < batches_.size(); ++next) DrawBatch(frame, batches_[next]);
  }
  DrawParticles(frame, camera);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // The last batch may have been a mirrored one, which leaves the winding turned around.
  glFrontFace(GL_CW);
  camera_ = nullptr;
}

// Collects the camera's values on the CPU and sends nothing to GL. The results go to
// cameraUniforms_ and locals_, and UseLit uploads them to a program when a batch first needs it.
// It must run before PlanBatches, whose light masks refer to locals_.
void GlRenderer::SetSceneUniforms(const RenderFrame& frame, const CameraView& camera) {
  const Environment& environment = frame.environment;
  CameraUniforms& u = cameraUniforms_;
  u.viewProjection = camera.projection * camera.view;
  u.position = camera.position;
  u.ambient = glm::vec3(environment.ambientColor);
  u.fogMode = FogModeIndex(environment);
  u.fog = FogParameters(environment);
  u.fogColor = glm::vec3(environment.fogColor);
  u.directionalCount = 0;
  std::vector<const LightDraw*>& local = localCandidates_;
  local.clear();
  for (const LightDraw& light : frame.lights) {
    if (light.type == LightType::Directional) {
      // Directional lights beyond the limit are dropped in the order of frame.lights, so the first
      // ones win whatever their brightness.
      if (u.directionalCount == kMaxDirectionalLights) continue;
      u.directionalDirection[u.directionalCount] = glm::normalize(light.direction);
      u.directionalColor[u.directionalCount] = light.color * std::max(light.intensity, 0.0f);
      ++u.directionalCount;
    } else if (light.range > 0.0f && light.intensity > 0.0f) {
      local.push_back(&light);
    }
  }
  // The local lights whose reach comes nearest the camera.
  auto reach = [&](const LightDraw* l) { return glm::length(l->position - camera.position) - l->range; };
  const auto most = static_cast<std::size_t>(std::clamp(frame.maxLocalLights, 0, kMaxLocalLights));
  // The measure is the distance to the edge of a light's range, negative when the camera is inside
  // it. A light 20 away with range 15 scores 5 and goes before one 8 away with range 2, which
  // scores 6. The partial sort orders just the part that is kept.
  if (local.size() > most) {
    std::partial_sort(local.begin(), local.begin() + static_cast<std::ptrdiff_t>(most), local.end(),
                      [&](const LightDraw* a, const LightDraw* b) { return reach(a) < reach(b); });
    local.resize(most);
  }
  // A light's place in this list is its bit in the masks made by LightMask, so a mask means
  // nothing once the list is rebuilt for another camera.
  locals_.clear();
  for (const LightDraw* light : local) {
    LocalLight l;
    l.position = glm::vec4(light->position, light->range);
    l.color = light->color * light->intensity;
    if (light->type == LightType::Spot) {
      // spotAngle is the full opening in degrees: 60 gives a half angle of 30 and a cosine of
      // about 0.866. The clamp keeps the half angle between 0.5 and 89.5 degrees, so the cosine
      // stays between 0 and 1.
      const float half = std::clamp(light->spotAngle, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180.0f;
      l.direction = glm::vec4(glm::normalize(light->direction), std::cos(half));
    } else {
      // With w at -2 the shader's smoothstep runs from -2 to -1.1, and the dot product with a zero
      // direction is 0, above both, so the cone factor is 1 everywhere.
      l.direction = glm::vec4(0.0f, 0.0f, 0.0f, -2.0f);
    }
    locals_.push_back(l);
  }
  // Each lit program takes these when it is first used for this camera.
  ++cameraPass_;
}

// Bit i stands for locals_[i]. An unlit material gets an empty mask, which leads UseLit to a
// program without local lights and lets unlit meshes share a batch wherever they stand.
std::uint32_t GlRenderer::LightMask(const Material& material, const Bounds& bounds) const {
  // Only the lights whose reach touches the mesh's box are shaded on it.
  std::uint32_t mask = 0;
  if (!material.unlit) {
    for (std::size_t i = 0; i < locals_.size(); ++i) {
      const glm::vec3 centre(locals_[i].position);
      // Clamping the light's centre to the box gives the box point nearest to it. For a box from
      // -1 to 1 and a light at x = 5 with range 3, that point is x = 1, the gap 4, and 16 is not
      // below 9: no bit. A light inside the box has a gap of zero.
      const glm::vec3 nearest = glm::clamp(centre, bounds.min(), bounds.max());
      const glm::vec3 gap = nearest - centre;
      if (glm::dot(gap, gap) < locals_[i].position.w * locals_[i].position.w) mask |= 1u << i;
    }
  }
  return mask;
}

// Binds a program fit for the material and lights, and sends just the camera and light values it
// does not hold yet. It relies on PlanBatches' masks for the current camera. The material's own
// values are left to DrawBatch, which writes them to the returned program.
GlRenderer::LitProgram& GlRenderer::UseLit(const Material& material, std::uint32_t mask) {
  int count = std::popcount(mask);
  // Programs come for 0, 2, 4 and 8 lights, the spare ones black: each program built costs a
  // start-up compile in software GL, and a black light costs less than a compile.
  int lights = LightsShaded(count);
  bool textured = !material.texture.empty();
  LitProgram* lit = BuildLit(lights, textured);
  // A program that does not build leaves lights out rather than the mesh; the untextured one
  // falls back on the textured (its texture white), which was built at start.
  while (!lit) {
    // Light counts are stepped down first, and the texture variant changes only once no lights are
    // left. An untextured program for 8 lights thus tries 4, 2 and 0, then the textured one
    // without lights. Init succeeded only if that one was built, so the loop ends.
    if (lights == 0) textured = true;
    lights = lights > 4 ? 4 : lights > 2 ? 2 : 0;
    // Clears the highest set bit until the count fits: mask 1011 with room for two lights becomes
    // 0011.
    for (; count > lights; --count) mask &= ~(1u << (31 - std::countl_zero(mask)));
    lit = BuildLit(lights, textured);
  }
  if (currentLit_ != lit) {
    lit->program.Use();
    currentLit_ = lit;
  }
  const LitUniforms& uniforms = lit->uniforms;
  // Uniform values stay with their program, so one upload per camera is enough however often
  // batches switch between programs. cameraPass_ goes up with each camera, which makes the stored
  // number stale.
  if (lit->cameraPass != cameraPass_) {
    const CameraUniforms& u = cameraUniforms_;
    glUniformMatrix4fv(uniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(u.viewProjection));
    glUniform3fv(uniforms.camera, 1, glm::value_ptr(u.position));
    glUniform3fv(uniforms.ambient, 1, glm::value_ptr(u.ambient));
    glUniform1i(uniforms.fogMode, u.fogMode);
    glUniform3fv(uniforms.fog, 1, glm::value_ptr(u.fog));
    glUniform3fv(uniforms.fogColor, 1, glm::value_ptr(u.fogColor));
    glUniform1i(uniforms.directionalCount, u.directionalCount);
    if (u.directionalCount > 0) {
      glUniform3fv(uniforms.directionalDirection, u.directionalCount, glm::value_ptr(u.directionalDirection[0]));
      glUniform3fv(uniforms.directionalColor, u.directionalCount, glm::value_ptr(u.directionalColor[0]));
    }
    lit->cameraPass = cameraPass_;
    // At most eight bits are ever set in a real mask, so this value matches none and forces the
    // lights to be sent again. The same bits may stand for other lights under a new camera.
    lit->localMask = ~0u;
  }
  if (lights > 0 && mask != lit->localMask) {
    lit->localMask = mask;
    glm::vec4 position[kMaxLocalLights];
    glm::vec3 color[kMaxLocalLights];
    glm::vec4 direction[kMaxLocalLights];
    for (int i = 0; i < lights; ++i) {
      // Spare slots get a black light. Its range of 1 keeps the shader's division by the squared
      // range away from zero.
      position[i] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
      color[i] = glm::vec3(0.0f);
      direction[i] = glm::vec4(0.0f, 0.0f, 0.0f, -2.0f);
    }
    int n = 0;
    // Packs the chosen lights into the front slots: mask 101 puts locals_[0] in slot 0 and
    // locals_[2] in slot 1. The mask has no more bits than `lights`, so n stays inside the arrays.
    for (std::size_t i = 0; i < locals_.size(); ++i) {
      if (!(mask & (1u << i))) continue;
      position[n] = locals_[i].position;
      color[n] = locals_[i].color;
      direction[n] = locals_[i].direction;
      ++n;
    }
    glUniform4fv(uniforms.localPosition, lights, glm::value_ptr(position[0]));
    glUniform3fv(uniforms.localColor, lights, glm::value_ptr(color[0]));
    glUniform4fv(uniforms.localDirection, lights, glm::value_ptr(direction[0]));
  }
  return *lit;
}

namespace {

// Draws of the same look: what a material sets on the program, compared by value (each
// renderer holds its own copy of its material).
bool SameLook(const Material& a, const Material& b) {
  // A batch is drawn with its first member's material, so each field DrawBatch sends has to be
  // compared here. A field left out would give the other members the wrong look.
  return a.color == b.color && a.emission == b.emission && a.tiling == b.tiling && a.unlit == b.unlit &&
         a.texture == b.texture;
}

}  // namespace

void GlRenderer::PlanBatches(const RenderFrame& frame) {
  // Opaque meshes of the same shape, look, lights and winding are drawn together, in the order
  // of the nearest of each, each run near to far: the near-to-far order that saves shading is
  // kept where it matters most, and the driver sees one draw per kind instead of one per part.
  // Decals and blended meshes are drawn one by one, in their order.
  batches_.clear();
  batchMembers_.clear();
  instances_.clear();
  auto instance = [&](std::uint32_t index) {
    const MeshDraw& draw = frame.meshes[index];
    // Normals need the inverse transpose to stay perpendicular under uneven scaling: a stretch by
    // 2 along x multiplies their x by 0.5. The vertex shader normalizes the result. A world matrix
    // that flattens an axis to zero has no inverse.
    const glm::mat3 linear(draw.world);
    instances_.push_back({draw.world, glm::inverseTranspose(linear)});
  };
  auto single = [&](const Sorted& entry, int pass) {
    const MeshDraw& draw = frame.meshes[entry.index];
    Batch batch;
    // `first` is an index into frame.meshes and names the mesh whose material stands for the
    // batch; `base`, set later, is a position in instances_. The two must not be mixed up.
    batch.first = entry.index;
    batch.pass = pass;
    batch.mask = LightMask(*draw.material, draw.bounds);
    // The pointer includes the detail level, so the same shape near and far makes two batches.
    // Without a current camera level 0, which all shapes have, is taken.
    batch.mesh = &meshes_[static_cast<int>(draw.mesh)][camera_ ? MeshDetail(draw, *camera_) : 0];
    // A negative determinant means an odd number of mirrored axes. Scaling by (-1, 1, 1) turns the
    // winding around, while (-1, -1, 1) is just a half turn and does not.
    batch.mirrored = glm::determinant(glm::mat3(draw.world)) < 0.0f;
    return batch;
  };
  for (const Sorted& entry : opaque_) {
    const Batch candidate = single(entry, 0);
    const Material& look = *frame.meshes[entry.index].material;
    std::size_t b = 0;
    // A plain search through the batches so far. As opaque_ is sorted, a batch's place is set by
    // its nearest member. The work grows with meshes times batches, so many different looks cost
    // more than many meshes.
    for (; b < batches_.size(); ++b) {
      const Batch& other = batches_[b];
      if (other.mesh == candidate.mesh && other.mask == candidate.mask && other.mirrored == candidate.mirrored &&
          SameLook(*frame.meshes[other.first].material, look)) {
        break;
      }
    }
    if (b == batches_.size()) {
      batches_.push_back(candidate);
      batchMembers_.emplace_back();
    }
    batchMembers_[b].push_back(entry.index);
  }
  // Instances are laid out after the grouping is complete, so each batch's members lie side by
  // side in the buffer. This has to come before decals and blended meshes are added, as those have
  // no entry in batchMembers_.
  for (std::size_t b = 0; b < batches_.size(); ++b) {
    batches_[b].base = static_cast<GLint>(instances_.size());
    batches_[b].count = static_cast<GLsizei>(batchMembers_[b].size());
    for (std::uint32_t index : batchMembers_[b]) instance(index);
  }
  // Joining these could break their order, on which the blending depends, so each becomes a batch
  // of one.
  for (int pass = 1; pass <= 2; ++pass) {
    for (const Sorted& entry : pass == 1 ? decals_ : blended_) {
      Batch batch = single(entry, pass);
      batch.base = static_cast<GLint>(instances_.size());
      batch.count = 1;
      batches_.push_back(batch);
      instance(entry.index);
    }
  }
  if (instances_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // One upload serves all the camera's batches. Giving the buffer new storage lets the driver keep
  // the old contents for draws still under way.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)), instances_.data(),
               GL_STREAM_DRAW);
}

void GlRenderer::DrawBatch(const RenderFrame& frame, const Batch& batch) {
  const Material& material = *frame.meshes[batch.first].material;
  // UseLit has to come before the uniforms below, because glUniform writes to whichever program is
  // bound.
  const LitUniforms& uniforms = UseLit(material, batch.mask).uniforms;
  // A mirrored object turns its triangles' winding around.
  glFrontFace(batch.mirrored ? GL_CCW : GL_CW);
  // These are sent with each batch, as the program still holds the values of the batch drawn
  // before.
  glUniform2fv(uniforms.tiling, 1, glm::value_ptr(material.tiling));
  glUniform4fv(uniforms.color, 1, glm::value_ptr(material.color));
  glUniform3fv(uniforms.emission, 1, glm::value_ptr(material.emission));
  glUniform1i(uniforms.unlit, material.unlit ? 1 : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textures_->Get(material.texture));
  // Round shapes seen small are drawn coarser: a software rasteriser pays for every triangle.
  glBindVertexArray(batch.mesh->vao);
  // An attribute pointer remembers the buffer bound at the time of the call, so the instance
  // buffer has to be bound before the pointers are set.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // GL 3.3 and ES 3.0 have no draw call that starts at a given instance, so the start is put into
  // the attribute offsets: a batch with base 3 begins three Instance sizes into the buffer.
  const std::size_t start = static_cast<std::size_t>(batch.base) * sizeof(Instance);
  for (GLuint column = 0; column < 4; ++column) {
    glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(start + offsetof(Instance, model) + column * sizeof(glm::vec4)));
  }
  for (GLuint column = 0; column < 3; ++column) {
    glVertexAttribPointer(7 + column, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(start + offsetof(Instance, normal) + column * sizeof(glm::vec3)));
  }
  glDrawElementsInstanced(GL_TRIANGLES, batch.mesh->indexCount, GL_UNSIGNED_INT, nullptr, batch.count);
  ++drawCalls_;
}

void GlRenderer::DrawSky(const RenderFrame& frame, const CameraView& camera) {
  const Environment& environment = frame.environment;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);  // the far plane, where nothing else was drawn
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  sky_.Use();
  currentLit_ = nullptr;
  // The vertex shader uses this to carry points on the far plane back to world space. Subtracting
  // the camera's position there leaves the view direction.
  const glm::mat4 inverse = glm::inverse(camera.projection * camera.view);
  glUniformMatrix4fv(skyUniforms_.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
  glUniform3fv(skyUniforms_.camera, 1, glm::value_ptr(camera.position));
  glUniform1i(skyUniforms_.gradient, environment.sky == SkyMode::Gradient ? 1 : 0);
  glUniform3fv(skyUniforms_.sky, 1, glm::value_ptr(glm::vec3(environment.skyColor)));
  glUniform3fv(skyUniforms_.horizon, 1, glm::value_ptr(glm::vec3(environment.horizonColor)));
  glUniform3fv(skyUniforms_.ground, 1, glm::value_ptr(glm::vec3(environment.groundColor)));
  glBindVertexArray(emptyVao_);
  // The three vertices are (-1, -1), (3, -1) and (-1, 3): one oversized triangle that covers the
  // whole viewport, with no seam along a diagonal.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
}

void GlRenderer::DrawParticles(const RenderFrame& frame, const CameraView& camera) {
  if (frame.particleBatches.empty()) return;
  particles_.Use();
  currentLit_ = nullptr;
  const ParticleUniforms& u = particleUniforms_;
  const glm::mat4 viewProjection = camera.projection * camera.view;
  glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  // The rows of the view matrix's rotation are the camera's axes in world space. glm indexes by
  // column first, so a row is gathered across three columns. Squares spanned by right and up face
  // the camera.
  const glm::vec3 right(camera.view[0][0], camera.view[1][0], camera.view[2][0]);
  const glm::vec3 up(camera.view[0][1], camera.view[1][1], camera.view[2][1]);
  glUniform3fv(u.right, 1, glm::value_ptr(right));
  glUniform3fv(u.up, 1, glm::value_ptr(up));
  glUniform3fv(u.camera, 1, glm::value_ptr(camera.position));
  glUniform1i(u.fogMode, FogModeIndex(frame.environment));
  glUniform3fv(u.fog, 1, glm::value_ptr(FogParameters(frame.environment)));
  glUniform3fv(u.fogColor, 1, glm::value_ptr(glm::vec3(frame.environment.fogColor)));
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Particles are hidden by nearer meshes through the depth test but write no depth, so they do
  // not cut holes in one another. They are blended in the order given, without sorting.
  glDepthMask(GL_FALSE);
  // The squares turn with the camera and have no back to hide, and the winding in force may still
  // be that of the last mesh batch.
  glDisable(GL_CULL_FACE);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleInstances_);
  // The particles of all batches are uploaded together, once per camera; batch.first and
  // batch.count pick out a range of them.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.particles.size() * sizeof(ParticleDraw)),
               frame.particles.data(), GL_STREAM_DRAW);
  for (const ParticleBatch& batch : frame.particleBatches) {
    if (!camera.cullingMask.Contains(batch.layer) || batch.count == 0) continue;
    const Material& material = *batch.material;
    glUniform4fv(u.color, 1, glm::value_ptr(material.color));
    // Zero makes the shader shape the particle by its distance from the centre instead of sampling
    // the texture.
    glUniform1i(u.textured, material.texture.empty() ? 0 : 1);
    glUniform1i(u.unlit, material.unlit ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_->Get(material.texture));
    // Instance attributes start at the batch's first particle.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleDraw),
                          reinterpret_cast<void*>(batch.first * sizeof(ParticleDraw) + offsetof(ParticleDraw, position)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleDraw),
                          reinterpret_cast<void*>(batch.first * sizeof(ParticleDraw) + offsetof(ParticleDraw, color)));
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(batch.count));
    ++drawCalls_;
  }
  glEnable(GL_CULL_FACE);
  glBindVertexArray(0);
}

// Copies from the framebuffer currently bound for reading, starting at its lower left corner, and
// returns the rows top first. `size` should not exceed that framebuffer, since pixels outside it
// are undefined.
PngImage GlRenderer::ReadPixels(glm::ivec2 size) const {
  PngImage image;
  image.width = size.x;
  image.height = size.y;
  // The cast comes first so that the whole product is computed in size_t: 30000 by 30000 pixels
  // need 3.6 billion bytes, more than an int can hold.
  image.rgba.resize(static_cast<std::size_t>(size.x) * size.y * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  // GL reads bottom row first; turned over in place, since a large picture has no room for two.
  const std::size_t stride = static_cast<std::size_t>(size.x) * 4;
  // The two rows close in on each other and stop in the middle: of five rows, 0 swaps with 4 and 1
  // with 3, while row 2 stays. An image of one row or none is left alone.
  for (int top = 0, bottom = size.y - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(image.rgba.begin() + top * stride, image.rgba.begin() + (top + 1) * stride,
                     image.rgba.begin() + bottom * stride);
  }
  // Blending can leave alpha below full in the target. Setting each fourth byte to 255 keeps the
  // saved picture from being see-through.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

// The longest side a square image can have within all the limits: with viewports up to 16384,
// renderbuffers up to 8192 and textures up to 16384, the answer is 8192. Needs a current context.
int GlRenderer::MaxImageSize() const {
  GLint viewport[2] = {0, 0};
  GLint renderbuffer = 0;
  GLint texture = 0;
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
  return std::min({viewport[0], viewport[1], renderbuffer, texture});
}

}  // namespace sr
