/*
 * Loads a binary glTF file into a Model and answers questions about its clips and joints.
 * LoadModel reads the bytes, LoadModelFromMemory has tinygltf parse them, and Convert copies the
 * result into the Model, turning right-handed data into the world's left-handed frame. Convert
 * works in a fixed order, since materials decide which pictures must be readable, the node tree
 * gives joints their paths, and vertices and clips are checked against those joints. Data it
 * refuses ends in an error naming the model, not in a partial Model. Afterwards
 * ModelChannel::Sample evaluates one channel, and AppendClipCurves rewrites a clip as
 * AnimationClip curves.
 */
#include "platform/render/model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

// tinygltf is header-only; its JSON is the project's nlohmann-json and its
// image decoder stb's. The desktop links stb's compiled implementation (the
// system's libstb); the browser build has none, so it is compiled here.
#if defined(__EMSCRIPTEN__)
#define STB_IMAGE_IMPLEMENTATION
#endif
#include <stb/stb_image.h>
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuseless-cast"
#endif
#endif
#include <tiny_gltf.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "platform/core/file_read.h"

namespace ky {

namespace {

// glTF's right-handed frame to the world's left-handed one: X mirrored.
Vec3 MirrorX(Vec3 v) { return {-v.x, v.y, v.z}; }
// Mirroring X keeps a turn about X and reverses turns about Y and Z, so y and z change sign while
// x and w stay. A 90 degree turn about Y, (0.707, 0, 0.707, 0) as w, x, y, z, becomes (0.707, 0,
// -0.707, 0).
Quat MirrorX(Quat q) { return Quat(q.w, q.x, -q.y, -q.z); }
// A change of frame on both sides, as the mirror is its own inverse: it undoes the mirror, applies
// m, and mirrors again. A rotation therefore stays a rotation with determinant 1, which
// glm::quat_cast needs, and a translation of (2, 0, 0) becomes (-2, 0, 0).
Mat4 MirrorX(const Mat4& m) {
  const Mat4 s = glm::scale(Mat4(1), Vec3(-1, 1, 1));
  return s * m * s;
}

// Reads accessors out of the parsed file as checked arrays. It holds g by reference, so the
// tinygltf model must outlive it.
struct Reader {
  const tinygltf::Model& g;
  std::string error;

  // Keeps only the first error, the one nearest the cause, and returns false so that a caller can
  // fail in one statement.
  bool Fail(std::string what) {
    if (error.empty()) error = std::move(what);
    return false;
  }

  // Reads accessor `index` as `comps` floats an element (normalised integers
  // become 0..1; plain integers their value), checking that it lies inside
  // its buffer.
  bool Floats(int index, int comps, std::vector<float>& out, const std::string& what) {
    if (index < 0 || index >= static_cast<int>(g.accessors.size())) return Fail(what + " names no accessor");
    const auto& a = g.accessors[static_cast<std::size_t>(index)];
    int n = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    if (n != comps) return Fail(what + " has " + std::to_string(n) + " components, not " + std::to_string(comps));
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(g.bufferViews.size()))
      return Fail(what + " has no buffer data");
    const auto& v = g.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (v.buffer < 0 || v.buffer >= static_cast<int>(g.buffers.size())) return Fail(what + " names no buffer");
    const auto& b = g.buffers[static_cast<std::size_t>(v.buffer)];
    int csize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    if (csize <= 0) return Fail(what + " has an unknown component type");
    std::size_t elem = static_cast<std::size_t>(csize) * static_cast<std::size_t>(comps);
    // A stride of 0 in the file means tightly packed elements. For three floats that gives 12
    // bytes a step; interleaved data names its own larger step.
    std::size_t stride = v.byteStride ? v.byteStride : elem;
    std::size_t start = v.byteOffset + a.byteOffset;
    // The last element takes only its own size, not a full stride, so interleaved data may end
    // right after it. With start 0, stride 32 and 10 elements of 12 bytes, end is 32 * 9 + 12 =
    // 300. An empty accessor is skipped because count - 1 would wrap around.
    if (a.count > 0) {
      std::size_t end = start + stride * (a.count - 1) + elem;
      if (a.byteOffset + stride * (a.count - 1) + elem > v.byteLength || end > b.data.size())
        return Fail(what + " reaches past the end of its buffer");
    }
    out.resize(a.count * static_cast<std::size_t>(comps));
    for (std::size_t i = 0; i < a.count; ++i) {
      const unsigned char* p = b.data.data() + start + stride * i;
      for (int c = 0; c < comps; ++c) {
        // The bytes at q may not be aligned for their type, so the wider values are copied out
        // with memcpy.
        const unsigned char* q = p + c * csize;
        float f = 0;
        switch (a.componentType) {
          case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&f, q, 4); break;
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: f = a.normalized ? *q / 255.0f : *q; break;
          case TINYGLTF_COMPONENT_TYPE_BYTE: {
            auto s = static_cast<std::int8_t>(*q);
            // A normalised signed byte runs from -127 to 127; -128 would give about -1.008 and is
            // held at -1.
            f = a.normalized ? std::max(s / 127.0f, -1.0f) : s;
            break;
          }
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t u;
            std::memcpy(&u, q, 2);
            f = a.normalized ? u / 65535.0f : u;
            break;
          }
          case TINYGLTF_COMPONENT_TYPE_SHORT: {
            std::int16_t s;
            std::memcpy(&s, q, 2);
            f = a.normalized ? std::max(s / 32767.0f, -1.0f) : s;
            break;
          }
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            std::uint32_t u;
            std::memcpy(&u, q, 4);
            f = static_cast<float>(u);
            break;
          }
          default: return Fail(what + " has an unknown component type");
        }
        // Refused here, so the code after this need not look for NaN or infinity in positions,
        // weights or key times.
        if (!std::isfinite(f)) return Fail(what + " holds a value that is not a number");
        out[i * static_cast<std::size_t>(comps) + static_cast<std::size_t>(c)] = f;
      }
    }
    return true;
  }

  // Reuses the bounds checks in Floats, which would accept float data too, so that type is turned
  // away first. out is changed only on success.
  bool Indices(int index, std::vector<std::uint32_t>& out, const std::string& what) {
    if (index < 0 || index >= static_cast<int>(g.accessors.size())) return Fail(what + " names no accessor");
    const auto& a = g.accessors[static_cast<std::size_t>(index)];
    if (a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) return Fail(what + " are floats, not integers");
    std::vector<float> f;
    if (!Floats(index, 1, f, what)) return false;
    out.resize(f.size());
    // Integers of up to 24 bits go through a float unchanged; larger
    // meshes than that are no model of ours.
    for (std::size_t i = 0; i < f.size(); ++i) out[i] = static_cast<std::uint32_t>(f[i]);
    return true;
  }
};

// Spreads 1 to 4 channels over RGBA: 1 is grey, 2 is grey with alpha, 3 is colour and 4 is colour
// with alpha. A grey and alpha pixel (90, 128) becomes (90, 90, 90, 128); without alpha the pixel
// is opaque. The caller must have checked that the image holds width * height * component bytes.
Bitmap ToBitmap(const tinygltf::Image& img) {
  Bitmap b;
  b.width = img.width;
  b.height = img.height;
  auto n = static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height);
  b.rgba.resize(n * 4);
  int comp = img.component;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char* s = img.image.data() + i * static_cast<std::size_t>(comp);
    unsigned char* d = b.rgba.data() + i * 4;
    d[0] = s[0];
    d[1] = comp >= 3 ? s[1] : s[0];
    d[2] = comp >= 3 ? s[2] : s[0];
    d[3] = comp == 4 ? s[3] : comp == 2 ? s[1] : 255;
  }
  return b;
}

// Builds the Model step by step and returns at the first problem, which frees the half-built one
// through its unique_ptr. The name serves as the Model's file and starts the error messages.
Result<std::unique_ptr<Model>> Convert(const tinygltf::Model& g, const std::string& name) {
  auto fail = [&](const std::string& what) -> Result<std::unique_ptr<Model>> {
    return Error{"model '" + name + "': " + what};
  };
  Reader rd{g, {}};
  auto model = std::make_unique<Model>();
  model->file = name;

  // Pictures: every one that a material uses must have been decoded.
  std::vector<int> imageOfTexture(g.textures.size(), -1);
  // Holds for every texture, used or not, so textureImage below can index the pictures without a
  // further check.
  for (std::size_t t = 0; t < g.textures.size(); ++t) {
    int src = g.textures[t].source;
    if (src < 0 || src >= static_cast<int>(g.images.size()))
      return fail("texture " + std::to_string(t) + " names no picture");
    imageOfTexture[t] = src;
  }
  model->images.resize(g.images.size());
  std::vector<bool> imageUsed(g.images.size(), false);
  // A negative index means the material has no such map: out stays as it was and nothing is
  // marked. Otherwise the picture is noted as used, which the picture loop below turns into a
  // demand that it be readable.
  auto textureImage = [&](int texture, const std::string& what, int& out) -> bool {
    if (texture < 0) return true;
    if (texture >= static_cast<int>(g.textures.size())) return rd.Fail(what + " names no texture");
    out = imageOfTexture[static_cast<std::size_t>(texture)];
    imageUsed[static_cast<std::size_t>(out)] = true;
    return true;
  };
  for (std::size_t m = 0; m < g.materials.size(); ++m) {
    const auto& gm = g.materials[m];
    ModelMaterial mm;
    mm.name = gm.name;
    const auto& pbr = gm.pbrMetallicRoughness;
    if (pbr.baseColorFactor.size() == 4)
      mm.baseColor = Color{static_cast<float>(pbr.baseColorFactor[0]), static_cast<float>(pbr.baseColorFactor[1]),
                           static_cast<float>(pbr.baseColorFactor[2]), static_cast<float>(pbr.baseColorFactor[3])};
    if (gm.emissiveFactor.size() == 3)
      mm.emissive = Color{static_cast<float>(gm.emissiveFactor[0]), static_cast<float>(gm.emissiveFactor[1]),
                          static_cast<float>(gm.emissiveFactor[2]), 1};
    mm.roughness = static_cast<float>(pbr.roughnessFactor);
    mm.doubleSided = gm.doubleSided;
    std::string what = "material '" + gm.name + "'";
    if (!textureImage(pbr.baseColorTexture.index, what + "'s colour", mm.baseColorImage) ||
        !textureImage(gm.normalTexture.index, what + "'s normal map", mm.normalImage) ||
        !textureImage(pbr.metallicRoughnessTexture.index, what + "'s roughness map", mm.roughnessImage) ||
        !textureImage(gm.emissiveTexture.index, what + "'s emission map", mm.emissiveImage))
      return fail(rd.error);
    model->materials.push_back(std::move(mm));
  }
  // Comes after the materials, once it is known which pictures are used. A picture no material
  // uses may be unreadable; its slot stays as resize made it, so that the others keep their index.
  for (std::size_t i = 0; i < g.images.size(); ++i) {
    const auto& img = g.images[i];
    std::string label = img.uri.empty() ? "picture " + std::to_string(i) : "picture '" + img.uri + "'";
    // The size test is what lets ToBitmap read without checks: 2 by 2 pixels of 3 channels need 12
    // bytes.
    if (img.image.empty() || img.width <= 0 || img.height <= 0 || img.bits != 8 || img.component < 1 ||
        img.component > 4 ||
        img.image.size() < static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) *
                               static_cast<std::size_t>(img.component)) {
      if (imageUsed[i]) return fail(label + " is missing or cannot be read");
      continue;
    }
    model->images[i] = ToBitmap(img);
  }

  // Node tree: parents, names from the top, world matrices at rest.
  std::size_t nn = g.nodes.size();
  std::vector<int> parent(nn, -1);
  // A node listed twice as a child is refused, so each node has at most one parent and the walk
  // below reaches it at most once.
  for (std::size_t i = 0; i < nn; ++i)
    for (int c : g.nodes[i].children) {
      if (c < 0 || c >= static_cast<int>(nn) || parent[static_cast<std::size_t>(c)] >= 0 ||
          c == static_cast<int>(i))
        return fail("node '" + g.nodes[i].name + "' has a bad child " + std::to_string(c));
      parent[static_cast<std::size_t>(c)] = static_cast<int>(i);
    }
  // Gives node i's translation, rotation and scale relative to its parent, already mirrored. Parts
  // the file leaves out stay at the identity.
  auto local = [&](std::size_t i, Vec3& t, Quat& r, Vec3& s) {
    const auto& n = g.nodes[i];
    t = Vec3(0);
    r = Quat(1, 0, 0, 0);
    s = Vec3(1);
    if (n.matrix.size() == 16) {
      Mat4 m;
      // The file stores the matrix by columns, as glm does: element 12 goes to m[3][0], the x of
      // the translation.
      for (int k = 0; k < 16; ++k) m[k / 4][k % 4] = static_cast<float>(n.matrix[static_cast<std::size_t>(k)]);
      m = MirrorX(m);
      t = Vec3(m[3]);
      // The scale is the length of each column; dividing it out leaves unit axes for quat_cast.
      s = Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
      r = glm::quat_cast(glm::mat3(Vec3(m[0]) / s.x, Vec3(m[1]) / s.y, Vec3(m[2]) / s.z));
      return;
    }
    if (n.translation.size() == 3)
      t = MirrorX(Vec3(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                       static_cast<float>(n.translation[2])));
    if (n.rotation.size() == 4)
      r = glm::normalize(MirrorX(Quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                      static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]))));
    if (n.scale.size() == 3)
      s = Vec3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]), static_cast<float>(n.scale[2]));
  };
  std::vector<Mat4> world(nn, Mat4(1));
  std::vector<std::string> path(nn);
  {
    // Parents before children: walk from each top node.
    std::vector<std::size_t> stack;
    for (std::size_t i = 0; i < nn; ++i)
      if (parent[i] < 0) stack.push_back(i);
    std::size_t seen = 0;
    while (!stack.empty()) {
      std::size_t i = stack.back();
      stack.pop_back();
      ++seen;
      Vec3 t, s;
      Quat r;
      local(i, t, r, s);
      Mat4 l = glm::translate(Mat4(1), t) * glm::mat4_cast(r) * glm::scale(Mat4(1), s);
      int p = parent[i];
      // The parent was popped before its children were pushed, so its world matrix and path are
      // final here. A node Arm under Root gets the path Root/Arm.
      world[i] = p < 0 ? l : world[static_cast<std::size_t>(p)] * l;
      path[i] = p < 0 ? g.nodes[i].name : path[static_cast<std::size_t>(p)] + "/" + g.nodes[i].name;
      for (int c : g.nodes[i].children) stack.push_back(static_cast<std::size_t>(c));
    }
    // Nodes in a loop all have parents, so no walk starts there and they are never counted.
    if (seen != nn) return fail("its nodes form a loop");
  }

  // The skin: one for the whole model.
  if (g.skins.size() > 1) return fail("it has " + std::to_string(g.skins.size()) + " skins; a model takes one");
  std::vector<int> jointOfNode(nn, -1);
  if (!g.skins.empty()) {
    const auto& sk = g.skins[0];
    // Vertices store a joint number in one byte, so kMaxModelJoints must not pass 256.
    if (sk.joints.size() > static_cast<std::size_t>(kMaxModelJoints))
      return fail("its skin has " + std::to_string(sk.joints.size()) + " joints; at most " +
                  std::to_string(kMaxModelJoints) + " are drawn");
    std::vector<float> ibm;
    if (sk.inverseBindMatrices >= 0) {
      if (!rd.Floats(sk.inverseBindMatrices, 16, ibm, "the skin's inverse bind matrices")) return fail(rd.error);
      if (ibm.size() != sk.joints.size() * 16) return fail("the skin's inverse bind matrices do not match its joints");
    }
    // The joints all get their numbers before the next loop, because a joint's parent may come
    // later in the list.
    for (std::size_t j = 0; j < sk.joints.size(); ++j) {
      int n = sk.joints[j];
      if (n < 0 || n >= static_cast<int>(nn) || jointOfNode[static_cast<std::size_t>(n)] >= 0)
        return fail("the skin's joint " + std::to_string(j) + " names a bad node");
      jointOfNode[static_cast<std::size_t>(n)] = static_cast<int>(j);
    }
    for (std::size_t j = 0; j < sk.joints.size(); ++j) {
      auto n = static_cast<std::size_t>(sk.joints[j]);
      ModelJoint mj;
      mj.name = g.nodes[n].name;
      mj.path = path[n];
      // -1 marks a joint whose parent node is absent or is not a joint itself.
      mj.parent = parent[n] >= 0 ? jointOfNode[static_cast<std::size_t>(parent[n])] : -1;
      local(n, mj.position, mj.rotation, mj.scale);
      if (!ibm.empty()) {
        Mat4 m;
        for (int k = 0; k < 16; ++k) m[k / 4][k % 4] = ibm[j * 16 + static_cast<std::size_t>(k)];
        mj.inverseBind = MirrorX(m);
      } else {
        mj.inverseBind = glm::inverse(world[n]);
      }
      model->joints.push_back(std::move(mj));
    }
  }

  // Meshes: each primitive of each node that has one becomes a part.
  for (std::size_t ni = 0; ni < nn; ++ni) {
    const auto& node = g.nodes[ni];
    if (node.mesh < 0) continue;
    if (node.mesh >= static_cast<int>(g.meshes.size())) return fail("node '" + node.name + "' names no mesh");
    const auto& gmesh = g.meshes[static_cast<std::size_t>(node.mesh)];
    bool skinned = node.skin >= 0;
    if (skinned && node.skin != 0) return fail("node '" + node.name + "' names no skin");
    // A skinned mesh lies in the model's space; a plain one is placed by its node.
    Mat4 place = skinned ? Mat4(1) : world[ni];
    glm::mat3 placeN = glm::transpose(glm::inverse(glm::mat3(place)));
    for (std::size_t pi = 0; pi < gmesh.primitives.size(); ++pi) {
      const auto& prim = gmesh.primitives[pi];
      std::string what = "mesh '" + gmesh.name + "' part " + std::to_string(pi);
      if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return fail(what + " is not made of triangles");
      if (prim.material >= static_cast<int>(g.materials.size())) return fail(what + " names no material");
      auto attr = [&](const char* key) {
        auto it = prim.attributes.find(key);
        return it == prim.attributes.end() ? -1 : it->second;
      };
      // A vertex holds one set of 4 joints; dropping the second set would deform the mesh wrongly,
      // so it is an error.
      if (attr("JOINTS_1") >= 0 || attr("WEIGHTS_1") >= 0)
        return fail(what + " gives a vertex more than 4 joint weights");
      ModelPart part;
      part.material = prim.material;
      part.skinned = skinned;
      MeshData& m = part.mesh;
      // Shared by the attribute reads below: each Floats call replaces its content, and sized
      // checks whatever was read last, so the two must stay in that order.
      std::vector<float> f;
      if (attr("POSITION") < 0) return fail(what + " has no positions");
      if (!rd.Floats(attr("POSITION"), 3, f, what + "'s positions")) return fail(rd.error);
      std::size_t n = f.size() / 3;
      for (std::size_t i = 0; i < n; ++i)
        m.positions.push_back(MirrorX(Vec3(place * Vec4(f[i * 3], f[i * 3 + 1], f[i * 3 + 2], 1))));
      auto sized = [&](const std::string& label, std::size_t count, int comps) -> bool {
        if (f.size() != count * static_cast<std::size_t>(comps))
          return rd.Fail(what + "'s " + label + " do not match its " + std::to_string(count) + " vertices");
        return true;
      };
      if (attr("NORMAL") >= 0) {
        if (!rd.Floats(attr("NORMAL"), 3, f, what + "'s normals") || !sized("normals", n, 3)) return fail(rd.error);
        for (std::size_t i = 0; i < n; ++i)
          m.normals.push_back(MirrorX(glm::normalize(placeN * Vec3(f[i * 3], f[i * 3 + 1], f[i * 3 + 2]))));
      }
      if (attr("TANGENT") >= 0) {
        if (!rd.Floats(attr("TANGENT"), 4, f, what + "'s tangents") || !sized("tangents", n, 4)) return fail(rd.error);
        // Mirroring turns the tangent frame over: the bitangent's sign flips.
        for (std::size_t i = 0; i < n; ++i)
          m.tangents.push_back(Vec4(MirrorX(glm::mat3(place) * Vec3(f[i * 4], f[i * 4 + 1], f[i * 4 + 2])),
                                    -f[i * 4 + 3]));
      }
      const char* uvKeys[2] = {"TEXCOORD_0", "TEXCOORD_1"};
      std::vector<Vec2>* uvSets[2] = {&m.uvs, &m.uvs2};
      for (int u = 0; u < 2; ++u) {
        if (attr(uvKeys[u]) < 0) continue;
        if (!rd.Floats(attr(uvKeys[u]), 2, f, what + "'s " + uvKeys[u]) || !sized(uvKeys[u], n, 2))
          return fail(rd.error);
        // As the file has them: v = 0 is the picture's top row, which is
        // also the row the renderer uploads first.
        for (std::size_t i = 0; i < n; ++i) uvSets[u]->push_back(Vec2(f[i * 2], f[i * 2 + 1]));
      }
      if ((attr("JOINTS_0") >= 0) != (attr("WEIGHTS_0") >= 0))
        return fail(what + " has joints without weights or weights without joints");
      if (attr("JOINTS_0") >= 0) {
        if (!skinned) return fail(what + " has joint weights but its node has no skin");
        std::vector<float> w;
        if (!rd.Floats(attr("JOINTS_0"), 4, f, what + "'s joints") || !sized("joints", n, 4) ||
            !rd.Floats(attr("WEIGHTS_0"), 4, w, what + "'s weights"))
          return fail(rd.error);
        // The weights sit in w because f still holds the joints, so sized cannot check them.
        if (w.size() != n * 4) return fail(what + "'s weights do not match its " + std::to_string(n) + " vertices");
        for (std::size_t i = 0; i < n; ++i) {
          std::array<std::uint8_t, 4> jt{};
          Vec4 wt(w[i * 4], w[i * 4 + 1], w[i * 4 + 2], w[i * 4 + 3]);
          float sum = wt.x + wt.y + wt.z + wt.w;
          // Written as a negated test so that NaN would fail too. The weights are divided by their
          // sum below, so a sum near zero cannot be used; (2, 2, 0, 0) becomes (0.5, 0.5, 0, 0).
          if (!(sum > 1e-6f) || glm::any(glm::lessThan(wt, Vec4(0))))
            return fail(what + "'s vertex " + std::to_string(i) + " has no usable weights");
          for (int k = 0; k < 4; ++k) {
            float j = f[i * 4 + static_cast<std::size_t>(k)];
            if (j >= static_cast<float>(model->joints.size()))
              return fail(what + "'s vertex " + std::to_string(i) + " names joint " +
                          std::to_string(static_cast<int>(j)) + " of a skin of " +
                          std::to_string(model->joints.size()));
            jt[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(j);
          }
          m.joints.push_back(jt);
          m.weights.push_back(wt / sum);
        }
      } else if (skinned) {
        return fail(what + " has a skin but no joint weights");
      }
      // Without indices the vertices are taken three at a time in file order.
      if (prim.indices >= 0) {
        if (!rd.Indices(prim.indices, m.indices, what + "'s indices")) return fail(rd.error);
      } else {
        for (std::size_t i = 0; i < n; ++i) m.indices.push_back(static_cast<std::uint32_t>(i));
      }
      if (m.indices.size() % 3 != 0) return fail(what + " has a triangle cut short");
      for (std::size_t i = 0; i < m.indices.size(); ++i)
        if (m.indices[i] >= n)
          return fail(what + "'s index " + std::to_string(m.indices[i]) + " is past its " + std::to_string(n) +
                      " vertices");
      // The mirror alone turns glTF's counter-clockwise fronts into the
      // world's: the indices stay in their order.
      model->parts.push_back(std::move(part));
    }
  }

  // Clips move joints.
  for (const auto& an : g.animations) {
    ModelClip clip;
    clip.name = an.name;
    std::string what = "clip '" + an.name + "'";
    for (const auto& ch : an.channels) {
      if (ch.target_path == "weights") return fail(what + " animates blend weights, which models do not take");
      int node = ch.target_node;
      // Only joints can move: a model without a skin has no joints, so a channel in it ends here.
      if (node < 0 || node >= static_cast<int>(nn) || jointOfNode[static_cast<std::size_t>(node)] < 0)
        return fail(what + " moves a node that is no joint of the skin");
      if (ch.sampler < 0 || ch.sampler >= static_cast<int>(an.samplers.size())) return fail(what + " names no sampler");
      const auto& s = an.samplers[static_cast<std::size_t>(ch.sampler)];
      // A cubic sampler stores three values a key, in-tangent, value and out-tangent, which Sample
      // does not read.
      if (s.interpolation == "CUBICSPLINE") return fail(what + " uses cubic keys; export linear or step keys");
      ModelChannel mc;
      mc.joint = jointOfNode[static_cast<std::size_t>(node)];
      mc.step = s.interpolation == "STEP";
      int comps = 3;
      if (ch.target_path == "translation") {
        mc.target = ModelChannel::Target::Translation;
      } else if (ch.target_path == "rotation") {
        mc.target = ModelChannel::Target::Rotation;
        comps = 4;
      } else if (ch.target_path == "scale") {
        mc.target = ModelChannel::Target::Scale;
      } else {
        return fail(what + " animates '" + ch.target_path + "'");
      }
      std::vector<float> v;
      if (!rd.Floats(s.input, 1, mc.times, what + "'s key times") ||
          !rd.Floats(s.output, comps, v, what + "'s key values"))
        return fail(rd.error);
      // Two rotation keys need 8 floats, two translation keys 6. At least one key is required, so
      // times.back() below is valid.
      if (mc.times.empty() || v.size() != mc.times.size() * static_cast<std::size_t>(comps))
        return fail(what + "'s key times and values do not match");
      // Strictly rising times let Sample search by bisection and divide by the gap between two
      // keys without meeting zero.
      for (std::size_t k = 1; k < mc.times.size(); ++k)
        if (!(mc.times[k] > mc.times[k - 1])) return fail(what + "'s key times do not increase");
      for (std::size_t k = 0; k < mc.times.size(); ++k) {
        const float* p = v.data() + k * static_cast<std::size_t>(comps);
        if (comps == 4) {
          Quat q = glm::normalize(MirrorX(Quat(p[3], p[0], p[1], p[2])));
          mc.values.push_back(Vec4(q.x, q.y, q.z, q.w));
        } else {
          Vec3 t(p[0], p[1], p[2]);
          // A scale has no side to mirror; only a translation changes sign in X.
          if (mc.target == ModelChannel::Target::Translation) t = MirrorX(t);
          mc.values.push_back(Vec4(t, 0));
        }
      }
      clip.length = std::max(clip.length, mc.times.back());
      clip.channels.push_back(std::move(mc));
    }
    model->clips.push_back(std::move(clip));
  }
  return model;
}

}  // namespace

Vec4 ModelChannel::Sample(float time) const {
  // A channel without keys gives the neutral value: no turn, no offset, or scale 1.
  if (times.empty()) return target == Target::Rotation ? Vec4(0, 0, 0, 1) : Vec4(target == Target::Scale ? 1 : 0);
  // The two clamps also leave a key on each side of time, so hi is at least 1 and below the key
  // count.
  if (time <= times.front()) return values.front();
  if (time >= times.back()) return values.back();
  // upper_bound finds the first key after time, so a time right on a key starts from that key.
  // With keys at 0, 1 and 3 and time 2, hi is 2, lo is 1 and u is 0.5.
  auto hi = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
  std::size_t lo = hi - 1;
  if (step) return values[lo];
  float u = (time - times[lo]) / (times[hi] - times[lo]);
  if (target != Target::Rotation) return glm::mix(values[lo], values[hi], u);
  Quat a(values[lo].w, values[lo].x, values[lo].y, values[lo].z);
  Quat b(values[hi].w, values[hi].x, values[hi].y, values[hi].z);
  // q and -q are the same turn; picking the sign that gives a positive dot product makes the blend
  // take the shorter way round.
  Quat q = glm::slerp(a, glm::dot(a, b) < 0 ? -b : b, u);
  return Vec4(q.x, q.y, q.z, q.w);
}

// The first match wins when names repeat; -1 means none.
int Model::FindClip(std::string_view n) const {
  for (std::size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == n) return static_cast<int>(i);
  return -1;
}

int Model::FindJoint(std::string_view n) const {
  for (std::size_t i = 0; i < joints.size(); ++i)
    if (joints[i].name == n) return static_cast<int>(i);
  return -1;
}

// Adds the clip's channels to into, three curves each, one per axis, after those already there.
// The lookup comes first, so an unknown clip leaves into unchanged.
Status Model::AppendClipCurves(std::string_view clipName, AnimationClip& into) const {
  int c = FindClip(clipName);
  if (c < 0) return Error{"model '" + file + "' has no clip '" + std::string(clipName) + "'"};
  const ModelClip& clip = clips[static_cast<std::size_t>(c)];
  static const char* const kAxes[3] = {"x", "y", "z"};
  for (const ModelChannel& ch : clip.channels) {
    const char* prop = ch.target == ModelChannel::Target::Translation ? "localPosition."
                       : ch.target == ModelChannel::Target::Rotation  ? "localEulerAngles."
                                                                      : "localScale.";
    AnimationCurve axis[3];
    Vec3 prev(0);
    for (std::size_t k = 0; k < ch.times.size(); ++k) {
      Vec4 v = ch.values[k];
      Vec3 value(v);
      if (ch.target == ModelChannel::Target::Rotation) {
        value = QuatToEuler(Quat(v.w, v.x, v.y, v.z));
        // Euler angles jump where they wrap, and a curve would interpolate through the jump. Each
        // angle is moved by whole turns to lie within half a turn of the key before: after 170,
        // -170 becomes 190, since 340 / 360 rounds to 1. prev holds the moved value, so the turns
        // add up over many keys.
        if (k > 0)
          for (int a = 0; a < 3; ++a) value[a] += 360.0f * std::round((prev[a] - value[a]) / 360.0f);
      }
      prev = value;
      for (int a = 0; a < 3; ++a) axis[a].keys.push_back(Keyframe{ch.times[k], value[a]});
    }
    for (int a = 0; a < 3; ++a) {
      axis[a].path = joints[static_cast<std::size_t>(ch.joint)].path;
      axis[a].property = std::string(prop) + kAxes[a];
      axis[a].step = ch.step;
      into.curves.push_back(std::move(axis[a]));
    }
  }
  // The length only grows, so a short clip does not cut off curves already in into.
  into.length = std::max(into.length, clip.length);
  return {};
}

std::size_t Model::triangleCount() const {
  std::size_t t = 0;
  for (const auto& p : parts) t += p.mesh.triangleCount();
  return t;
}

Result<std::unique_ptr<Model>> LoadModelFromMemory(const std::vector<std::uint8_t>& bytes, const std::string& name,
                                                   const std::string& baseDir) {
  tinygltf::TinyGLTF loader;
  tinygltf::Model g;
  std::string err, warn;
  // A binary glTF header alone takes 12 bytes: magic, version and length.
  if (bytes.size() < 12) return Error{"model '" + name + "': the file is cut short (" +
                                      std::to_string(bytes.size()) + " bytes)"};
  // baseDir is where tinygltf looks for pictures or buffers the file names by relative path.
  bool ok = loader.LoadBinaryFromMemory(&g, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size()), baseDir);
  if (!ok) {
    while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
    return Error{"model '" + name + "': " + (err.empty() ? std::string("not a glTF binary") : err)};
  }
  return Convert(g, name);
}

Result<std::unique_ptr<Model>> LoadModel(const std::string& path) {
  // Far above any model the game ships.
  constexpr std::size_t kMaxModelBytes = 256u << 20;
  auto read = ReadRegularFile(path, kMaxModelBytes);
  if (!read) return Error{"model '" + path + "' cannot be opened: " + read.error()};
  std::vector<std::uint8_t> bytes(read->begin(), read->end());
  // The path doubles as the model's name, so its file field and the error messages show it.
  return LoadModelFromMemory(bytes, path, std::filesystem::path(path).parent_path().string());
}

}  // namespace ky
