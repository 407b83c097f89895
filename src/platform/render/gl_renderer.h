// The OpenGL renderer: OpenGL 3.3 core or OpenGL ES 3.0 through libepoxy.
// Draws the 3D scene into a low-resolution target (270 lines by default),
// scales it up to the window without smoothing, then draws overlays (the
// UI) at full resolution. Needs a current GL context on the calling thread;
// the window loop makes one with SDL.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/result.h"
#include "platform/render/renderer.h"

namespace ky {

struct GlRendererOptions {
  int internalHeight = 270;  // lines of the 3D target; 0 draws at the window's size
  bool gles = false;         // the context is OpenGL ES 3.0
  int shadowMapSize = 512;  // enough for a 270-line picture
  // Lays the opaque objects' depth down before lighting them, so each visible
  // pixel is lit once; the price is drawing the opaque objects twice. Off:
  // with what the walls hide left out and the rest drawn near to far, the
  // second round of draws costs a software renderer more than it saves.
  bool depthPrepass = false;
  // Leaves out what walls, floors and ceilings hide from the camera (a
  // coarse test that never drops anything that would show).
  bool occlusionCulling = true;
  // Draws small meshes that share a material and lights as one, their
  // vertices moved on the CPU (the picture differs only by rounding).
  bool batchSmallMeshes = true;
  // Draws large opaque faces made of rectangles (floors, walls, ceilings)
  // as tiles of a few metres, each lit only by the lights that reach it
  // (the picture differs only by rounding).
  bool tileLargeFaces = true;
  // At the window's own size (internalHeight 0, or as many lines as the
  // window), draws the 3D picture straight into the window instead of into
  // a target copied to it, when the window's depth buffer has 24 bits or
  // more (the same picture, one full-screen copy less).
  bool drawFullSizeInWindow = true;
  std::string shaderDir;  // empty: the shipped content's shaders folder
  // Folders laid out like the content whose light/ holds baked light too,
  // looked in after the content's own (the benchmarks' rooms).
  std::vector<std::string> moreContentDirs;
};

class GlRenderer final : public Renderer {
 public:
  // Compiles the shaders and makes the GPU objects; fails with the
  // compiler's message.
  static Result<std::unique_ptr<GlRenderer>> Create(Log& log, const GlRendererOptions& options);
  ~GlRenderer() override;

  std::string name() const override;
  void RenderFrame(Engine& engine, int width, int height) override;
  bool ReadFrame(Bitmap& out) override;
  void Finish() override;
  const RenderStats& stats() const override;

  // Changes the 3D target's height (0: full resolution) from the next frame.
  void SetInternalHeight(int lines);

  // Something drawn over the upscaled scene at full resolution, in the order
  // added (the UI). Called with the GL state reset to the window.
  using Overlay = std::function<void(Engine&, int width, int height)>;
  void AddOverlay(Overlay overlay);

  struct Impl;

 private:
  explicit GlRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The first lines of every shader for a profile: the version line, and for
// ES the default precisions.
std::string ShaderHeader(bool gles);
// The shader programs the renderer uses (each a NAME.vert and NAME.frag).
const std::vector<std::string>& ShaderProgramNames();
// Compiles and links one program from the shader folder in a profile (a GL
// context of that profile must be current); returns its GL name. `defines`
// (lines of "#define ...") go after the version line, selecting a build of
// the program.
Result<unsigned> BuildShaderProgram(const std::string& shaderDir, const std::string& name, bool gles,
                                    const std::string& defines = "");
// The builds of the lit program, by a key of bits: 1 the television's
// static, 2 the shadow lookup, 4 unlit, 8 the camera's grain and vignette,
// 16 a brightness other than 1, the fog mode times 32 (0 none, 1 linear,
// 2 exponential, 3 exponential squared), kLitBaked the level's baked light
// in place of the ambient, kLitProbes the baked probes in place of the
// ambient, and LitLightMix times 1 << kLitMixShift: how many spot and point
// lights the draw is given, so the shader's light loops have fixed lengths.
constexpr int kLitMaxLights = 8;
constexpr int kLitLightMixes = (kLitMaxLights + 1) * (kLitMaxLights + 2) / 2;
constexpr int kLitBaked = 128;
constexpr int kLitProbes = 256;
constexpr int kLitMixShift = 9;
constexpr int kLitBuilds = (1 << kLitMixShift) * kLitLightMixes;
// The mix of `spots` spot lights followed by `points` point lights (together
// at most kLitMaxLights).
constexpr int LitLightMix(int spots, int points) { return (spots + points) * (spots + points + 1) / 2 + spots; }
// The define lines that select one build.
std::string LitShaderDefines(int key);
// The shipped shader folder.
std::string DefaultShaderDir();

}  // namespace ky
