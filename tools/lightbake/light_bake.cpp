#include "light_bake.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <thread>
#include <unordered_map>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/geometry/mesh_shape.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/procedural_texture.h"

namespace ky {

namespace {

// Tags of the things that move in play, whatever component moves them.
constexpr const char* kMovingTags[] = {"Door", "DoubleDoor", "SlideDoor", "Exit", "ShowerCurtain",
                                       "Shokusenki", "Goishi", "Item", "TV", "Enemy", "Player"};

bool Moves(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent()) {
    if (p->GetComponent<Animator>() || p->GetComponent<Rigidbody>()) return true;
    for (const char* t : kMovingTags)
      if (p->CompareTag(t)) return true;
  }
  return false;
}

bool Below(const GameObject& o, const GameObject& root) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (p == &root) return true;
  return false;
}

// A solid box of the level as the rays see it.
struct Solid {
  Mat4 toLocal;   // world to the box's own space
  Mat4 toWorld;
  Vec3 half;      // half size in its own space
  Vec3 min, max;  // world bounds
  Vec3 albedo;
  int baked = -1;  // index among the baked boxes, -1 when it only blocks
};

// Bounding volume hierarchy over the solids' world bounds.
struct Bvh {
  struct Node {
    Vec3 min, max;
    int left = -1, right = -1, first = 0, count = 0;
  };
  std::vector<Node> nodes;
  std::vector<int> order;
  const std::vector<Solid>* solids = nullptr;

  void Build(const std::vector<Solid>& s) {
    solids = &s;
    order.resize(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) order[i] = static_cast<int>(i);
    nodes.clear();
    nodes.reserve(s.size() * 2 + 1);
    if (!s.empty()) Split(0, static_cast<int>(s.size()));
  }
  int Split(int first, int count) {
    Node n;
    n.min = Vec3(1e30f);
    n.max = Vec3(-1e30f);
    for (int i = first; i < first + count; ++i) {
      n.min = glm::min(n.min, (*solids)[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])].min);
      n.max = glm::max(n.max, (*solids)[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])].max);
    }
    int at = static_cast<int>(nodes.size());
    nodes.push_back(n);
    if (count <= 4) {
      nodes[static_cast<std::size_t>(at)].first = first;
      nodes[static_cast<std::size_t>(at)].count = count;
      return at;
    }
    Vec3 ext = n.max - n.min;
    int axis = ext.x >= ext.y && ext.x >= ext.z ? 0 : ext.y >= ext.z ? 1 : 2;
    auto b = order.begin() + first, e = b + count, mid = b + count / 2;
    std::nth_element(b, mid, e, [&](int x, int y) {
      const Solid& a = (*solids)[static_cast<std::size_t>(x)];
      const Solid& c = (*solids)[static_cast<std::size_t>(y)];
      return a.min[axis] + a.max[axis] < c.min[axis] + c.max[axis];
    });
    int l = Split(first, count / 2);
    int r = Split(first + count / 2, count - count / 2);
    nodes[static_cast<std::size_t>(at)].left = l;
    nodes[static_cast<std::size_t>(at)].right = r;
    return at;
  }

  // Visits the solids of every leaf whose node `enter` accepts, until
  // `solid` returns true (then Walk does too).
  template <class Enter, class Visit>
  bool Walk(Enter&& enter, Visit&& solid) const {
    if (nodes.empty()) return false;
    int stack[128];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const Node& n = nodes[static_cast<std::size_t>(stack[--top])];
      if (!enter(n)) continue;
      if (n.left >= 0) {
        stack[top++] = n.left;
        stack[top++] = n.right;
        continue;
      }
      for (int i = n.first; i < n.first + n.count; ++i)
        if (solid(order[static_cast<std::size_t>(i)])) return true;
    }
    return false;
  }

  static bool SlabHit(Vec3 o, Vec3 invD, Vec3 mn, Vec3 mx, float tmax, float& tnear) {
    Vec3 t0 = (mn - o) * invD, t1 = (mx - o) * invD;
    Vec3 lo = glm::min(t0, t1), hi = glm::max(t0, t1);
    float a = std::max({lo.x, lo.y, lo.z, 0.0f}), b = std::min({hi.x, hi.y, hi.z, tmax});
    tnear = a;
    return a <= b;
  }

  struct Hit {
    int solid = -1;
    float t = 0;
    Vec3 local{0};  // the hit point in the box's own space
    int face = 0;
  };

  // The nearest solid the ray enters before tmax (any solid at all when
  // `any`). A ray starting inside a box hits it at once.
  Hit Trace(Vec3 o, Vec3 d, float tmax, bool any) const {
    Hit best;
    best.t = tmax;
    Vec3 invD(1.0f / (std::abs(d.x) > 1e-12f ? d.x : 1e-12f), 1.0f / (std::abs(d.y) > 1e-12f ? d.y : 1e-12f),
              1.0f / (std::abs(d.z) > 1e-12f ? d.z : 1e-12f));
    auto reaches = [&](const Node& n) {
      float tn;
      return SlabHit(o, invD, n.min, n.max, best.t, tn);
    };
    Walk(reaches, [&](int si) {
        const Solid& s = (*solids)[static_cast<std::size_t>(si)];
        Vec3 lo = Vec3(s.toLocal * Vec4(o, 1)), ld = Vec3(s.toLocal * Vec4(d, 0));
        Vec3 inv(1.0f / (std::abs(ld.x) > 1e-12f ? ld.x : 1e-12f), 1.0f / (std::abs(ld.y) > 1e-12f ? ld.y : 1e-12f),
                 1.0f / (std::abs(ld.z) > 1e-12f ? ld.z : 1e-12f));
        Vec3 t0 = (-s.half - lo) * inv, t1 = (s.half - lo) * inv;
        Vec3 tlo = glm::min(t0, t1), thi = glm::max(t0, t1);
        float enter = std::max({tlo.x, tlo.y, tlo.z}), leave = std::min({thi.x, thi.y, thi.z});
        float t = std::max(enter, 0.0f);
        if (leave < t || t >= best.t) return false;
        best.solid = si;
        best.t = t;
        best.local = lo + ld * t;
        int axis = tlo.x >= tlo.y && tlo.x >= tlo.z ? 0 : tlo.y >= tlo.z ? 1 : 2;
        // Entered through the face toward the ray's origin.
        best.face = axis * 2 + (ld[axis] > 0 ? 1 : 0);
        return any;
    });
    return best;
  }

  // True when the point lies inside a solid other than `except`, deeper
  // than `margin`.
  bool Inside(Vec3 p, int except, float margin) const {
    auto enter = [&](const Node& n) {
      return !glm::any(glm::lessThan(p, n.min)) && !glm::any(glm::greaterThan(p, n.max));
    };
    return Walk(enter, [&](int si) {
      if (si == except) return false;
      const Solid& s = (*solids)[static_cast<std::size_t>(si)];
      Vec3 l = glm::abs(Vec3(s.toLocal * Vec4(p, 1)));
      return l.x < s.half.x - margin && l.y < s.half.y - margin && l.z < s.half.z - margin;
    });
  }
};

struct Lamp {
  Vec3 pos, color, dir;
  float invRange2, range, cosOuter, coneSpan;
  bool spot;
};

// The lit shader's falloff and cone for a lamp at a point, with the unit
// direction to the lamp; 0 outside its reach.
float LampReach(const Lamp& l, Vec3 p, Vec3& toLamp, float& dist) {
  Vec3 v = l.pos - p;
  float d2 = std::max(glm::dot(v, v), 1e-8f);
  dist = std::sqrt(d2);
  toLamp = v / dist;
  float r2 = d2 * l.invRange2;
  if (r2 >= 1) return 0;
  float fade = 1 - r2;
  float f = fade * fade / (1 + 4 * r2);
  if (l.spot) {
    float t = std::clamp((glm::dot(-toLamp, l.dir) - l.cosOuter) * l.coneSpan, 0.0f, 1.0f);
    f *= t * t * (3 - 2 * t);
  }
  return f;
}

constexpr float kPi = 3.14159265358979f;

std::uint32_t Mix(std::uint32_t h) {
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}
float Unit(std::uint32_t h) { return static_cast<float>(Mix(h) >> 8) * (1.0f / 16777216.0f); }

void Frame(Vec3 n, Vec3& t, Vec3& b) {
  Vec3 a = std::abs(n.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  t = glm::normalize(glm::cross(a, n));
  b = glm::cross(n, t);
}

// Ray k of `count` over the hemisphere around n, cosine-distributed and
// stratified, jittered by `seed`.
Vec3 CosineRay(Vec3 n, Vec3 t, Vec3 b, int k, int count, std::uint32_t seed) {
  int cols = std::max(1, static_cast<int>(std::sqrt(static_cast<float>(count))));
  int rows = (count + cols - 1) / cols;
  float u = (static_cast<float>(k % cols) + Unit(seed * 2654435761u + static_cast<std::uint32_t>(k) * 2u)) / static_cast<float>(cols);
  float v = (static_cast<float>(k / cols) + Unit(seed * 2246822519u + static_cast<std::uint32_t>(k) * 2u + 1u)) / static_cast<float>(rows);
  v = std::min(v, 1.0f);
  float r = std::sqrt(v), phi = 2 * kPi * u;
  return glm::normalize(t * (r * std::cos(phi)) + b * (r * std::sin(phi)) + n * std::sqrt(std::max(0.0f, 1 - v)));
}

// Ray k of `count` over the whole sphere (a spiral, turned by `seed`).
Vec3 SphereRay(int k, int count, std::uint32_t seed) {
  float z = 1 - (2 * static_cast<float>(k) + 1) / static_cast<float>(count);
  float r = std::sqrt(std::max(0.0f, 1 - z * z));
  float phi = static_cast<float>(k) * 2.39996323f + Unit(seed) * 2 * kPi;
  return Vec3(r * std::cos(phi), z, r * std::sin(phi));
}

template <class F>
void Parallel(int count, int threads, F&& f) {
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i; (i = next.fetch_add(1)) < count;) f(i);
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
}

Vec3 TextureMean(const std::string& name) {
  static std::map<std::string, Vec3> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  Bitmap b = MakeTexture(name, 64);
  Vec3 sum(0);
  for (std::size_t i = 0; i + 3 < b.rgba.size(); i += 4) sum += Vec3(b.rgba[i], b.rgba[i + 1], b.rgba[i + 2]);
  Vec3 mean = b.rgba.empty() ? Vec3(1) : sum / (255.0f * static_cast<float>(b.rgba.size() / 4));
  cache[name] = mean;
  return mean;
}

// A box shape's solid as the rays see it (its albedo and bake index unset).
Solid SolidOfBox(const GameObject& go, const MeshShape& shape) {
  Solid s;
  s.toWorld = go.transform().localToWorld();
  s.toLocal = glm::inverse(s.toWorld);
  s.half = shape.size * 0.5f;
  s.min = Vec3(1e30f);
  s.max = Vec3(-1e30f);
  for (int c = 0; c < 8; ++c) {
    Vec3 corner((c & 1) ? s.half.x : -s.half.x, (c & 2) ? s.half.y : -s.half.y, (c & 4) ? s.half.z : -s.half.z);
    Vec3 w = Vec3(s.toWorld * Vec4(corner, 1));
    s.min = glm::min(s.min, w);
    s.max = glm::max(s.max, w);
  }
  return s;
}

struct Texel {
  Vec3 pos, normal;
  bool buried;
};

}  // namespace

Result<BakedLight> BakeScene(Scene& scene, const BakeOptions& o, BakeStats* stats) {
  GameObject* root = nullptr;
  for (GameObject* r : scene.roots())
    if (r->name() == o.root) root = r;
  if (!root) return Error{"no root object '" + o.root + "' in the scene"};
  int threads = o.threads > 0 ? o.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

  BakedLight out;
  out.range = o.range;
  std::vector<Solid> solids, blockers;
  std::vector<const MeshShape*> bakedShapes;
  std::vector<Vec3> bakedWorldScale;
  std::map<std::string, int> pathCount;
  RenderSettings* settings = nullptr;
  std::vector<Lamp> lamps;
  Vec3 solidMin(1e30f), solidMax(-1e30f);
  for (const auto& up : scene.objects()) {
    GameObject& go = *up;
    if (!go.activeInHierarchy()) continue;
    // The scene's look, wherever it sits.
    if (auto* rs = go.GetComponent<RenderSettings>(); rs && !settings) settings = rs;
    if (!Below(go, *root)) continue;
    if (auto* l = go.GetComponent<Light>(); l && l->enabled() && !Moves(go) && !(l->shadows && l->isSpot()) &&
                                            l->intensity > 0 && l->range > 0) {
      Lamp lamp;
      const Transform& t = go.transform();
      lamp.pos = t.position();
      lamp.dir = t.forward();
      lamp.color = Vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
      lamp.range = l->range;
      lamp.invRange2 = 1.0f / (l->range * l->range);
      lamp.spot = l->isSpot();
      float half = glm::radians(std::clamp(l->spotAngle, 0.1f, 179.0f) * 0.5f);
      lamp.cosOuter = lamp.spot ? std::cos(half) : -2.0f;
      lamp.coneSpan = lamp.spot ? 1.0f / std::max(std::cos(half * 0.8f) - lamp.cosOuter, 1e-5f) : 1.0f;
      lamps.push_back(lamp);
      out.lamps.push_back(BakedLamp{go.path(), lamp.pos});
    }
    auto* mr = go.GetComponent<MeshRenderer>();
    auto* shape = go.GetComponent<MeshShape>();
    // A prop's solid box that a model draws: it shades what is round it,
    // but has no texels of its own (the model takes the probes' light).
    if (!mr && shape && shape->enabled() && shape->primitive == "box" && go.layer() == 0 &&
        go.GetComponent<BoxCollider>() && !Moves(go)) {
      blockers.push_back(SolidOfBox(go, *shape));
      continue;
    }
    if (!mr || !mr->enabled() || !shape || shape->primitive != "box" || dynamic_cast<SkinnedMeshRenderer*>(mr) ||
        Moves(go))
      continue;
    const Material* mat = mr->drawnMaterial();
    if (mat && (mat->shader == "unlit" || mat->color.a < 0.999f)) continue;
    Solid s = SolidOfBox(go, *shape);
    Color c = mat ? mat->color : Color{0.6f, 0.6f, 0.6f, 1};
    s.albedo = Vec3(c.r, c.g, c.b) * TextureMean(mat ? mat->texture : "none");
    if (go.layer() == 0) {
      solidMin = glm::min(solidMin, s.min);
      solidMax = glm::max(solidMax, s.max);
    }
    std::string path = go.path();
    ++pathCount[path];
    s.baked = static_cast<int>(out.boxes.size());
    BakedBox box;
    box.path = path;
    box.size = shape->size;
    out.boxes.push_back(box);
    bakedShapes.push_back(shape);
    bakedWorldScale.push_back(Vec3(glm::length(Vec3(s.toWorld[0])), glm::length(Vec3(s.toWorld[1])),
                                   glm::length(Vec3(s.toWorld[2]))));
    solids.push_back(s);
  }
  // The blockers go after every baked box, so a solid's index is its box's
  // for all that are baked.
  const std::size_t bakedSolids = solids.size();
  solids.insert(solids.end(), blockers.begin(), blockers.end());
  // A lamp whose path stands twice could not be told apart in the game (it
  // would be lit twice): it stays real-time.
  {
    std::map<std::string, int> lampCount;
    for (const BakedLamp& l : out.lamps) ++lampCount[l.path];
    std::vector<Lamp> kept;
    std::vector<BakedLamp> keptData;
    for (std::size_t i = 0; i < lamps.size(); ++i)
      if (lampCount[out.lamps[i].path] == 1) {
        kept.push_back(lamps[i]);
        keptData.push_back(out.lamps[i]);
      }
    lamps = std::move(kept);
    out.lamps = std::move(keptData);
  }
  Vec3 ambient = settings ? Vec3(settings->ambientColor.r, settings->ambientColor.g, settings->ambientColor.b) *
                                settings->ambientIntensity
                          : Vec3(0.05f);
  Bvh bvh;
  bvh.Build(solids);

  // The atlas: each face's texels, packed in rows by height.
  struct FaceRef {
    int box, face, w, h;
  };
  std::vector<FaceRef> faces;
  for (std::size_t b = 0; b < out.boxes.size(); ++b)
    for (int f = 0; f < kBoxFaces; ++f) {
      Vec3 size = out.boxes[b].size * bakedWorldScale[b];
      auto n = [&](float len) { return std::clamp(static_cast<int>(std::ceil(len / o.texel)) + 1, 2, 512); };
      faces.push_back(FaceRef{static_cast<int>(b), f, n(size[BoxFaceAxisS(f)]), n(size[BoxFaceAxisT(f)])});
    }
  std::vector<std::size_t> byHeight(faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i) byHeight[i] = i;
  std::stable_sort(byHeight.begin(), byHeight.end(), [&](std::size_t a, std::size_t b) {
    return faces[a].h != faces[b].h ? faces[a].h > faces[b].h : faces[a].w > faces[b].w;
  });
  // Each rectangle has a border of one texel, a copy of its edge: a pixel
  // on a face's edge may be shaded a little past it, and must not read the
  // next rectangle.
  int x = 0, y = 0, rowH = 0;
  for (std::size_t i : byHeight) {
    FaceRef& f = faces[i];
    if (x + f.w + 2 > o.atlasWidth) {
      x = 0;
      y += rowH;
      rowH = 0;
    }
    out.boxes[static_cast<std::size_t>(f.box)].faces[static_cast<std::size_t>(f.face)] = AtlasRect{x + 1, y + 1, f.w, f.h};
    x += f.w + 2;
    rowH = std::max(rowH, f.h + 2);
  }
  out.atlasWidth = o.atlasWidth;
  out.atlasHeight = std::max(4, (y + rowH + 3) / 4 * 4);
  if (out.atlasHeight > 4096) return Error{"the level's faces do not fit a 4096-line atlas; bake with coarser texels"};

  // Each texel's place on its face.
  std::size_t atlasTexels = static_cast<std::size_t>(out.atlasWidth) * static_cast<std::size_t>(out.atlasHeight);
  std::vector<int> owner(atlasTexels, -1);  // the solid a texel belongs to
  std::vector<Texel> texels(atlasTexels);
  for (std::size_t si = 0; si < bakedSolids; ++si) {
    const Solid& s = solids[si];
    const BakedBox& box = out.boxes[static_cast<std::size_t>(s.baked)];
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(s.toWorld)));
    for (int f = 0; f < kBoxFaces; ++f) {
      const AtlasRect& r = box.faces[static_cast<std::size_t>(f)];
      int a = f / 2, sa = BoxFaceAxisS(f), ta = BoxFaceAxisT(f);
      Vec3 scale = bakedWorldScale[si];
      // Texels on the edges are moved 1 cm in, so their rays do not start
      // on the neighbouring face.
      float insetS = std::min(0.01f / std::max(box.size[sa] * scale[sa], 1e-4f), 0.25f);
      float insetT = std::min(0.01f / std::max(box.size[ta] * scale[ta], 1e-4f), 0.25f);
      Vec3 wn = glm::normalize(nm * BoxFaceNormal(f));
      for (int j = 0; j < r.h; ++j)
        for (int i = 0; i < r.w; ++i) {
          float u = std::clamp(static_cast<float>(i) / static_cast<float>(r.w - 1), insetS, 1 - insetS);
          float v = std::clamp(static_cast<float>(j) / static_cast<float>(r.h - 1), insetT, 1 - insetT);
          Vec3 local(0);
          local[a] = f % 2 ? -s.half[a] : s.half[a];
          local[sa] = (u - 0.5f) * 2 * s.half[sa];
          local[ta] = (v - 0.5f) * 2 * s.half[ta];
          std::size_t at = static_cast<std::size_t>(r.y + j) * static_cast<std::size_t>(out.atlasWidth) +
                           static_cast<std::size_t>(r.x + i);
          Texel& t = texels[at];
          t.pos = Vec3(s.toWorld * Vec4(local, 1));
          t.normal = wn;
          // A texel under another box is never seen: it stays dark, so it
          // cannot bleed light into a corner.
          t.buried = bvh.Inside(t.pos + wn * 0.002f, static_cast<int>(si), 0.0f);
          owner[at] = static_cast<int>(si);
        }
    }
  }

  auto directAt = [&](Vec3 p, Vec3 n) {
    Vec3 e(0);
    for (const Lamp& l : lamps) {
      Vec3 toLamp;
      float dist;
      float f = LampReach(l, p, toLamp, dist);
      float lambert = glm::dot(n, toLamp);
      if (f <= 0 || lambert <= 0) continue;
      Vec3 o0 = p + n * 0.003f;
      if (bvh.Trace(o0, toLamp, dist - 0.02f, true).solid >= 0) continue;
      e += l.color * (f * lambert);
    }
    return e;
  };

  std::vector<Vec3> direct(atlasTexels, Vec3(0)), light(atlasTexels, Vec3(0)), ao(atlasTexels, Vec3(0));
  std::vector<std::size_t> live;
  for (std::size_t i = 0; i < atlasTexels; ++i)
    if (owner[i] >= 0 && !texels[i].buried) live.push_back(i);
  Parallel(static_cast<int>(live.size()), threads, [&](int k) {
    std::size_t i = live[static_cast<std::size_t>(k)];
    direct[i] = directAt(texels[i].pos, texels[i].normal);
  });

  // The light leaving a hit point toward the ray: its surface's colour
  // times what arrives there (the texel lookup the shader would make).
  auto hitLight = [&](const Bvh::Hit& h, const std::vector<Vec3>& arriving) -> Vec3 {
    const Solid& s = solids[static_cast<std::size_t>(h.solid)];
    // A blocker sends back nothing: it is furniture in the dark.
    if (s.baked < 0) return Vec3(0);
    const BakedBox& box = out.boxes[static_cast<std::size_t>(s.baked)];
    Vec2 st = BoxFaceCoords(h.face, h.local, box.size);
    const AtlasRect& r = box.faces[static_cast<std::size_t>(h.face)];
    int i = std::clamp(static_cast<int>(std::lround(st.x * static_cast<float>(r.w - 1))), 0, r.w - 1);
    int j = std::clamp(static_cast<int>(std::lround(st.y * static_cast<float>(r.h - 1))), 0, r.h - 1);
    std::size_t at = static_cast<std::size_t>(r.y + j) * static_cast<std::size_t>(out.atlasWidth) +
                     static_cast<std::size_t>(r.x + i);
    return s.albedo * arriving[at];
  };

  // Bounces: each pass gathers what the pass before left on the surfaces.
  std::vector<Vec3> arriving = direct;
  std::vector<float> open(atlasTexels, 0.0f);
  for (int pass = 0; pass < std::max(o.bounces, 1); ++pass) {
    Parallel(static_cast<int>(live.size()), threads, [&](int k) {
      std::size_t i = live[static_cast<std::size_t>(k)];
      const Texel& t = texels[i];
      Vec3 tb, bb;
      Frame(t.normal, tb, bb);
      Vec3 sum(0);
      int unoccluded = 0;
      for (int r = 0; r < o.rays; ++r) {
        Vec3 d = CosineRay(t.normal, tb, bb, r, o.rays, static_cast<std::uint32_t>(i));
        Bvh::Hit h = bvh.Trace(t.pos + t.normal * 0.003f, d, 40.0f, false);
        if (h.solid < 0) {
          ++unoccluded;
          continue;
        }
        if (h.t > o.occlusionReach) ++unoccluded;
        sum += hitLight(h, arriving);
      }
      light[i] = direct[i] + sum / static_cast<float>(o.rays);
      open[i] = static_cast<float>(unoccluded) / static_cast<float>(o.rays);
    });
    if (o.bounces > 0) arriving = light;
  }
  out.atlas.assign(atlasTexels * 4, 0);
  for (std::size_t i = 0; i < atlasTexels; ++i) {
    out.atlas[i * 4 + 3] = 255;
    if (owner[i] < 0 || texels[i].buried) continue;
    Vec3 e = (o.bounces > 0 ? light[i] : direct[i]) + ambient * open[i];
    for (int c = 0; c < 3; ++c) out.atlas[i * 4 + static_cast<std::size_t>(c)] = EncodeIrradiance(e[c], o.range);
  }

  // Texels under another box are never seen, but the filter blends them
  // into their visible neighbours: they take the darkest of those next to
  // them, which keeps a seam from turning black without ever carrying light
  // across a wall (under a wall the darker side wins).
  for (int round = 0; round < 2; ++round) {
    std::vector<char> filled(atlasTexels, 0);
    for (const BakedBox& box : out.boxes)
      for (const AtlasRect& r : box.faces)
        for (int j = 0; j < r.h; ++j)
          for (int i = 0; i < r.w; ++i) {
            std::size_t at = static_cast<std::size_t>(r.y + j) * static_cast<std::size_t>(out.atlasWidth) +
                             static_cast<std::size_t>(r.x + i);
            if (!texels[at].buried) continue;
            int best[3] = {256, 256, 256};
            for (int dj = -1; dj <= 1; ++dj)
              for (int di = -1; di <= 1; ++di) {
                int a = i + di, b = j + dj;
                if (a < 0 || b < 0 || a >= r.w || b >= r.h || (!di && !dj)) continue;
                std::size_t q = static_cast<std::size_t>(r.y + b) * static_cast<std::size_t>(out.atlasWidth) +
                                static_cast<std::size_t>(r.x + a);
                if (texels[q].buried) continue;
                for (int c = 0; c < 3; ++c) best[c] = std::min(best[c], static_cast<int>(out.atlas[q * 4 + static_cast<std::size_t>(c)]));
              }
            if (best[0] > 255) continue;
            for (int c = 0; c < 3; ++c) out.atlas[at * 4 + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(best[c]);
            filled[at] = 1;
          }
    for (std::size_t i = 0; i < atlasTexels; ++i)
      if (filled[i]) texels[i].buried = false;
  }

  for (const BakedBox& box : out.boxes)
    for (const AtlasRect& r : box.faces)
      for (int j = -1; j <= r.h; ++j)
        for (int i = -1; i <= r.w; ++i) {
          if (i >= 0 && j >= 0 && i < r.w && j < r.h) continue;
          std::size_t to = static_cast<std::size_t>(r.y + j) * static_cast<std::size_t>(out.atlasWidth) +
                           static_cast<std::size_t>(r.x + i);
          std::size_t from = static_cast<std::size_t>(r.y + std::clamp(j, 0, r.h - 1)) * static_cast<std::size_t>(out.atlasWidth) +
                             static_cast<std::size_t>(r.x + std::clamp(i, 0, r.w - 1));
          for (int c = 0; c < 4; ++c) out.atlas[to * 4 + static_cast<std::size_t>(c)] = out.atlas[from * 4 + static_cast<std::size_t>(c)];
        }

  // Probes over the solid part of the level.
  if (solidMin.x > solidMax.x) {
    solidMin = Vec3(0);
    solidMax = Vec3(1);
  }
  out.probeSpacing = o.probeSpacing;
  out.probeOrigin = Vec3(solidMin.x, std::max(solidMin.y, 0.0f) + o.probeBottom, solidMin.z);
  Vec3 top = Vec3(solidMax.x, solidMax.y - 0.2f, solidMax.z);
  for (int a = 0; a < 3; ++a)
    out.probeCount[static_cast<std::size_t>(a)] =
        std::max(1, static_cast<int>(std::floor((top[a] - out.probeOrigin[a]) / o.probeSpacing[a])) + 1);
  const int nx = out.probeCount[0], ny = out.probeCount[1], nz = out.probeCount[2];
  if (nx * ny > 4096 || nz * 6 > 4096) return Error{"the probe grid is too large for one texture; widen the spacing"};
  std::size_t probeTotal = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) * static_cast<std::size_t>(nz);
  std::vector<std::array<Vec3, 6>> probe(probeTotal);
  std::vector<char> valid(probeTotal, 0);
  Parallel(static_cast<int>(probeTotal), threads, [&](int idx) {
    int i = idx % nx, j = (idx / nx) % ny, k = idx / (nx * ny);
    Vec3 p = out.probeOrigin + Vec3(i, j, k) * o.probeSpacing;
    if (bvh.Inside(p, -1, 0.0f)) return;
    valid[static_cast<std::size_t>(idx)] = 1;
    std::array<Vec3, 6>& e = probe[static_cast<std::size_t>(idx)];
    e.fill(Vec3(0));
    for (const Lamp& l : lamps) {
      Vec3 toLamp;
      float dist;
      float f = LampReach(l, p, toLamp, dist);
      if (f <= 0 || bvh.Trace(p, toLamp, dist - 0.02f, true).solid >= 0) continue;
      for (int d = 0; d < 6; ++d) e[static_cast<std::size_t>(d)] += l.color * (f * std::max(0.0f, glm::dot(BoxFaceNormal(d), toLamp)));
    }
    std::array<Vec3, 6> gathered{};
    std::array<float, 6> openShare{};
    std::array<float, 6> weight{};
    for (int r = 0; r < o.probeRays; ++r) {
      Vec3 d = SphereRay(r, o.probeRays, static_cast<std::uint32_t>(idx));
      Bvh::Hit h = bvh.Trace(p, d, 40.0f, false);
      Vec3 L = h.solid >= 0 ? hitLight(h, arriving) : Vec3(0);
      bool unoccluded = h.solid < 0 || h.t > o.occlusionReach;
      for (int k2 = 0; k2 < 6; ++k2) {
        float c = std::max(0.0f, glm::dot(BoxFaceNormal(k2), d));
        gathered[static_cast<std::size_t>(k2)] += L * c;
        weight[static_cast<std::size_t>(k2)] += c;
        if (unoccluded) openShare[static_cast<std::size_t>(k2)] += c;
      }
    }
    for (int d = 0; d < 6; ++d) {
      float w = std::max(weight[static_cast<std::size_t>(d)], 1e-6f);
      // The cosine-weighted mean of what arrives is the irradiance of a
      // diffuse surface facing d (the surfaces' colour is in L already).
      e[static_cast<std::size_t>(d)] += gathered[static_cast<std::size_t>(d)] / w +
                                        ambient * (openShare[static_cast<std::size_t>(d)] / w);
    }
  });
  // Probes inside walls take their neighbours' light, so a filtered lookup
  // next to a wall is not pulled toward black.
  for (int round = 0; round < 3; ++round) {
    std::vector<char> now = valid;
    for (std::size_t idx = 0; idx < probeTotal; ++idx) {
      if (valid[idx]) continue;
      int i = static_cast<int>(idx) % nx, j = (static_cast<int>(idx) / nx) % ny, k = static_cast<int>(idx) / (nx * ny);
      std::array<Vec3, 6> sum{};
      int n = 0;
      const int off[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
      for (const auto& of : off) {
        int a = i + of[0], b = j + of[1], c = k + of[2];
        if (a < 0 || b < 0 || c < 0 || a >= nx || b >= ny || c >= nz) continue;
        std::size_t q = static_cast<std::size_t>((c * ny + b) * nx + a);
        if (!valid[q]) continue;
        for (int d = 0; d < 6; ++d) sum[static_cast<std::size_t>(d)] += probe[q][static_cast<std::size_t>(d)];
        ++n;
      }
      if (!n) continue;
      for (int d = 0; d < 6; ++d) probe[idx][static_cast<std::size_t>(d)] = sum[static_cast<std::size_t>(d)] / static_cast<float>(n);
      now[idx] = 1;
    }
    valid = now;
  }
  out.probes.assign(probeTotal * 6 * 4, 0);
  for (std::size_t idx = 0; idx < probeTotal; ++idx) {
    int i = static_cast<int>(idx) % nx, j = (static_cast<int>(idx) / nx) % ny, k = static_cast<int>(idx) / (nx * ny);
    for (int d = 0; d < 6; ++d) {
      std::size_t at = ((static_cast<std::size_t>(d * nz + k) * static_cast<std::size_t>(ny) + static_cast<std::size_t>(j)) *
                            static_cast<std::size_t>(nx) +
                        static_cast<std::size_t>(i)) * 4;
      Vec3 e = valid[idx] ? probe[idx][static_cast<std::size_t>(d)] : ambient;
      for (int c = 0; c < 3; ++c) out.probes[at + static_cast<std::size_t>(c)] = EncodeIrradiance(e[c], o.range);
      out.probes[at + 3] = 255;
    }
  }

  // A path that stands twice cannot be told apart in the game: those boxes
  // stay lit by the probes.
  std::vector<BakedBox> unique;
  for (BakedBox& b : out.boxes)
    if (pathCount[b.path] == 1) unique.push_back(std::move(b));
  out.boxes = std::move(unique);
  out.Index();
  if (stats) {
    stats->boxes = static_cast<int>(out.boxes.size());
    stats->lamps = static_cast<int>(out.lamps.size());
    stats->texels = static_cast<int>(live.size());
    stats->probes = static_cast<int>(probeTotal);
    stats->occluders = static_cast<int>(solids.size());
  }
  return out;
}

}  // namespace ky
