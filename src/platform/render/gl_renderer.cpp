// OpenGL renderer backend. Supports OpenGL 3.3 core and OpenGL ES 3.0
// contexts (the shaders use the GLSL subset both share, with the version
// line chosen at load). Depends on libepoxy for GL entry points and on a GL
// context made current by the caller (SDL in the window loop).
#include "platform/render/gl_renderer.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL 2: Emscripten's OpenGL ES 3.0
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <unordered_map>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/engine.h"
#include "platform/core/file_read.h"
#include "platform/core/game_object.h"
#include "platform/geometry/mesh_shape.h"
#include "platform/render/baked_light.h"
#include "platform/render/light.h"
#include "platform/render/light_cull.h"
#include "platform/render/mesh_tiles.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_renderer.h"
#include "platform/render/occlusion.h"
#include "platform/render/render_world.h"
#include "platform/render/small_sort.h"
#include "platform/render/ui_pass.h"
#include "platform/view/camera.h"

namespace ky {

std::string DefaultShaderDir() { return std::string(KURAYAMI_CONTENT_DIR) + "/shaders"; }

std::string ShaderHeader(bool gles) {
  if (gles)
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2D;\n"
           "precision highp sampler2DShadow;\n"
           "precision highp sampler3D;\n"
           "#define KY_GLES 1\n";
  return "#version 330 core\n";
}

std::string LitShaderDefines(int key) {
  std::string d;
  if (key & 1) d += "#define KY_NOISE 1\n";
  if (key & 2) d += "#define KY_SHADOW 1\n";
  if (key & 4) d += "#define KY_UNLIT 1\n";
  if (key & 8) d += "#define KY_FINISH 1\n";
  if (key & 16) d += "#define KY_GAMMA 1\n";
  d += "#define KY_FOG " + std::to_string((key >> 5) & 3) + "\n";
  if (key & kLitBaked) d += "#define KY_BAKED 1\n";
  if (key & kLitProbes) d += "#define KY_PROBES 1\n";
  int mix = key >> kLitMixShift, lights = 0;
  while (LitLightMix(0, lights + 1) <= mix) ++lights;
  int spots = mix - LitLightMix(0, lights);
  d += "#define KY_SPOTS " + std::to_string(spots) + "\n";
  d += "#define KY_POINTS " + std::to_string(lights - spots) + "\n";
  return d;
}

const std::vector<std::string>& ShaderProgramNames() {
  static const std::vector<std::string> names = {"lit", "depth", "lines", "ui"};
  return names;
}

namespace {

// Shaders are small text files; a megabyte is far above any of them.
constexpr std::size_t kMaxShaderBytes = 1u << 20;

Result<GLuint> CompileStage(GLenum stage, const std::string& path, bool gles, const std::string& defines) {
  auto src = ReadRegularFile(path, kMaxShaderBytes);
  if (!src) return Error{"cannot read shader " + src.error()};
  std::string full = ShaderHeader(gles) + defines + "#line 1\n" + *src;
  GLuint s = glCreateShader(stage);
  const char* text = full.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<std::size_t>(std::max(len, 1)), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    glDeleteShader(s);
    return Error{path + (gles ? " (GLSL ES 3.00)" : " (GLSL 3.30)") + ": " + log.c_str()};
  }
  return s;
}

}  // namespace

Result<unsigned> BuildShaderProgram(const std::string& dir, const std::string& name, bool gles,
                                    const std::string& defines) {
  auto vs = CompileStage(GL_VERTEX_SHADER, dir + "/" + name + ".vert", gles, defines);
  if (!vs) return Error{vs.error()};
  auto fs = CompileStage(GL_FRAGMENT_SHADER, dir + "/" + name + ".frag", gles, defines);
  if (!fs) {
    glDeleteShader(*vs);
    return Error{fs.error()};
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, *vs);
  glAttachShader(p, *fs);
  glLinkProgram(p);
  glDeleteShader(*vs);
  glDeleteShader(*fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<std::size_t>(std::max(len, 1)), '\0');
    glGetProgramInfoLog(p, len, nullptr, log.data());
    glDeleteProgram(p);
    return Error{"linking shader " + name + ": " + log.c_str()};
  }
  return static_cast<unsigned>(p);
}

namespace {

// Lights taken into a frame (the nearest to the eye); each draw gets at most
// LightCuller::kMaxPerObject of them, those that reach its object.
constexpr int kMaxFrameLights = 32;
constexpr int kMaxLights = LightCuller::kMaxPerObject;
// The size of a large face's tiles: about a lamp's reach, so a tile of a
// hall's floor is lit by two to four lamps instead of all of them.
constexpr float kTileMetres = 8.0f;
static_assert(kMaxLights == kLitMaxLights);

// A linked program and the locations of its uniforms. Uniforms whose names
// do not start with "u" are material properties, read from the material's
// float map (0 when the material lacks one).
struct Program {
  GLuint id = 0;
  std::map<std::string, GLint, std::less<>> locations;
  std::vector<std::pair<std::string, GLint>> properties;

  void Init(GLuint program) {
    id = program;
    GLint count = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
      char buf[128];
      GLsizei len = 0;
      GLint size = 0;
      GLenum type = 0;
      glGetActiveUniform(id, static_cast<GLuint>(i), sizeof buf, &len, &size, &type, buf);
      std::string n(buf, static_cast<std::size_t>(len));
      if (auto b = n.find('['); b != std::string::npos) n = n.substr(0, b);
      GLint loc = glGetUniformLocation(id, n.c_str());
      locations[n] = loc;
      if (!n.empty() && n[0] != 'u' && type == GL_FLOAT) properties.emplace_back(n, loc);
    }
  }
  GLint operator[](std::string_view n) const {
    auto it = locations.find(n);
    return it == locations.end() ? -1 : it->second;
  }
};

// The lit program and the uniforms set per draw.
struct LitProgram {
  Program p;
  GLint model = -1, normal = -1, color = -1, emission = -1, texST = -1,
        posRange = -1, dirCos = -1, colCos = -1, jointRows = -1;
  // The light list last sent (a draw with the same list sends nothing).
  std::uint8_t sent[LightCuller::kMaxPerObject] = {};
  int sentCount = -1;
  // The camera drawing for which the shared uniforms were last sent.
  std::uint64_t frameSent = 0;

  void Init(GLuint program) {
    p.Init(program);
    model = p["uModel"];
    normal = p["uNormalMatrix"];
    color = p["uColor"];
    emission = p["uEmission"];
    texST = p["uTexST"];
    jointRows = p["uJointRows"];
    posRange = p["uLightPosRange"];
    dirCos = p["uLightDirCos"];
    colCos = p["uLightColorCos"];
    glUseProgram(p.id);
    glUniform1i(p["uMainTex"], 0);
    glUniform1i(p["uShadowMap"], 1);
    glUniform1i(p["uLightmap"], 2);
    glUniform1i(p["uProbes"], 3);
  }
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  std::size_t vertexCount = 0;
  std::uint64_t version = ~0ull;
  std::uint64_t lastFrame = 0;
  bool skinned = false;  // joints and weights follow each vertex
  Vec3 center{0};
  float radius = 0;
  Vec3 min{0}, max{0};  // local bounds
  // A large face's parts (empty: drawn whole); the index buffer holds them
  // one after another.
  std::vector<MeshTile> tiles;
  // The box's rectangles in the baked light, when the bake holds it.
  const BakedLight* bakedLight = nullptr;
  const BakedBox* baked = nullptr;
};

// Frustum planes from a view-projection matrix (OpenGL clip space).
void FrustumPlanes(const Mat4& m, Vec4 out[6]) {
  Mat4 t = glm::transpose(m);
  out[0] = t[3] + t[0];
  out[1] = t[3] - t[0];
  out[2] = t[3] + t[1];
  out[3] = t[3] - t[1];
  out[4] = t[3] + t[2];
  out[5] = t[3] - t[2];
  for (int i = 0; i < 6; ++i) out[i] /= glm::length(Vec3(out[i]));
}

bool SphereVisible(const Vec4 planes[6], Vec3 c, float r) {
  for (int i = 0; i < 6; ++i)
    if (glm::dot(Vec3(planes[i]), c) + planes[i].w < -r) return false;
  return true;
}

// The same for the sphere around a box.
bool BoxVisible(const Vec4 planes[6], const Box3& b) {
  return SphereVisible(planes, (b.min + b.max) * 0.5f, glm::length(b.max - b.min) * 0.5f);
}

// Draws `count` indices of the bound vertex array from index `first` on.
void DrawIndexRange(GLsizei count, GLsizei first) {
  glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)));
}

// A camera's own render texture.
struct RenderTarget {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
  std::uint64_t lastFrame = 0;
};

struct DrawItem {
  MeshRenderer* renderer;
  GpuMesh* mesh;
  Mat4 model;
  float distance;
  std::uint32_t order;  // registration order: ties keep it, so the picture is stable
  int tile;  // the mesh's tile this item draws, -1 the whole mesh
  std::uint8_t lightCount;
  std::uint8_t spotCount;           // the first this many lights are spots
  std::uint8_t lights[kMaxLights];  // indices into the frame's lights
};

// A frame light as the shader takes it.
struct ShaderLight {
  Vec4 posRange, dirCos, colCos;
};

// Writes vertex i of a mesh in the renderer's layout: position, normal,
// texture coordinate (a mesh without normals or coordinates gets up and 0),
// and the baked light's atlas coordinate (0 for a mesh the bake lacks).
constexpr std::size_t kVertexFloats = 10;
void PackVertex(const MeshData& d, std::size_t i, float* v, const BakedLight* light = nullptr,
                const BakedBox* box = nullptr) {
  Vec3 p = d.positions[i];
  Vec3 n = i < d.normals.size() ? d.normals[i] : Vec3(0, 1, 0);
  Vec2 uv = i < d.uvs.size() ? d.uvs[i] : Vec2(0);
  v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = n.x, v[4] = n.y, v[5] = n.z, v[6] = uv.x, v[7] = uv.y;
  Vec2 luv(0);
  if (light && box) {
    // The face and the place on it come from the vertex itself, so a face
    // cut into tiles maps as the whole face does.
    int face = BoxFaceOf(n);
    luv = light->AtlasUv(box->faces[static_cast<std::size_t>(face)], BoxFaceCoords(face, p, box->size));
  }
  v[8] = luv.x, v[9] = luv.y;
}

// Points the bound vertex array's attributes at that layout in the bound
// buffer.
void SetVertexLayout() {
  constexpr GLsizei stride = kVertexFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
}

// A skinned vertex: the same, then four joint numbers and their weights.
constexpr std::size_t kSkinVertexFloats = kVertexFloats + 8;
void PackSkinVertex(const MeshData& d, std::size_t i, float* v) {
  PackVertex(d, i, v);
  for (int k = 0; k < 4; ++k) {
    v[kVertexFloats + static_cast<std::size_t>(k)] = d.joints[i][static_cast<std::size_t>(k)];
    v[kVertexFloats + 4 + static_cast<std::size_t>(k)] = d.weights[i][k];
  }
}

void SetSkinVertexLayout() {
  constexpr GLsizei stride = kSkinVertexFloats * sizeof(float);
  for (GLuint a = 0; a < 5; ++a) glEnableVertexAttribArray(a);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(kVertexFloats * sizeof(float)));
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>((kVertexFloats + 4) * sizeof(float)));
}

// The skinning builds' joint array: as many as a model may have.
std::string SkinDefines() { return "#define KY_SKIN " + std::to_string(kMaxModelJoints) + "\n"; }

// A solid box that can hide what is behind it from a camera.
struct CameraOccluder {
  Box3 box;
  int layer;
  bool castsShadow;
};

// True when the matrix turns only by quarter turns (with any scale), so the
// world bounds of a box shape are the box itself.
bool QuarterTurnsOnly(const Mat4& m) {
  for (int c = 0; c < 3; ++c) {
    Vec3 col(m[c]);
    float big = std::max({std::abs(col.x), std::abs(col.y), std::abs(col.z)});
    if (big <= 0) return false;
    int n = (std::abs(col.x) > big * 1e-4f) + (std::abs(col.y) > big * 1e-4f) + (std::abs(col.z) > big * 1e-4f);
    if (n != 1) return false;
  }
  return true;
}

}  // namespace

struct GlRenderer::Impl {
  Log& log;
  GlRendererOptions opts;
  RenderStats stats;
  std::vector<Overlay> overlays;
  std::unique_ptr<UiPass> ui;

  // The builds of the lit program (see LitShaderDefines), made on first use.
  std::unique_ptr<LitProgram> lit[kLitBuilds];
  // The same builds skinning their vertices (models with joints).
  std::unique_ptr<LitProgram> litSkin[kLitBuilds];
  std::string shaderDir;
  // Where baked light is looked for: the shaders' content folder, then the others.
  std::vector<std::filesystem::path> lightContentDirs;
  // What every lit draw of the camera being drawn shares.
  struct FrameUniforms {
    Mat4 viewProj{1};
    Vec3 eye{0};
    float time = 0, gamma = 1;
    Vec4 finish{0};
    std::uint32_t grainSeed = 0;  // the frame number's term of the grain's hash
    Vec4 vignette{0};  // a pixel to its distance from the middle: scale xy, offset zw
    Vec3 ambient{0};
    Vec4 fogColor{0}, fogParams{0};
  } fu;
  int frameKey = 0;               // the build bits the whole camera shares
  std::uint64_t cameraDraws = 0;  // counts camera drawings, to know what was sent
  Program depth, lines, upscale;
  GLuint upscaleVao = 0;  // no buffers: the quad's corners come from the vertex number
  GLint depthModel = -1, depthViewProj = -1;
  // The depth program's skinning build.
  Program depthSkin;
  GLint depthSkinModel = -1, depthSkinViewProj = -1, depthSkinJoints = -1;
  GLuint currentProgram = 0;

  GLuint targetFbo = 0, targetColor = 0, targetDepth = 0;
  int targetW = 0, targetH = 0;
  int windowDepthBits = 0;  // of the window's own depth buffer (0: it has none)
  GLuint shadowFbo = 0, shadowTex = 0;
  GLuint linesVao = 0, linesVbo = 0;
  // Small meshes that share a material, lights and shadow are drawn as one:
  // their vertices moved into the world on the CPU, one buffer per pass.
  // A software renderer pays about as much for a draw as for a wall's pixels.
  struct Batch {
    int first;       // the nearest member (its item stands for the batch)
    int members;
    GLsizei indexStart, indexCount, cursor;
  };
  struct BatchGeometry {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
  };
  BatchGeometry litBatch, shadowBatch;
  std::vector<Batch> batches;
  std::vector<int> batchOf;
  std::unordered_map<std::string, GLuint> textures;
  std::unordered_map<const Bitmap*, GLuint> imageTextures;
  std::unordered_map<std::uint64_t, GpuMesh> meshes;
  std::unordered_map<std::string, RenderTarget> targets;
  std::uint64_t frame = 0;
  int lastW = 0, lastH = 0;
  // The size of the picture being drawn (the finish needs its pixels).
  int viewW = 1, viewH = 1;

  std::vector<float> scratch;
  MeshData tiledScratch;
  std::vector<DrawItem> opaque, transparent;
  std::vector<Light*> frameLights;
  std::vector<ShaderLight> shaderLights;
  LightCuller culler;
  std::vector<CameraOccluder> cameraOccluders;
  OcclusionBuffer occlusion;
  std::vector<std::string> targetsDrawn;
  Mat4 shadowMatrix{1};
  int shadowIndex = -1;

  // Baked light, looked for per root object of a scene as light/NAME.json
  // beside the shaders' folder. No file is no baked light; a file that does
  // not load is reported once and the lamps stay real-time.
  struct BakedSet {
    std::optional<BakedLight> data;
    GLuint atlas = 0, probes = 0;
  };
  std::map<std::string, BakedSet, std::less<>> bakedSets;  // by root name, loaded or not
  BakedSet* baked = nullptr;  // the current scene's
  const Scene* bakedScene = nullptr;
  std::unordered_map<const Light*, bool> lampBaked;

  Impl(Log& l, const GlRendererOptions& o) : log(l), opts(o) {}

  ~Impl() {
    ui.reset();
    for (auto& [id, m] : meshes) FreeMesh(m);
    for (auto& [n, t] : textures) glDeleteTextures(1, &t);
    for (auto& [b, t] : imageTextures) glDeleteTextures(1, &t);
    for (auto& [n, t] : targets) FreeTarget(t);
    if (targetFbo) glDeleteFramebuffers(1, &targetFbo);
    if (targetColor) glDeleteTextures(1, &targetColor);
    if (targetDepth) glDeleteRenderbuffers(1, &targetDepth);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    if (linesVao) glDeleteVertexArrays(1, &linesVao);
    if (upscaleVao) glDeleteVertexArrays(1, &upscaleVao);
    for (BatchGeometry* b : {&litBatch, &shadowBatch}) {
      if (b->vao) glDeleteVertexArrays(1, &b->vao);
      if (b->vbo) glDeleteBuffers(1, &b->vbo);
      if (b->ibo) glDeleteBuffers(1, &b->ibo);
    }
    if (linesVbo) glDeleteBuffers(1, &linesVbo);
    for (auto& l : lit)
      if (l && l->p.id) glDeleteProgram(l->p.id);
    for (auto& l : litSkin)
      if (l && l->p.id) glDeleteProgram(l->p.id);
    for (auto& [n, b] : bakedSets) {
      if (b.atlas) glDeleteTextures(1, &b.atlas);
      if (b.probes) glDeleteTextures(1, &b.probes);
    }
    for (Program* p : {&depth, &depthSkin, &lines, &upscale})
      if (p->id) glDeleteProgram(p->id);
  }

  static void FreeTarget(RenderTarget& t) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
  }

  // The camera's render texture, made or resized to its target size.
  RenderTarget& Target(const Camera& cam) {
    RenderTarget& t = targets[cam.targetTexture];
    int w = std::max(cam.targetWidth, 1), h = std::max(cam.targetHeight, 1);
    t.lastFrame = frame;
    if (t.fbo && t.width == w && t.height == h) return t;
    if (!t.fbo) {
      glGenFramebuffers(1, &t.fbo);
      glGenTextures(1, &t.color);
      glGenRenderbuffers(1, &t.depth);
    }
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    t.width = w;
    t.height = h;
    return t;
  }

  static void FreeMesh(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }

  Status Init() {
    std::string dir = opts.shaderDir.empty() ? DefaultShaderDir() : opts.shaderDir;
    for (auto [prog, name] : {std::pair{&depth, "depth"}, std::pair{&lines, "lines"}, std::pair{&upscale, "upscale"}}) {
      auto p = BuildShaderProgram(dir, name, opts.gles);
      if (!p) return Error{p.error()};
      prog->Init(*p);
    }
    shaderDir = dir;
    lightContentDirs = {std::filesystem::path(shaderDir).parent_path()};
    for (const std::string& d : opts.moreContentDirs) lightContentDirs.emplace_back(d);
    // A build with both light loops and the shadow now, so a broken shader
    // is reported at start; the others as they are first needed.
    constexpr int kFirstBuild = 2 | LitLightMix(1, 1) << kLitMixShift;
    auto litProgram = BuildShaderProgram(dir, "lit", opts.gles, LitShaderDefines(kFirstBuild));
    if (!litProgram) return Error{litProgram.error()};
    lit[kFirstBuild] = std::make_unique<LitProgram>();
    lit[kFirstBuild]->Init(*litProgram);
    auto uiPass = UiPass::Create(dir, opts.gles, [this](const std::string& name) -> unsigned {
      auto it = targets.find(name);
      return it == targets.end() ? 0u : it->second.color;
    });
    if (!uiPass) return Error{uiPass.error()};
    ui = std::move(*uiPass);
    depthModel = depth["uModel"];
    depthViewProj = depth["uViewProj"];
    {
      auto p = BuildShaderProgram(dir, "depth", opts.gles, SkinDefines());
      if (!p) return Error{p.error()};
      depthSkin.Init(*p);
      depthSkinModel = depthSkin["uModel"];
      depthSkinViewProj = depthSkin["uViewProj"];
      depthSkinJoints = depthSkin["uJointRows"];
    }
    // The upscale reads the picture from texture unit 0.
    glUseProgram(upscale.id);
    glUniform1i(upscale["uPicture"], 0);
    glUseProgram(0);
    glGenVertexArrays(1, &upscaleVao);

    // Shadow map: a depth texture compared on lookup.
    int s = std::max(opts.shadowMapSize, 64);
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, s, s, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return Error{"shadow framebuffer incomplete"};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    windowDepthBits = WindowDepthBits();

    for (BatchGeometry* b : {&litBatch, &shadowBatch}) {
      glGenVertexArrays(1, &b->vao);
      glGenBuffers(1, &b->vbo);
      glGenBuffers(1, &b->ibo);
      glBindVertexArray(b->vao);
      glBindBuffer(GL_ARRAY_BUFFER, b->vbo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b->ibo);
      SetVertexLayout();
      glBindVertexArray(0);
    }
    glGenVertexArrays(1, &linesVao);
    glGenBuffers(1, &linesVbo);
    glBindVertexArray(linesVao);
    glBindBuffer(GL_ARRAY_BUFFER, linesVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    return {};
  }

  // A tiling picture on the GPU, with its mipmaps.
  static GLuint UploadTexture(const Bitmap& img) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // Mipmaps keep wood and tiles from shimmering into moire at the low
    // resolution; one level per pixel (no blend between two) stays blocky
    // and costs a software renderer a sixth less of the facility's frame.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return t;
  }

  GLuint Texture(const std::string& name) {
    auto it = textures.find(name);
    if (it != textures.end()) return it->second;
    GLuint t = UploadTexture(MakeTexture(name, PatternSize(name)));
    textures.emplace(name, t);
    return t;
  }

  // A model's picture, uploaded on first use (models live as long as the
  // process, so their pictures' addresses stay theirs).
  GLuint ImageTexture(const Bitmap& img) {
    auto it = imageTextures.find(&img);
    if (it != imageTextures.end()) return it->second;
    GLuint t = UploadTexture(img);
    imageTextures.emplace(&img, t);
    return t;
  }

  // The bits of the window's depth buffer, 0 when it has none (then the
  // query of its size is an error, cleared here).
  static int WindowDepthBits() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint type = GL_NONE, bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_NONE)
      glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
    while (glGetError() != GL_NO_ERROR) {
    }
    return bits;
  }

  void EnsureTarget(int w, int h) {
    if (targetFbo && w == targetW && h == targetH) return;
    if (!targetFbo) {
      glGenFramebuffers(1, &targetFbo);
      glGenTextures(1, &targetColor);
      glGenRenderbuffers(1, &targetDepth);
    }
    glBindTexture(GL_TEXTURE_2D, targetColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Read one texel per window pixel, nearest, never past the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, targetDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) log.Error("render target incomplete");
    targetW = w;
    targetH = h;
  }

  GpuMesh* Mesh(MeshRenderer& r) {
    const MeshData* data = r.DrawnMesh();
    if (!data || data->indices.empty()) return nullptr;
    std::uint64_t version = r.meshVersion();
    GpuMesh& g = meshes[r.id()];
    g.lastFrame = frame;
    if (g.version == version) return &g;
    bool fresh = g.vao == 0;
    if (fresh) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
    }
    // Large static faces are cut into tiles once, when their mesh comes.
    const MeshData* upload = data;
    g.tiles.clear();
    bool skinned = !data->joints.empty() && data->joints.size() == data->positions.size() &&
                   data->weights.size() == data->positions.size();
    if (opts.tileLargeFaces && !skinned && data->blendShapes.empty() && !dynamic_cast<SkinnedMeshRenderer*>(&r)) {
      const Mat4 m = r.transform().localToWorld();
      Vec3 scale(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
      if (TileRectangleMesh(*data, Vec3(kTileMetres) / glm::max(scale, Vec3(1e-4f)), tiledScratch, g.tiles))
        upload = &tiledScratch;
    }
    g.baked = BakedBoxOf(r, *data);
    g.bakedLight = g.baked ? &*baked->data : nullptr;
    std::size_t n = upload->positions.size();
    const std::size_t floats = skinned ? kSkinVertexFloats : kVertexFloats;
    scratch.resize(n * floats);
    for (std::size_t i = 0; i < n; ++i) {
      if (skinned)
        PackSkinVertex(*upload, i, &scratch[i * floats]);
      else
        PackVertex(*upload, i, &scratch[i * floats], g.bakedLight, g.baked);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    auto bytes = static_cast<GLsizeiptr>(scratch.size() * sizeof(float));
    if (!fresh && n == g.vertexCount && skinned == g.skinned &&
        static_cast<GLsizei>(upload->indices.size()) == g.indexCount) {
      glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, scratch.data());
    } else {
      glBufferData(GL_ARRAY_BUFFER, bytes, scratch.data(), GL_DYNAMIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload->indices.size() * sizeof(std::uint32_t)),
                   upload->indices.data(), GL_STATIC_DRAW);
      if (skinned)
        SetSkinVertexLayout();
      else
        SetVertexLayout();
    }
    glBindVertexArray(0);
    g.skinned = skinned;
    g.vertexCount = n;
    g.indexCount = static_cast<GLsizei>(upload->indices.size());
    g.version = version;
    Vec3 mn, mx;
    data->Bounds(mn, mx);
    if (skinned) {
      // Posed limbs reach past the rest pose's box: a quarter of its size
      // on every side keeps a lunge (the body thrown 0.55 m) from being culled.
      Vec3 grow = (mx - mn) * 0.25f;
      mn -= grow;
      mx += grow;
    }
    g.center = (mn + mx) * 0.5f;
    g.radius = glm::length(mx - mn) * 0.5f;
    g.min = mn;
    g.max = mx;
    return &g;
  }

  // The scene's baked light: the first of its root objects that has some,
  // used only when every box it holds is in the scene as it was baked (a
  // copy of the level that differs keeps its real-time lamps).
  void FindBakedLight(const Scene* scene, RenderWorld& world) {
    if (scene == bakedScene) return;
    bakedScene = scene;
    baked = nullptr;
    lampBaked.clear();
    if (!scene) return;
    for (const GameObject* root : scene->roots()) {
      auto it = bakedSets.find(root->name());
      if (it == bakedSets.end()) {
        it = bakedSets.emplace(root->name(), BakedSet{}).first;
        // (A root's name that could not be a file's is simply not looked for.)
        for (const std::filesystem::path& content : lightContentDirs) {
          std::filesystem::path file = content / "light" / (root->name() + ".json");
          if (!CheckDataName(root->name()).empty() || KindOfFile(file) == FileKind::Missing) continue;
          auto loaded = LoadBakedLightFile(file, content);
          if (loaded)
            UploadBakedLight(it->second, std::move(*loaded));
          else
            log.Warn("baked light not used, the lamps are lit in real time: " + loaded.error());
          break;
        }
      }
      if (it->second.data) {
        baked = &it->second;
        std::size_t found = 0;
        for (MeshRenderer* r : world.renderers())
          if (const MeshData* d = r->DrawnMesh(); d && BakedBoxOf(*r, *d)) ++found;
        if (found != it->second.data->boxes.size()) {
          log.Info("baked light '" + root->name() + "' is not for this scene's boxes; its lamps are lit in real time");
          baked = nullptr;
        }
        return;
      }
    }
  }

  static void UploadBakedLight(BakedSet& set, BakedLight data) {
    glGenTextures(1, &set.atlas);
    glBindTexture(GL_TEXTURE_2D, set.atlas);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, data.atlasWidth, data.atlasHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 data.atlas.data());
    // Filtered: each face's texels sit on its edges, so the filter never
    // reaches a neighbour's rectangle.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenTextures(1, &set.probes);
    glBindTexture(GL_TEXTURE_3D, set.probes);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, data.probeCount[0], data.probeCount[1], data.probeCount[2] * 6, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, data.probes.data());
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_3D, 0);
    // The pictures are on the GPU now; the table and the probes' values stay
    // for the lookups.
    data.atlas.clear();
    data.atlas.shrink_to_fit();
    set.data = std::move(data);
  }

  // The bake's entry for a renderer's box: the same path, the same size.
  const BakedBox* BakedBoxOf(MeshRenderer& r, const MeshData& data) const {
    if (!baked || !data.blendShapes.empty() || dynamic_cast<SkinnedMeshRenderer*>(&r)) return nullptr;
    const MeshShape* shape = r.shape();
    if (!shape || shape->primitive != "box") return nullptr;
    const BakedBox* box = baked->data->Box(r.gameObject().path());
    if (!box || glm::any(glm::greaterThan(glm::abs(box->size - shape->size), Vec3(1e-3f)))) return nullptr;
    return box;
  }

  // True for a lamp whose light the bake holds: the same path, in the same place.
  bool LampBaked(const Light& l) {
    if (!baked) return false;
    auto it = lampBaked.find(&l);
    if (it != lampBaked.end()) return it->second;
    bool found = false;
    std::string path = l.gameObject().path();
    for (const BakedLamp& b : baked->data->lamps)
      if (b.path == path && glm::length(b.position - l.transform().position()) < 0.01f) found = true;
    lampBaked.emplace(&l, found);
    return found;
  }

  static float MaxScale(const Mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
  }

  // Lights for this frame: the shadowed spot first, then the nearest to the eye.
  void GatherLights(RenderWorld& world, Vec3 eye) {
    frameLights.clear();
    for (Light* l : world.lights())
      if (l->intensity > 0 && l->range > 0 && !LampBaked(*l)) frameLights.push_back(l);
    StableSortSmall(frameLights.begin(), frameLights.end(), [eye](Light* a, Light* b) {
      bool sa = a->shadows && a->isSpot(), sb = b->shadows && b->isSpot();
      if (sa != sb) return sa;
      float da = glm::length(a->transform().position() - eye) - a->range;
      float db = glm::length(b->transform().position() - eye) - b->range;
      return da < db;
    });
    if (frameLights.size() > static_cast<std::size_t>(kMaxFrameLights)) frameLights.resize(kMaxFrameLights);
    stats.lights = static_cast<int>(frameLights.size());

    culler.Clear();
    shaderLights.clear();
    for (std::size_t i = 0; i < frameLights.size(); ++i) {
      Light& l = *frameLights[i];
      Vec3 p = l.transform().position(), d = l.transform().forward();
      float half = glm::radians(std::clamp(l.spotAngle, 0.1f, 179.0f) * 0.5f);
      float outer = l.isSpot() ? std::cos(half) : -2.0f;
      // The cone's edge softens over its outer fifth.
      float inner = l.isSpot() ? std::cos(half * 0.8f) : -2.0f;
      // The cone's smoothstep runs over (cos - outer) * span, sent as one
      // dot product and offset (the shader has the way toward the light,
      // the opposite of the light's direction). Point lights have no cone.
      float span = l.isSpot() ? 1.0f / std::max(inner - outer, 1e-5f) : 1.0f;
      Vec4 dirCos = l.isSpot() ? Vec4(-d * span, -outer * span) : Vec4(0, 0, 0, 1);
      shaderLights.push_back(ShaderLight{
          Vec4(p, 1.0f / (l.range * l.range)), dirCos,
          Vec4(l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity, 0)});
      LightCuller::LightInfo info;
      info.position = p;
      info.range = l.range;
      info.spot = l.isSpot();
      info.direction = d;
      info.cosHalf = std::cos(half);
      info.sinHalf = std::sin(half);
      // The shadowed spot (always first) has its own shadow.
      info.occludable = !(i == 0 && l.shadows && l.isSpot());
      culler.AddLight(info);
    }
    // Wall-sized opaque surfaces stand in for the lamps' missing shadows;
    // those that are solid boxes also hide what is behind them.
    cameraOccluders.clear();
    for (MeshRenderer* r : world.renderers()) {
      const Material* mat = r->drawnMaterial();
      if (mat && mat->color.a < 0.999f) continue;
      GpuMesh* g = Mesh(*r);
      if (!g) continue;
      const Mat4 m = r->drawMatrix();
      Box3 b = TransformBox(m, g->min, g->max);
      if (!IsOccluder(b)) continue;
      if (r->castShadows) culler.AddOccluder(b, r->id());
      const MeshShape* shape = r->shape();
      if (opts.occlusionCulling && shape && shape->primitive == "box" && !dynamic_cast<SkinnedMeshRenderer*>(r) &&
          QuarterTurnsOnly(m))
        cameraOccluders.push_back(CameraOccluder{b, r->gameObject().layer(), r->castShadows});
    }
    culler.Prepare();
  }

  void ShadowPass(RenderWorld& world) {
    shadowIndex = -1;
    if (frameLights.empty() || !frameLights[0]->shadows || !frameLights[0]->isSpot()) return;
    Light& l = *frameLights[0];
    const Transform& t = l.transform();
    Mat4 view = glm::inverse(glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation()));
    float fov = std::clamp(l.spotAngle, 1.0f, 170.0f);
    Mat4 proj = glm::perspectiveLH_NO(glm::radians(fov), 1.0f, 0.05f, std::max(l.range, 0.1f));
    Mat4 vp = proj * view;
    // Into the map's texture space, the depth compared 0.0015 nearer the
    // light (against acne; in the matrix, so no pixel pays for it).
    constexpr float kDepthBias = 0.0015f;
    Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f, 0.5f, 0.5f - kDepthBias)) * glm::scale(Mat4(1), Vec3(0.5f));
    shadowMatrix = bias * vp;
    shadowIndex = 0;

    int s = std::max(opts.shadowMapSize, 64);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, s, s);
    // Without the depth test GL writes no depth at all.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(depth.id);
    glUniformMatrix4fv(depthViewProj, 1, GL_FALSE, glm::value_ptr(vp));
    GLint model = depthModel;
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 4.0f);
    Vec4 planes[6];
    FrustumPlanes(vp, planes);
    // Only casters inside the round cone and its range: the square shadow
    // frustum's corners hold nothing the light reaches.
    Vec3 apex = t.position(), axis = t.forward();
    float half = glm::radians(fov * 0.5f);
    float cosHalf = std::cos(half), sinHalf = std::sin(half);
    // A caster the walls hide from the light throws its shadow only where
    // the wall's own shadow already lies: it is left out. The walls that
    // hide are those drawn here.
    bool occlude = opts.occlusionCulling && !cameraOccluders.empty();
    if (occlude) {
      occlusion.Begin(vp, apex, 1.0f);
      for (const CameraOccluder& o : cameraOccluders) {
        Vec3 c = (o.box.min + o.box.max) * 0.5f;
        float radius = glm::length(o.box.max - o.box.min) * 0.5f;
        if (o.castsShadow && SphereVisible(planes, c, radius) &&
            SphereTouchesCone(apex, axis, cosHalf, sinHalf, l.range, c, radius))
          occlusion.AddOccluder(o.box);
      }
    }
    shadowBatch.vertices.clear();
    shadowBatch.indices.clear();
    for (MeshRenderer* r : world.renderers()) {
      if (!r->castShadows) continue;
      GpuMesh* g = Mesh(*r);
      if (!g) continue;
      Mat4 m = r->drawMatrix();
      Vec3 c = Vec3(m * Vec4(g->center, 1));
      float radius = g->radius * MaxScale(m);
      if (!SphereVisible(planes, c, radius)) continue;
      if (!SphereTouchesCone(apex, axis, cosHalf, sinHalf, l.range, c, radius)) continue;
      Box3 bounds = TransformBox(m, g->min, g->max);
      if (BoxOutsideCone(apex, axis, cosHalf, sinHalf, bounds)) continue;
      if (occlude && !occlusion.Visible(bounds)) {
        ++stats.occludedCasters;
        continue;
      }
      if (g->skinned) {
        glUseProgram(depthSkin.id);
        glUniformMatrix4fv(depthSkinViewProj, 1, GL_FALSE, glm::value_ptr(vp));
        glUniformMatrix4fv(depthSkinModel, 1, GL_FALSE, glm::value_ptr(m));
        SendJoints(depthSkinJoints, *r);
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        glUseProgram(depth.id);
        continue;
      }
      const MeshData* data = r->DrawnMesh();
      // (The mesh as made, which a tiled face's upload is not.)
      if (opts.batchSmallMeshes && data && data->positions.size() <= kBatchVertices) {
        // Depth alone: every small caster goes into one draw.
        auto at = static_cast<GLsizei>(shadowBatch.indices.size());
        shadowBatch.indices.resize(shadowBatch.indices.size() + data->indices.size());
        AppendWorldMesh(shadowBatch, *data, m, at);
        continue;
      }
      glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(m));
      glBindVertexArray(g->vao);
      glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
      ++stats.drawCalls;
    }
    if (!shadowBatch.indices.empty()) {
      Upload(shadowBatch);
      glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(Mat4(1)));
      glBindVertexArray(shadowBatch.vao);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(shadowBatch.indices.size()), GL_UNSIGNED_INT, nullptr);
      ++stats.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
  }

  void SetFrameUniforms(RenderWorld& world, Camera& cam, const Mat4& viewProj) {
    RenderSettings* rs = world.settings();
    Color amb = rs ? rs->ambientColor : Color{1, 1, 1, 1};
    float ai = rs ? rs->ambientIntensity : 0.05f;
    int fog = 0;
    if (rs && rs->fog) fog = rs->fogMode == FogMode::Exp ? 2 : rs->fogMode == FogMode::Exp2 ? 3 : 1;
    Color fc = rs ? rs->fogColor : Color{0, 0, 0, 1};
    fu.viewProj = viewProj;
    fu.eye = cam.transform().position();
    fu.time = static_cast<float>(cam.engine().clock().time);
    fu.gamma = cam.engine().gamma > 0 ? cam.engine().gamma : 1.0f;
    // The grain 1 + grain * (2 * hash / 2^24 - 1) as one multiply-add of the
    // hash; the vignette's strength.
    fu.finish = Vec4(2 * cam.grain / 16777216.0f, 1 - cam.grain, cam.vignette, 0);
    fu.grainSeed = static_cast<std::uint32_t>(frame % 4096) * 0xcb1ab31fu;
    {
      // The vignette's distance, 0 in the middle and 1 in the corners, as
      // one multiply-add of the pixel's position.
      float vw = static_cast<float>(std::max(viewW, 1)), vh = static_cast<float>(std::max(viewH, 1));
      float aspect = vw / vh, corner = glm::length(Vec2(0.5f * aspect, 0.5f));
      fu.vignette = Vec4(aspect / (vw * corner), 1 / (vh * corner), -0.5f * aspect / corner, -0.5f / corner);
    }
    fu.ambient = Vec3(amb.r * ai, amb.g * ai, amb.b * ai);
    fu.fogColor = Vec4(fc.r, fc.g, fc.b, fc.a);
    {
      // Linear fog as distance * x + y, so the shader has no divide.
      float start = rs ? rs->fogStart : 0, end = rs ? rs->fogEnd : 1;
      float span = std::max(end - start, 1e-4f);
      fu.fogParams = Vec4(-1 / span, end / span, rs ? rs->fogDensity : 0, static_cast<float>(fog));
    }
    frameKey = (cam.grain > 0 || cam.vignette > 0 ? 8 : 0) | (fu.gamma != 1.0f ? 16 : 0) | (fog << 5);
    ++cameraDraws;
    currentProgram = 0;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    if (baked) {
      glActiveTexture(GL_TEXTURE2);
      glBindTexture(GL_TEXTURE_2D, baked->atlas);
      glActiveTexture(GL_TEXTURE3);
      glBindTexture(GL_TEXTURE_3D, baked->probes);
    }
    glActiveTexture(GL_TEXTURE0);
  }

  // A build of the lit program in use: made on its first call, and given
  // the camera's shared uniforms if it has not had them yet.
  LitProgram* UseLit(int key, bool skin = false) {
    std::unique_ptr<LitProgram>& build = skin ? litSkin[key] : lit[key];
    if (!build) {
      // A build that fails is reported once and left empty, not retried
      // on every draw.
      build = std::make_unique<LitProgram>();
      auto p = BuildShaderProgram(shaderDir, "lit", opts.gles, LitShaderDefines(key) + (skin ? SkinDefines() : ""));
      if (!p)
        log.Error(p.error());
      else
        build->Init(*p);
    }
    LitProgram& lp = *build;
    if (!lp.p.id) return nullptr;
    if (currentProgram != lp.p.id) glUseProgram(lp.p.id);
    currentProgram = lp.p.id;
    if (lp.frameSent != cameraDraws) {
      const Program& p = lp.p;
      glUniformMatrix4fv(p["uViewProj"], 1, GL_FALSE, glm::value_ptr(fu.viewProj));
      glUniform3f(p["uCameraPos"], fu.eye.x, fu.eye.y, fu.eye.z);
      glUniform1f(p["uTime"], fu.time);
      glUniform1f(p["uGamma"], fu.gamma);
      glUniform4fv(p["uFinish"], 1, glm::value_ptr(fu.finish));
      glUniform1ui(p["uGrainSeed"], fu.grainSeed);
      glUniform4fv(p["uVignette"], 1, glm::value_ptr(fu.vignette));
      glUniform3fv(p["uAmbient"], 1, glm::value_ptr(fu.ambient));
      glUniform4fv(p["uFogColor"], 1, glm::value_ptr(fu.fogColor));
      glUniform4fv(p["uFogParams"], 1, glm::value_ptr(fu.fogParams));
      glUniformMatrix4fv(p["uShadowMatrix"], 1, GL_FALSE, glm::value_ptr(shadowMatrix));
      if (baked) {
        const BakedLight& b = *baked->data;
        glUniform1f(p["uBakedRange"], b.range);
        glUniform3fv(p["uProbeOrigin"], 1, glm::value_ptr(b.probeOrigin));
        Vec3 inv = 1.0f / b.probeSpacing;
        glUniform3fv(p["uProbeInvSpacing"], 1, glm::value_ptr(inv));
        glUniform3f(p["uProbeCount"], static_cast<float>(b.probeCount[0]), static_cast<float>(b.probeCount[1]),
                    static_cast<float>(b.probeCount[2]));
      }
      lp.sentCount = -1;
      lp.frameSent = cameraDraws;
    }
    return &lp;
  }

  // The object's lights, in the shader's arrays; the shadowed spot, when it
  // reaches the object, is always first.
  void SendLights(LitProgram& lp, const DrawItem& it) {
    int n = it.lightCount;
    if (n == lp.sentCount && std::equal(it.lights, it.lights + n, lp.sent)) return;
    Vec4 posRange[kMaxLights], dirCos[kMaxLights], colCos[kMaxLights];
    for (int i = 0; i < n; ++i) {
      const ShaderLight& l = shaderLights[it.lights[i]];
      posRange[i] = l.posRange;
      dirCos[i] = l.dirCos;
      colCos[i] = l.colCos;
    }
    if (n > 0) {
      glUniform4fv(lp.posRange, n, glm::value_ptr(posRange[0]));
      glUniform4fv(lp.dirCos, n, glm::value_ptr(dirCos[0]));
      glUniform4fv(lp.colCos, n, glm::value_ptr(colCos[0]));
    }
    std::copy(it.lights, it.lights + n, lp.sent);
    lp.sentCount = n;
  }

  // A skinned renderer's joint matrices into the bound program's array.
  static void SendJoints(GLint location, MeshRenderer& r) {
    auto* m = dynamic_cast<ModelRenderer*>(&r);
    if (!m || location < 0) return;
    const std::vector<Vec4>& rows = m->JointRows();
    if (!rows.empty()) glUniform4fv(location, static_cast<GLsizei>(rows.size()), glm::value_ptr(rows[0]));
  }

  // The item's index range: one tile's, or the whole mesh's.
  static const MeshTile* Tile(const DrawItem& it) {
    return it.tile < 0 ? nullptr : &it.mesh->tiles[static_cast<std::size_t>(it.tile)];
  }
  static GLsizei Count(const DrawItem& it) {
    return Tile(it) ? static_cast<GLsizei>(Tile(it)->indexCount) : it.mesh->indexCount;
  }
  static GLsizei FirstIndex(const DrawItem& it) { return Tile(it) ? static_cast<GLsizei>(Tile(it)->firstIndex) : 0; }

  void Draw(const DrawItem& it) { Draw(it, it.model, it.mesh->vao, Count(it), FirstIndex(it)); }

  // A draw of the item's material and lights over the given geometry: its
  // own mesh, or a batch's range whose vertices are already in the world.
  void Draw(const DrawItem& it, const Mat4& model, GLuint vao, GLsizei count, GLsizei firstIndex) {
    static const Material kDefault = [] {
      Material m;
      m.color = Color{0.6f, 0.6f, 0.6f, 1};
      return m;
    }();
    const Material* mat = it.renderer->drawnMaterial();
    if (!mat) mat = &kDefault;
    bool unlit = mat->shader == "unlit";
    bool shadowed = !unlit && Shadowed(it);
    int mix = unlit ? 0 : LitLightMix(it.spotCount, it.lightCount - it.spotCount);
    // A batch's range has no joints; the item's own mesh may.
    bool skin = vao == it.mesh->vao && it.mesh->skinned;
    LitProgram* found = UseLit(frameKey | (mat->GetFloat("_Noise", 0) > 0 ? 1 : 0) | (shadowed ? 2 : 0) |
                                   (unlit ? 4 : BakedBits(it)) | mix << kLitMixShift,
                               skin);
    if (!found) return;
    LitProgram& lp = *found;
    if (skin) SendJoints(lp.jointRows, *it.renderer);
    glUniformMatrix4fv(lp.model, 1, GL_FALSE, glm::value_ptr(model));
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix3fv(lp.normal, 1, GL_FALSE, glm::value_ptr(nm));
    glUniform4f(lp.color, mat->color.r, mat->color.g, mat->color.b, mat->color.a);
    glUniform3f(lp.emission, mat->emission.r, mat->emission.g, mat->emission.b);
    glUniform4f(lp.texST, mat->textureScale.x, mat->textureScale.y, mat->textureOffset.x, mat->textureOffset.y);
    SendLights(lp, it);
    for (auto& [name, loc] : lp.p.properties) glUniform1f(loc, mat->GetFloat(name, 0));
    glBindTexture(GL_TEXTURE_2D, mat->image ? ImageTexture(*mat->image) : Texture(mat->texture));
    if (mat->doubleSided)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    glBindVertexArray(vao);
    DrawIndexRange(count, firstIndex);
    ++stats.drawCalls;
    stats.triangles += count / 3;
  }

  // Meshes this small are worth moving on the CPU to save their draw.
  static constexpr std::size_t kBatchVertices = 256;

  bool Batchable(const DrawItem& it) const {
    return opts.batchSmallMeshes && it.mesh->tiles.empty() && !it.mesh->skinned && it.mesh->vertexCount <= kBatchVertices &&
           it.renderer->DrawnMesh();
  }

  // Where a lit draw's light other than the real-time lights comes from:
  // its box's baked texels, the baked probes, or (without baked light) the
  // ambient colour.
  int BakedBits(const DrawItem& it) const {
    if (!baked) return 0;
    return it.mesh->baked ? kLitBaked : kLitProbes;
  }

  bool Shadowed(const DrawItem& it) const {
    return shadowIndex == 0 && it.lightCount > 0 && it.lights[0] == 0 && it.renderer->receiveShadows;
  }

  // Two items draw alike: the same material, the same lights in the same
  // order, and the same shadow lookup.
  bool SameBatch(const DrawItem& a, const DrawItem& b) const {
    return a.renderer->drawnMaterial() == b.renderer->drawnMaterial() && a.lightCount == b.lightCount &&
           std::equal(a.lights, a.lights + a.lightCount, b.lights) && Shadowed(a) == Shadowed(b) &&
           BakedBits(a) == BakedBits(b);
  }

  // Appends a mesh moved by its model matrix; its triangles go at `at` in
  // the index array (which is already sized).
  static void AppendWorldMesh(BatchGeometry& g, const MeshData& data, const Mat4& m, GLsizei& at,
                              const GpuMesh* mesh = nullptr) {
    auto base = static_cast<std::uint32_t>(g.vertices.size() / kVertexFloats);
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    g.vertices.resize(g.vertices.size() + data.positions.size() * kVertexFloats);
    float* v = g.vertices.data() + static_cast<std::size_t>(base) * kVertexFloats;
    for (std::size_t i = 0; i < data.positions.size(); ++i, v += kVertexFloats) {
      PackVertex(data, i, v, mesh ? mesh->bakedLight : nullptr, mesh ? mesh->baked : nullptr);
      Vec3 p = Vec3(m * Vec4(v[0], v[1], v[2], 1)), n = nm * Vec3(v[3], v[4], v[5]);
      v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = n.x, v[4] = n.y, v[5] = n.z;
    }
    for (std::uint32_t k : data.indices) g.indices[static_cast<std::size_t>(at++)] = base + k;
  }

  static void Upload(BatchGeometry& g) {
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vertices.size() * sizeof(float)), g.vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.indices.size() * sizeof(std::uint32_t)),
                 g.indices.data(), GL_STREAM_DRAW);
    glBindVertexArray(0);
  }

  // The opaque items in their order, those that draw alike gathered into
  // one draw at the place of their nearest member.
  void DrawOpaque() {
    batches.clear();
    batchOf.assign(opaque.size(), -1);
    GLsizei total = 0;
    for (std::size_t i = 0; i < opaque.size(); ++i) {
      const DrawItem& it = opaque[i];
      if (!Batchable(it)) continue;
      int found = -1;
      for (std::size_t b = 0; b < batches.size() && found < 0; ++b)
        if (SameBatch(opaque[static_cast<std::size_t>(batches[b].first)], it)) found = static_cast<int>(b);
      if (found < 0) {
        found = static_cast<int>(batches.size());
        batches.push_back(Batch{static_cast<int>(i), 0, 0, 0, 0});
      }
      batchOf[i] = found;
      ++batches[static_cast<std::size_t>(found)].members;
      batches[static_cast<std::size_t>(found)].indexCount += it.mesh->indexCount;
    }
    for (Batch& b : batches) {
      if (b.members < 2) continue;
      b.indexStart = b.cursor = total;
      total += b.indexCount;
    }
    litBatch.vertices.clear();
    litBatch.indices.resize(static_cast<std::size_t>(total));
    if (total > 0) {
      for (std::size_t i = 0; i < opaque.size(); ++i) {
        int b = batchOf[i];
        if (b < 0 || batches[static_cast<std::size_t>(b)].members < 2) continue;
        AppendWorldMesh(litBatch, *opaque[i].renderer->DrawnMesh(), opaque[i].model,
                        batches[static_cast<std::size_t>(b)].cursor, opaque[i].mesh);
      }
      Upload(litBatch);
    }
    for (std::size_t i = 0; i < opaque.size(); ++i) {
      int b = batchOf[i];
      if (b < 0 || batches[static_cast<std::size_t>(b)].members < 2) {
        Draw(opaque[i]);
      } else if (batches[static_cast<std::size_t>(b)].first == static_cast<int>(i)) {
        const Batch& batch = batches[static_cast<std::size_t>(b)];
        Draw(opaque[i], Mat4(1), litBatch.vao, batch.indexCount, batch.indexStart);
      }
    }
  }

  // Puts the item's spot lights before its point lights, each in the order
  // they came (the shadowed spot stays first of all), so the shader skips
  // the cone for the points in a loop of their own.
  void SpotsFirst(DrawItem& item) const {
    std::uint8_t points[kMaxLights];
    int spots = 0, nPoints = 0;
    for (int i = 0; i < item.lightCount; ++i) {
      std::uint8_t l = item.lights[i];
      if (frameLights[l]->isSpot())
        item.lights[spots++] = l;
      else
        points[nPoints++] = l;
    }
    std::copy(points, points + nPoints, item.lights + spots);
    item.spotCount = static_cast<std::uint8_t>(spots);
  }

  // A draw of an object (or of one tile of it) with the lights that reach
  // these bounds.
  DrawItem MakeItem(MeshRenderer& r, GpuMesh* g, const Mat4& m, const Box3& bounds, float distance,
                    std::uint32_t order, int tile) const {
    DrawItem item{&r, g, m, distance, order, tile, 0, 0, {}};
    const Material* mat = r.drawnMaterial();
    if (!mat || mat->shader != "unlit") {
      item.lightCount = static_cast<std::uint8_t>(culler.Select(bounds, r.id(), item.lights));
      SpotsFirst(item);
    }
    return item;
  }

  void DrawCamera(RenderWorld& world, Camera& cam, bool first) {
    Mat4 viewProj = cam.projectionMatrix() * cam.viewMatrix();
    if (first || cam.clearFlags != CameraClear::Depth) {
      Color bg = cam.backgroundColor;
      glClearColor(bg.r, bg.g, bg.b, 1);
      glDepthMask(GL_TRUE);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
      glDepthMask(GL_TRUE);
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    SetFrameUniforms(world, cam, viewProj);
    Vec4 planes[6];
    FrustumPlanes(viewProj, planes);
    Vec3 eye = cam.transform().position();
    bool occlude = opts.occlusionCulling && !cameraOccluders.empty();
    if (occlude) {
      occlusion.Begin(viewProj, eye, static_cast<float>(viewW) / static_cast<float>(std::max(viewH, 1)));
      for (const CameraOccluder& o : cameraOccluders)
        if ((cam.cullingMask & (1 << o.layer)) && BoxVisible(planes, o.box)) occlusion.AddOccluder(o.box);
    }
    opaque.clear();
    transparent.clear();
    std::uint32_t order = 0;
    for (MeshRenderer* r : world.renderers()) {
      ++order;
      if (!(cam.cullingMask & (1 << r->gameObject().layer()))) continue;
      GpuMesh* g = Mesh(*r);
      if (!g) continue;
      Mat4 m = r->drawMatrix();
      Vec3 c = Vec3(m * Vec4(g->center, 1));
      if (!SphereVisible(planes, c, g->radius * MaxScale(m))) continue;
      Box3 bounds = TransformBox(m, g->min, g->max);
      if (occlude && !occlusion.Visible(bounds)) {
        ++stats.occluded;
        continue;
      }
      const Material* mat = r->drawnMaterial();
      bool seeThrough = mat && mat->color.a < 0.999f;
      if (!g->tiles.empty() && !seeThrough) {
        // Each tile on its own: its own bounds for the view, the walls and
        // the lights. (See-through faces stay whole, to blend in one order.)
        for (std::size_t t = 0; t < g->tiles.size(); ++t) {
          Box3 tb = TransformBox(m, g->tiles[t].min, g->tiles[t].max);
          if (!BoxVisible(planes, tb)) continue;
          if (occlude && !occlusion.Visible(tb)) {
            ++stats.occluded;
            continue;
          }
          float distance = glm::length((tb.min + tb.max) * 0.5f - eye);
          opaque.push_back(MakeItem(*r, g, m, tb, distance, order, static_cast<int>(t)));
        }
        continue;
      }
      DrawItem item = MakeItem(*r, g, m, bounds, glm::length(c - eye), order, -1);
      if (seeThrough)
        transparent.push_back(item);
      else
        opaque.push_back(item);
    }
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    // Near to far (ties in the order the objects came), so the depth test
    // turns hidden pixels away before they are lit.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.distance != b.distance) return a.distance < b.distance;
      return a.order != b.order ? a.order < b.order : a.tile < b.tile;
    });
    if (opts.depthPrepass && !opaque.empty()) {
      // Depth first, then light only the pixels that stay in front: each
      // visible pixel is lit once, however the objects overlap.
      DepthPrepass(viewProj);
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_FALSE);
      DrawOpaque();
      glDepthMask(GL_TRUE);
    } else {
      glDepthFunc(GL_LEQUAL);
      DrawOpaque();
    }
    if (!transparent.empty()) {
      std::sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.distance != b.distance ? a.distance > b.distance : a.order < b.order;
      });
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      for (const DrawItem& it : transparent) Draw(it);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    DrawLines(world, viewProj);
  }

  void DepthPrepass(const Mat4& viewProj) {
    glUseProgram(depth.id);
    currentProgram = depth.id;
    glUniformMatrix4fv(depthViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    for (const DrawItem& it : opaque) {
      const Material* mat = it.renderer->drawnMaterial();
      if (mat && mat->doubleSided)
        glDisable(GL_CULL_FACE);
      else
        glEnable(GL_CULL_FACE);
      if (it.mesh->skinned) {
        glUseProgram(depthSkin.id);
        glUniformMatrix4fv(depthSkinViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(depthSkinModel, 1, GL_FALSE, glm::value_ptr(it.model));
        SendJoints(depthSkinJoints, *it.renderer);
        glBindVertexArray(it.mesh->vao);
        DrawIndexRange(Count(it), FirstIndex(it));
        ++stats.drawCalls;
        glUseProgram(depth.id);
        continue;
      }
      glUniformMatrix4fv(depthModel, 1, GL_FALSE, glm::value_ptr(it.model));
      glBindVertexArray(it.mesh->vao);
      DrawIndexRange(Count(it), FirstIndex(it));
      ++stats.drawCalls;
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }

  void DrawLines(RenderWorld& world, const Mat4& viewProj) {
    const auto& ls = world.lines();
    if (ls.empty()) return;
    scratch.resize(ls.size() * 14);
    float* v = scratch.data();
    for (const TimedDebugLine& t : ls) {
      const DebugLine& l = t.line;
      for (Vec3 p : {l.a, l.b}) {
        v[0] = p.x, v[1] = p.y, v[2] = p.z;
        v[3] = l.color.r, v[4] = l.color.g, v[5] = l.color.b, v[6] = l.color.a;
        v += 7;
      }
    }
    glUseProgram(lines.id);
    glUniformMatrix4fv(lines["uViewProj"], 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(linesVao);
    glBindBuffer(GL_ARRAY_BUFFER, linesVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(float)), scratch.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(ls.size() * 2));
    glBindVertexArray(0);
    ++stats.drawCalls;
  }

  void Render(Engine& engine, int w, int h) {
    stats = RenderStats{};
    ++frame;
    lastW = w;
    lastH = h;
    if (w <= 0 || h <= 0) return;
    int ih = opts.internalHeight > 0 ? std::min(opts.internalHeight, h) : h;
    int iw = std::max(1, static_cast<int>(std::lround(static_cast<double>(ih) * w / h)));
    // A picture as large as the window is drawn straight into it, when its
    // depth buffer is as fine as the target's: one copy of every pixel less.
    bool inWindow = opts.drawFullSizeInWindow && iw == w && ih == h && windowDepthBits >= 24;
    if (!inWindow) EnsureTarget(iw, ih);
    stats.internalWidth = iw;
    stats.internalHeight = ih;
    stats.drawnInWindow = inWindow;

    Scene* scene = engine.scene();
    RenderWorld* world = scene ? RenderWorld::Of(*scene) : nullptr;
    const std::vector<Camera*>* cams = world ? &world->cameras() : nullptr;
    if (cams && !cams->empty()) {
      Camera* eye = cams->front();
      for (Camera* c : *cams)
        if (c->targetTexture.empty()) {
          eye = c;
          break;
        }
      FindBakedLight(scene, *world);
      GatherLights(*world, eye->transform().position());
      ShadowPass(*world);
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    // Cameras with a render texture first, so the UI can show them.
    if (cams) {
      targetsDrawn.clear();
      for (Camera* c : *cams) {
        if (c->targetTexture.empty()) continue;
        RenderTarget& t = Target(*c);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glViewport(0, 0, t.width, t.height);
        viewW = t.width;
        viewH = t.height;
        bool first = std::find(targetsDrawn.begin(), targetsDrawn.end(), c->targetTexture) == targetsDrawn.end();
        if (first) targetsDrawn.push_back(c->targetTexture);
        DrawCamera(*world, *c, first);
      }
    }
    // With no camera drawing to the window (menus, the title) there is no
    // 3D picture: the window is cleared and nothing is scaled up.
    bool picture = false;
    if (cams)
      for (Camera* c : *cams) picture = picture || c->targetTexture.empty();
    stats.upscaled = picture && !inWindow;
    if (picture) {
      glBindFramebuffer(GL_FRAMEBUFFER, inWindow ? 0 : targetFbo);
      glViewport(0, 0, iw, ih);
      viewW = iw;
      viewH = ih;
      bool first = true;
      for (Camera* c : *cams) {
        if (!c->targetTexture.empty()) continue;
        DrawCamera(*world, *c, first);
        first = false;
      }
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    if (!picture) {
      // Only colour: the UI tests no depth, and a camera that draws into the
      // window later clears its depth itself.
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (stats.upscaled) {
      // Scale the low-resolution picture up to the window, without
      // smoothing: a quad reading the nearest texel, which a software
      // renderer draws a fifth faster than a framebuffer blit of the same
      // pixels.
      glDisable(GL_BLEND);
      glUseProgram(upscale.id);
      currentProgram = upscale.id;
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, targetColor);
      glBindVertexArray(upscaleVao);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      glBindVertexArray(0);
      glBindTexture(GL_TEXTURE_2D, 0);  // never sampled while drawn into
    }
    ui->Draw(engine, w, h);
    stats.drawCalls += ui->drawCalls();
    for (auto& o : overlays) o(engine, w, h);

    // Meshes of renderers gone or hidden for a while give back their buffers.
    if (frame % 120 == 0) {
      for (auto it = meshes.begin(); it != meshes.end();) {
        if (frame - it->second.lastFrame > 600) {
          FreeMesh(it->second);
          it = meshes.erase(it);
        } else {
          ++it;
        }
      }
    }
  }

  bool Read(Bitmap& out) {
    if (lastW <= 0 || lastH <= 0) return false;
    out.width = lastW;
    out.height = lastH;
    out.rgba.resize(static_cast<std::size_t>(lastW * lastH * 4));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, lastW, lastH, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    // GL rows run bottom to top.
    std::size_t row = static_cast<std::size_t>(lastW) * 4;
    std::vector<std::uint8_t> tmp(row);
    for (int y = 0; y < lastH / 2; ++y) {
      std::uint8_t* a = &out.rgba[static_cast<std::size_t>(y) * row];
      std::uint8_t* b = &out.rgba[static_cast<std::size_t>(lastH - 1 - y) * row];
      std::memcpy(tmp.data(), a, row);
      std::memcpy(a, b, row);
      std::memcpy(b, tmp.data(), row);
    }
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
  }
};

namespace {

// A software GL driver takes scratch memory for every draw and gives it
// back at once; with glibc's default thresholds the heap's top is returned
// to the kernel each time and faulted in again on the next draw, which cost
// a third of the facility's frame on two cores. Keeping up to 256 MB of
// freed top and serving large blocks from the heap makes that memory stay.
void KeepDriverScratchMemory() {
#if defined(__GLIBC__)
  static const bool done = [] {
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    return true;
  }();
  (void)done;
#endif
}

}  // namespace

Result<std::unique_ptr<GlRenderer>> GlRenderer::Create(Log& log, const GlRendererOptions& options) {
  KeepDriverScratchMemory();
  auto impl = std::make_unique<Impl>(log, options);
  Status s = impl->Init();
  if (!s) return Error{s.error()};
  return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlRenderer::~GlRenderer() = default;
std::string GlRenderer::name() const { return impl_->opts.gles ? "gles" : "gl"; }
void GlRenderer::RenderFrame(Engine& engine, int width, int height) { impl_->Render(engine, width, height); }
bool GlRenderer::ReadFrame(Bitmap& out) { return impl_->Read(out); }
const RenderStats& GlRenderer::stats() const { return impl_->stats; }
void GlRenderer::Finish() { glFinish(); }
void GlRenderer::SetInternalHeight(int lines) { impl_->opts.internalHeight = lines; }
void GlRenderer::AddOverlay(Overlay overlay) { impl_->overlays.push_back(std::move(overlay)); }

}  // namespace ky
