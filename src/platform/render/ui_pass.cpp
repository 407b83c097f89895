// UI drawing on OpenGL 3.3 core / ES 3.0 (through libepoxy): one streamed
// vertex buffer per frame, batched by texture and material. Reads the UI
// module's canvases and graphics and the text module's glyph atlas.
#include "platform/render/ui_pass.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL 2: Emscripten's OpenGL ES 3.0
#else
#include <epoxy/gl.h>
#endif

#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/file_read.h"
#include "platform/core/game_object.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/procedural_texture.h"
#include "platform/render/small_sort.h"
#include "platform/text/text_service.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/touch_rules.h"
#include "platform/ui/ui_text.h"
#include "platform/view/camera.h"

namespace ky {

namespace {

// Ten packed floats, 40 bytes, already projected on the CPU. Keeping w lets the GPU do the
// perspective divide for canvases seen by a camera. The attribute pointers in Create describe this
// layout, so change both together.
struct Vertex {
  float clip[4];
  float uv[2];
  float color[4];
};

// A soft glow drawn by the opaque backdrop under it, in window pixels: the
// backdrop is a clear of its rectangle, and its quad is cut down to where
// the glow is.
struct FoldedGlow {
  Vec2 centre{0};
  Vec2 halfSize{1};
  Color color;
  Vec2 backdropMin{0}, backdropMax{0};
  Color backdrop;
};

struct Batch {
  GLuint texture;
  int mode;
  const UiMaterial* material;
  bool opaque;  // every pixel covers what is under it: drawn without blending
  GLsizei first, count;
  bool glow = false;  // mode 3: an opaque backdrop that also draws `folded`
  FoldedGlow folded;
};

// The shader's builds: a quad's mode (0 image, 1 glyph, 2 ripple, 3 a
// backdrop with its glow), plus kNoiseBuild when its material adds video
// noise.
constexpr int kBackdropGlow = 3;
constexpr int kNoiseBuild = 4;
constexpr int kUiBuilds = 8;

// Shapes an Image's sprite name can ask for besides the surface patterns.
Bitmap MakeSprite(const std::string& name) {
  constexpr int kSize = 64;
  Bitmap b;
  b.width = b.height = kSize;
  // White throughout; the shape goes into alpha alone, so the vertex colour can tint it.
  b.rgba.assign(kSize * kSize * 4, 255);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      float a = 1;
      // One pixel's width in the -1 to 1 coordinates, 0.03125, over which an edge fades. At r =
      // 0.984375 the circle's alpha is 0.015625 / 0.03125 = 0.5.
      float edge = 2.0f / kSize;
      if (name == "circle") a = std::clamp((1 - r) / edge, 0.0f, 1.0f);
      if (name == "ring") a = std::clamp((1 - r) / edge, 0.0f, 1.0f) * std::clamp((r - 0.8f) / edge, 0.0f, 1.0f);
      if (name == "glow") a = std::clamp(1 - r, 0.0f, 1.0f) * std::clamp(1 - r, 0.0f, 1.0f);
      b.rgba[static_cast<std::size_t>((y * kSize + x) * 4 + 3)] = static_cast<std::uint8_t>(std::lround(a * 255));
    }
  return b;
}

bool IsShapeSprite(const std::string& n) { return n == "circle" || n == "ring" || n == "glow"; }

// A sprite named "pictures/NAME" is a painted picture, content/pictures/NAME.png.
constexpr std::string_view kPicturePrefix = "pictures/";
constexpr std::size_t kMaxPictureBytes = 16u << 20;

bool IsPictureSprite(const std::string& n) { return n.rfind(kPicturePrefix, 0) == 0; }

// The picture, bottom row first, or nothing (an empty bitmap) when it
// cannot be read.
Bitmap ReadPicture(const std::filesystem::path& contentDir, const std::string& name) {
  Bitmap b;
  std::string file = name.substr(kPicturePrefix.size());
  if (file.empty() || file.find("..") != std::string::npos) return b;
  auto bytes = ReadRegularFile(contentDir / "pictures" / (file + ".png"), kMaxPictureBytes);
  if (!bytes) return b;
  int w = 0, h = 0, comp = 0;
  stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()), static_cast<int>(bytes->size()),
                                      &w, &h, &comp, 4);
  if (!px) return b;
  b.width = w;
  b.height = h;
  // The quads read their textures bottom row first, as GL keeps them.
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  b.rgba.resize(row * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y)
    std::copy_n(px + row * static_cast<std::size_t>(h - 1 - y), row, b.rgba.data() + row * static_cast<std::size_t>(y));
  stbi_image_free(px);
  return b;
}

// Below half an 8-bit step a graphic blends to exactly the colour under it,
// so a fade or overlay at rest is not drawn at all: a full-screen quad costs
// a software renderer as much as the whole 3D picture.
constexpr float kInvisibleAlpha = 0.5f / 255;

}  // namespace

struct UiPass::Impl {
  struct Build {
    GLuint id = 0;
    GLint time = -1, noise = -1, age = -1, anim = -1, startWidth = -1, width = -1;
    GLint glowCentre = -1, glowScale = -1, glowColor = -1;
  };
  std::array<Build, kUiBuilds> builds;
  // Textures whose every texel is opaque (render textures never count).
  std::unordered_set<GLuint> opaqueTextures;
  // When each ripple material's "_StartTime" last changed, in clock time:
  // the pulse's age needs no knowledge of the time base the game counts in.
  struct Pulse {
    float startTime = 0;
    double changedAt = 0;
  };
  std::unordered_map<const UiMaterial*, Pulse> pulses;
  const Scene* pulsesScene = nullptr;
  double now = 0;
  GLuint vao = 0, vbo = 0;
  std::unordered_map<std::string, GLuint> textures;
  std::filesystem::path contentDir;  // where pictures are read from: the shaders' folder's parent
  std::vector<GLuint> glyphPages;
  std::vector<Vertex> vertices;
  std::vector<Batch> batches;
  std::vector<Canvas*> order;
  std::vector<Text*> texts;
  int calls = 0;
  int w = 1, h = 1;
  UiPass::TextureLookup renderTexture;
  Mat4 viewProj{1};
  bool camera = false;

  ~Impl() {
    for (auto& [n, t] : textures) glDeleteTextures(1, &t);
    if (!glyphPages.empty()) glDeleteTextures(static_cast<GLsizei>(glyphPages.size()), glyphPages.data());
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    for (Build& b : builds)
      if (b.id) glDeleteProgram(b.id);
  }

  // A glow sprite over the plain opaque backdrop drawn just before it (a
  // title's or a menu's dark wash) is drawn by the backdrop's own pass: one
  // opaque pass instead of that and a blended one, which on a software
  // renderer costs a read and a write of every pixel the glow spans. Only a
  // glow wholly on the backdrop (or off the window) folds, so the picture is
  // the same but for rounding.
  bool FoldGlow(const Vec3 corners[4], Color c) {
    if (camera || batches.empty()) return false;
    Batch& under = batches.back();
    if (under.count != 6 || !under.opaque || under.mode != 0 || under.material || under.glow ||
        under.texture != Texture(""))
      return false;
    auto axisAligned = [](const Vec3* q) { return q[0].x == q[1].x && q[2].x == q[3].x && q[0].y == q[3].y && q[1].y == q[2].y; };
    if (!axisAligned(corners)) return false;
    // The backdrop's corners as drawn, back in window pixels.
    Vec3 back[4];
    for (int i = 0; i < 4; ++i) {
      const Vertex& v = vertices[static_cast<std::size_t>(under.first) + (i == 0 ? 0u : i == 1 ? 1u : i == 2 ? 2u : 5u)];
      back[i] = Vec3((v.clip[0] + 1) * 0.5f * static_cast<float>(w), (v.clip[1] + 1) * 0.5f * static_cast<float>(h), 0);
    }
    if (!axisAligned(back)) return false;
    auto lo = [](const Vec3* q) { return Vec2(std::min(q[0].x, q[2].x), std::min(q[0].y, q[2].y)); };
    auto hi = [](const Vec3* q) { return Vec2(std::max(q[0].x, q[2].x), std::max(q[0].y, q[2].y)); };
    const Vec2 glo = glm::max(lo(corners), Vec2(0)), ghi = glm::min(hi(corners), Vec2(w, h));
    const Vec2 blo = lo(back), bhi = hi(back);
    if (glo.x < blo.x - 0.5f || glo.y < blo.y - 0.5f || ghi.x > bhi.x + 0.5f || ghi.y > bhi.y + 0.5f) return false;
    const Vec2 size = hi(corners) - lo(corners);
    const Vec2 qlo = glm::max(lo(corners), blo), qhi = glm::min(hi(corners), bhi);
    if (size.x <= 0 || size.y <= 0 || qhi.x <= qlo.x || qhi.y <= qlo.y) return false;
    const Vertex& first = vertices[static_cast<std::size_t>(under.first)];
    under.glow = true;
    under.mode = kBackdropGlow;
    under.folded = FoldedGlow{(lo(corners) + hi(corners)) * 0.5f, size * 0.5f, c, blo, bhi,
                              Color{first.color[0], first.color[1], first.color[2], first.color[3]}};
    // The rest of the backdrop is a clear, which costs a fraction of a pass.
    const Vec2 cut[4] = {{qlo.x, qlo.y}, {qlo.x, qhi.y}, {qhi.x, qhi.y}, {qhi.x, qlo.y}};
    int k = 0;
    for (int i : {0, 1, 2, 0, 2, 3}) {
      Vertex& v = vertices[static_cast<std::size_t>(under.first + k++)];
      v.clip[0] = cut[i].x / static_cast<float>(w) * 2 - 1;
      v.clip[1] = cut[i].y / static_cast<float>(h) * 2 - 1;
    }
    return true;
  }

  GLuint Texture(const std::string& name) {
    auto it = textures.find(name);
    if (it != textures.end()) return it->second;
    Bitmap img;
    if (IsShapeSprite(name)) {
      img = MakeSprite(name);
    } else if (IsPictureSprite(name) && !(img = ReadPicture(contentDir, name)).rgba.empty()) {
      // read above; a picture that cannot be read draws as a plain rectangle
    } else {
      img = MakeTexture(IsKnownTexture(name) ? name : "none", name.empty() || !IsKnownTexture(name) ? 1 : 64);
    }
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    bool opaque = true;
    for (std::size_t i = 3; i < img.rgba.size() && opaque; i += 4) opaque = img.rgba[i] == 255;
    if (opaque) opaqueTextures.insert(t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    textures.emplace(name, t);
    return t;
  }

  // Brings the glyph pages on the GPU up to date with the atlas.
  void UploadGlyphs(GlyphAtlas& atlas) {
    const auto& pages = atlas.pages();
    // Glyph pages have one byte per pixel, so their rows need not end on the four-byte boundary GL
    // assumes by default.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const AtlasPage& p = pages[i];
      // Textures match atlas pages by index: a page past the end gets a new texture with a full
      // upload, an older one only its changed rectangle.
      bool fresh = i >= glyphPages.size();
      if (fresh) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, p.width, p.height, 0, GL_RED, GL_UNSIGNED_BYTE, p.pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glyphPages.push_back(t);
      } else if (p.dirty && !p.dirtyRect.empty()) {
        const AtlasRect& r = p.dirtyRect;
        glBindTexture(GL_TEXTURE_2D, glyphPages[i]);
        // Lets GL read a rectangle out of the whole page: with a page 512 wide and a rectangle at
        // x 10, y 3, reading starts at byte 3 * 512 + 10 = 1546. These settings are global to the
        // context, so they go back to 0 before another upload.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, p.width);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, r.x);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, r.y);
        glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.width, r.height, GL_RED, GL_UNSIGNED_BYTE, p.pixels.data());
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
      }
      atlas.ClearDirty(static_cast<int>(i));
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  }

  // Uses the `camera` and `viewProj` that Draw set for the current canvas. Without a camera,
  // positions are pixels from the bottom left: at width 800, x = 400 lands on 0, the middle.
  Vec4 Clip(Vec3 world) const {
    if (camera) return viewProj * Vec4(world, 1);
    return Vec4(world.x / static_cast<float>(w) * 2 - 1, world.y / static_cast<float>(h) * 2 - 1, 0, 1);
  }

  void Quad(const Vec3 corners[4], Vec2 uvMin, Vec2 uvMax, Color c, GLuint tex, int mode, const UiMaterial* mat,
            bool opaque = false) {
    // corners: bottom-left, top-left, top-right, bottom-right
    if (batches.empty() || batches.back().texture != tex || batches.back().mode != mode ||
        batches.back().material != mat || batches.back().opaque != opaque || batches.back().glow)
      batches.push_back(Batch{tex, mode, mat, opaque, static_cast<GLsizei>(vertices.size()), 0});
    const Vec2 uvs[4] = {{uvMin.x, uvMin.y}, {uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}};
    for (int i : {0, 1, 2, 0, 2, 3}) {
      Vec4 p = Clip(corners[i]);
      vertices.push_back(Vertex{{p.x, p.y, p.z, p.w}, {uvs[i].x, uvs[i].y}, {c.r, c.g, c.b, c.a}});
    }
    batches.back().count += 6;
  }

  void DrawGraphic(Graphic& g, TextService* textService) {
    RectTransform* rt = g.rectTransform();
    if (!rt) return;
    Color c = g.drawColor();
    if (auto* text = dynamic_cast<Text*>(&g)) {
      if (!textService || text->text.empty() || c.a < kInvisibleAlpha) return;
      const TextLayout& layout = text->layout();
      Vec2 origin = text->layoutOrigin();
      Mat4 m = rt->localToWorld();
      const auto& pages = textService->atlas().pages();
      for (const GlyphQuad& q : layout.glyphs) {
        if (q.page < 0 || static_cast<std::size_t>(q.page) >= glyphPages.size() ||
            static_cast<std::size_t>(q.page) >= pages.size())
          continue;
        Vec2 a = origin + q.min, b = origin + q.max;
        Vec3 corners[4] = {Vec3(m * Vec4(a.x, a.y, 0, 1)), Vec3(m * Vec4(a.x, b.y, 0, 1)),
                           Vec3(m * Vec4(b.x, b.y, 0, 1)), Vec3(m * Vec4(b.x, a.y, 0, 1))};
        // Atlas v runs down from the page's top row, which is the texture's first row.
        Quad(corners, Vec2(q.uvMin.x, q.uvMax.y), Vec2(q.uvMax.x, q.uvMin.y), c,
             glyphPages[static_cast<std::size_t>(q.page)], 1, nullptr);
      }
      return;
    }
    if (c.a < kInvisibleAlpha) return;
    Vec3 corners[4];
    rt->GetWorldCorners(corners);
    // A fade or a dimming panel reaches under the notch, past the safe area.
    if (root && !camera) BleedToScreen(*root, corners);
    Vec2 uvMin(0, 0), uvMax(1, 1);
    GLuint tex = 0;
    const UiMaterial* mat = nullptr;
    if (auto* img = dynamic_cast<Image*>(&g)) {
      tex = Texture(img->sprite);
      if (!img->material.floats.empty() || img->material.shader == "ripple") mat = &img->material;
      if (img->preserveAspect && !img->sprite.empty()) {
        // Sprites are square: fit a square in the rectangle, centred.
        Vec3 centre = (corners[0] + corners[2]) * 0.5f;
        Vec3 right = (corners[3] - corners[0]) * 0.5f, up = (corners[1] - corners[0]) * 0.5f;
        float lr = glm::length(right), lu = glm::length(up);
        if (lr > lu && lr > 0) right *= lu / lr;
        if (lu > lr && lu > 0) up *= lr / lu;
        corners[0] = centre - right - up, corners[1] = centre - right + up;
        corners[2] = centre + right + up, corners[3] = centre + right - up;
      }
      float fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
      if (fill <= 0) return;
      if (fill >= 1 && !mat && img->sprite == "glow" && FoldGlow(corners, c)) return;
      if (fill < 1) {
        corners[3] = corners[0] + (corners[3] - corners[0]) * fill;
        corners[2] = corners[1] + (corners[2] - corners[1]) * fill;
        uvMax.x = fill;
      }
    } else if (auto* raw = dynamic_cast<RawImage*>(&g)) {
      GLuint target = renderTexture ? renderTexture(raw->texture) : 0;
      tex = target ? target : Texture(raw->texture);
      uvMin = Vec2(raw->uvRect.x, raw->uvRect.y);
      uvMax = uvMin + Vec2(raw->uvRect.z, raw->uvRect.w);
    } else {
      tex = Texture("");
    }
    int mode = mat && mat->shader == "ripple" ? 2 : 0;
    Quad(corners, uvMin, uvMax, c, tex, mode, mat, mode == 0 && c.a >= 1 && opaqueTextures.count(tex) > 0);
  }

  // Seconds since `_StartTime` last changed, or -1 when the material has no such value. A material
  // seen for the first time starts at age 0. If the value changes when the clock is at 20, the age
  // at 20.5 is 0.5.
  float PulseAge(const UiMaterial& m) {
    if (!m.HasFloat("_StartTime")) return -1;
    float start = m.GetFloat("_StartTime");
    auto [it, fresh] = pulses.try_emplace(&m, Pulse{start, now});
    if (!fresh && it->second.startTime != start) it->second = Pulse{start, now};
    return static_cast<float>(now - it->second.changedAt);
  }

  const Canvas* root = nullptr;  // the canvas being drawn

  // Depth first, parent before children, so children are painted over their parent and later
  // siblings over earlier ones. An inactive object ends its whole branch.
  void Walk(GameObject& o, TextService* ts) {
    if (!o.activeInHierarchy()) return;
    for (auto& comp : o.components())
      if (auto* g = dynamic_cast<Graphic*>(comp.get()); g && g->enabled()) DrawGraphic(*g, ts);
    for (GameObject* ch : o.children()) Walk(*ch, ts);
  }

  void Flush(double time) {
    if (vertices.empty()) return;
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    const Build* current = nullptr;
    bool blending = true;
    glEnable(GL_BLEND);
    for (const Batch& b : batches) {
      float noise = b.material ? b.material->GetFloat("_Noise") : 0.0f;
      const Build& build = builds[static_cast<std::size_t>(b.mode + (noise > 0 ? kNoiseBuild : 0))];
      if (&build != current) {
        glUseProgram(build.id);
        current = &build;
      }
      if (blending == b.opaque) {
        blending = !b.opaque;
        if (blending)
          glEnable(GL_BLEND);
        else
          glDisable(GL_BLEND);
      }
      glBindTexture(GL_TEXTURE_2D, b.texture);
      if (noise > 0) {
        glUniform1f(build.time, static_cast<float>(time));
        glUniform1f(build.noise, noise);
      }
      if (b.glow) {
        // The pixels whose centres the backdrop's quad covered.
        const FoldedGlow& f = b.folded;
        const int x0 = static_cast<int>(std::ceil(f.backdropMin.x - 0.5f)), y0 = static_cast<int>(std::ceil(f.backdropMin.y - 0.5f));
        const int x1 = static_cast<int>(std::ceil(f.backdropMax.x - 0.5f)), y1 = static_cast<int>(std::ceil(f.backdropMax.y - 0.5f));
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
        glClearColor(f.backdrop.r, f.backdrop.g, f.backdrop.b, f.backdrop.a);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glUniform2f(build.glowCentre, b.folded.centre.x, b.folded.centre.y);
        glUniform2f(build.glowScale, 1 / b.folded.halfSize.x, 1 / b.folded.halfSize.y);
        glUniform4f(build.glowColor, b.folded.color.r, b.folded.color.g, b.folded.color.b, b.folded.color.a);
      }
      if (b.mode == 2) {
        glUniform1f(build.age, PulseAge(*b.material));
        glUniform1f(build.anim, b.material->GetFloat("_AnimationTime"));
        glUniform1f(build.startWidth, b.material->GetFloat("_StartWidth"));
        glUniform1f(build.width, b.material->GetFloat("_Width"));
      }
      glDrawArrays(GL_TRIANGLES, b.first, b.count);
      ++calls;
    }
    glEnable(GL_BLEND);
    glBindVertexArray(0);
    vertices.clear();
    batches.clear();
  }

  void Draw(Engine& engine, int width, int height) {
    calls = 0;
    w = std::max(width, 1);
    h = std::max(height, 1);
    Scene* scene = engine.scene();
    EventSystem* events = scene ? scene->GetSystem<EventSystem>() : nullptr;
    if (!events) return;
    now = engine.clock().time;
    if (scene != pulsesScene) {
      pulses.clear();
      pulsesScene = scene;
    }
    order.clear();
    for (Canvas* c : events->canvases())
      if (c->isLive() && c->isRootCanvas()) order.push_back(c);
    if (order.empty()) return;
    // Camera canvases under overlays; within each, higher sortingOrder on top.
    StableSortSmall(order.begin(), order.end(), [](Canvas* a, Canvas* b) {
      bool oa = a->eventCamera() == nullptr, ob = b->eventCamera() == nullptr;
      if (oa != ob) return !oa;
      return a->sortingOrder < b->sortingOrder;
    });
    TextService* ts = engine.Service<TextService>();
    // Lay texts out first so every glyph they need is in the atlas.
    if (ts) {
      texts.clear();
      for (Canvas* c : order) c->gameObject().GetComponentsInChildren(texts, false);
      for (Text* t : texts)
        if (t->isActiveAndEnabled()) t->layout();
      UploadGlyphs(ts->atlas());
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (Canvas* c : order) {
      Camera* cam = c->eventCamera();
      camera = cam != nullptr;
      if (cam) viewProj = cam->projectionMatrix() * cam->viewMatrix();
      root = c;
      Walk(c->gameObject(), ts);
      Flush(engine.clock().time);
    }
    glDisable(GL_BLEND);
  }
};

Result<std::unique_ptr<UiPass>> UiPass::Create(const std::string& shaderDir, bool gles, TextureLookup renderTexture) {
  auto impl = std::make_unique<Impl>();
  impl->renderTexture = std::move(renderTexture);
  impl->contentDir = std::filesystem::path(shaderDir).parent_path();
  // Every build at once: eight small programs, and a broken shader fails the
  // start instead of a later frame.
  for (int key = 0; key < kUiBuilds; ++key) {
    int mode = key % kNoiseBuild;
    std::string defines = mode == 1   ? "#define UI_GLYPH 1\n"
                          : mode == 2 ? "#define UI_RIPPLE 1\n"
                          : mode == kBackdropGlow ? "#define UI_BACKDROP_GLOW 1\n"
                                                  : "";
    if (key >= kNoiseBuild) defines += "#define UI_NOISE 1\n";
    auto p = BuildShaderProgram(shaderDir, "ui", gles, defines);
    if (!p) return Error{p.error()};
    Impl::Build& b = impl->builds[static_cast<std::size_t>(key)];
    b.id = *p;
    b.time = glGetUniformLocation(b.id, "uTime");
    b.noise = glGetUniformLocation(b.id, "_Noise");
    b.age = glGetUniformLocation(b.id, "uPulseAge");
    b.anim = glGetUniformLocation(b.id, "_AnimationTime");
    b.startWidth = glGetUniformLocation(b.id, "_StartWidth");
    b.width = glGetUniformLocation(b.id, "_Width");
    b.glowCentre = glGetUniformLocation(b.id, "uGlowCentre");
    b.glowScale = glGetUniformLocation(b.id, "uGlowScale");
    b.glowColor = glGetUniformLocation(b.id, "uGlowColor");
    glUseProgram(b.id);
    glUniform1i(glGetUniformLocation(b.id, "uTex"), 0);
  }
  glGenVertexArrays(1, &impl->vao);
  glGenBuffers(1, &impl->vbo);
  glBindVertexArray(impl->vao);
  glBindBuffer(GL_ARRAY_BUFFER, impl->vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, clip)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
  return std::unique_ptr<UiPass>(new UiPass(std::move(impl)));
}

UiPass::UiPass(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is a complete type, because destroying the unique_ptr has to delete it.
UiPass::~UiPass() = default;
void UiPass::Draw(Engine& engine, int width, int height) { impl_->Draw(engine, width, height); }
int UiPass::drawCalls() const { return impl_->calls; }

}  // namespace ky
