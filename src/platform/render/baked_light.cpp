/*
 * Turns irradiance into bytes and back, and loads, checks, writes and samples a level's baked
 * light. LoadBakedLight builds a path for LoadBakedLightFile, which passes the JSON through
 * Reader, compares the level's hash, decodes both images with ReadPng and ends with Index. The
 * sampling methods then address the two byte arrays without bounds checks, so they rely on the
 * sizes and rectangles checked at load. WriteBakedLight produces the same three files from a
 * filled BakedLight. The box face functions share one numbering of faces, which is also the order
 * of a box's rectangles.
 */
#include "platform/render/baked_light.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/file_read.h"

namespace ky {

// Ties go to the earlier axis and a zero component counts as plus, so a zero vector gives face 0.
// For n = (0, -3, 1) the largest axis is 1 and its sign is minus: 1 * 2 + 1 = face 3.
int BoxFaceOf(Vec3 n) {
  Vec3 a = glm::abs(n);
  int axis = a.x >= a.y && a.x >= a.z ? 0 : a.y >= a.z ? 1 : 2;
  return axis * 2 + (n[axis] < 0 ? 1 : 0);
}

Vec3 BoxFaceNormal(int face) {
  Vec3 n(0);
  // Undoes the numbering of BoxFaceOf: face 5 has axis 5 / 2 = 2 and is odd, so the normal is (0,
  // 0, -1).
  n[face / 2] = face % 2 ? -1.0f : 1.0f;
  return n;
}

// The axes go round in a cycle, so for the y faces (2 and 3) s runs along z and t along x. Baked
// rectangles depend on this choice; changing it would turn their texels.
int BoxFaceAxisS(int face) { return (face / 2 + 1) % 3; }
int BoxFaceAxisT(int face) { return (face / 2 + 2) % 3; }

Vec2 BoxFaceCoords(int face, Vec3 local, Vec3 size) {
  int s = BoxFaceAxisS(face), t = BoxFaceAxisT(face);
  // Adding 0.5 moves the centred coordinate to 0..1: at -1 on a side of 4 it is -0.25 + 0.5 =
  // 0.25. The floor on the size keeps a flat box from dividing by zero, and the clamp holds points
  // outside the box at the edge.
  auto along = [&](int a) { return std::clamp(local[a] / std::max(size[a], 1e-6f) + 0.5f, 0.0f, 1.0f); };
  return Vec2(along(s), along(t));
}

std::uint8_t EncodeIrradiance(float e, float range) {
  // Negative values become 0 and values above the range stop at 255. With range 4, an irradiance
  // of 1 gives sqrt(0.25) * 255 = 127.5, rounded to 128, which decodes to about 1.008.
  float s = std::sqrt(std::max(e, 0.0f) / range);
  return static_cast<std::uint8_t>(std::lround(std::clamp(s, 0.0f, 1.0f) * 255.0f));
}

float DecodeIrradiance(std::uint8_t b, float range) {
  float s = static_cast<float>(b) / 255.0f;
  // Squaring makes the steps uneven: with range 4, byte 1 stands for about 0.00006, while the step
  // from 254 to 255 is about 0.031.
  return range * s * s;
}

void BakedLight::Index() {
  boxByPath.clear();
  // The map stores positions in boxes, so it must be made again after the list changes. emplace
  // keeps the first of two equal paths, which leaves the map smaller than the list; the loader
  // uses that to find duplicates.
  for (std::size_t i = 0; i < boxes.size(); ++i) boxByPath.emplace(boxes[i].path, static_cast<int>(i));
}

// Returns null for an unknown path. The pointer leads into the boxes vector and lasts until that
// vector changes.
const BakedBox* BakedLight::Box(const std::string& path) const {
  auto it = boxByPath.find(path);
  return it == boxByPath.end() ? nullptr : &boxes[static_cast<std::size_t>(it->second)];
}

Vec3 BakedLight::AtlasTexel(int x, int y) const {
  // Rows follow one another, four bytes a texel: in an atlas 8 wide, texel (3, 2) starts at (2 * 8
  // + 3) * 4 = 76. The fourth byte is not used.
  const std::uint8_t* p = &atlas[(static_cast<std::size_t>(y) * static_cast<std::size_t>(atlasWidth) +
                                  static_cast<std::size_t>(x)) * 4];
  return Vec3(DecodeIrradiance(p[0], range), DecodeIrradiance(p[1], range), DecodeIrradiance(p[2], range));
}

Vec3 BakedLight::Probe(int i, int j, int k, int d) const {
  const int nx = probeCount[0], ny = probeCount[1], nz = probeCount[2];
  // x runs fastest, then y, then z, then the direction. With counts 4, 3, 2, probe (1, 2, 1) in
  // direction 3 lies in slice 3 * 2 + 1 = 7, so it starts at ((7 * 3 + 2) * 4 + 1) * 4 = 372.
  // SampleProbes repeats this formula, so the two must change together.
  std::size_t at = ((static_cast<std::size_t>(d * nz + k) * static_cast<std::size_t>(ny) + static_cast<std::size_t>(j)) *
                        static_cast<std::size_t>(nx) +
                    static_cast<std::size_t>(i)) * 4;
  const std::uint8_t* p = &probes[at];
  return Vec3(DecodeIrradiance(p[0], range), DecodeIrradiance(p[1], range), DecodeIrradiance(p[2], range));
}

Vec2 BakedLight::AtlasUv(const AtlasRect& r, Vec2 st) const {
  // The half texel reaches a texel's centre, and w - 1 puts s = 1 on the last centre. A rectangle
  // at x = 8 with w = 5 in an atlas 64 wide maps s = 1 to 12.5 / 64, the middle of texel 12.
  return Vec2((static_cast<float>(r.x) + 0.5f + st.x * static_cast<float>(r.w - 1)) / static_cast<float>(atlasWidth),
              (static_cast<float>(r.y) + 0.5f + st.y * static_cast<float>(r.h - 1)) / static_cast<float>(atlasHeight));
}

// The GPU filters the stored (encoded) values and the shader decodes the
// result; the same order here, so that tests compare like with like.
Vec3 BakedLight::SampleFace(const BakedBox& box, int face, Vec2 st) const {
  const AtlasRect& r = box.faces[static_cast<std::size_t>(face)];
  // Five texels across have four gaps between their centres, so s = 0.6 falls at 2.4: texels 2 and
  // 3, mixed 0.6 to 0.4.
  float fx = st.x * static_cast<float>(r.w - 1), fy = st.y * static_cast<float>(r.h - 1);
  int x0 = std::clamp(static_cast<int>(std::floor(fx)), 0, r.w - 1), y0 = std::clamp(static_cast<int>(std::floor(fy)), 0, r.h - 1);
  // At the far edge both neighbours become the same last texel, which keeps the lookup inside this
  // face's rectangle.
  int x1 = std::min(x0 + 1, r.w - 1), y1 = std::min(y0 + 1, r.h - 1);
  float ax = fx - static_cast<float>(x0), ay = fy - static_cast<float>(y0);
  Vec3 enc(0);
  auto texel = [&](int x, int y) {
    const std::uint8_t* p = &atlas[(static_cast<std::size_t>(r.y + y) * static_cast<std::size_t>(atlasWidth) +
                                    static_cast<std::size_t>(r.x + x)) * 4];
    return Vec3(p[0], p[1], p[2]) / 255.0f;
  };
  enc = glm::mix(glm::mix(texel(x0, y0), texel(x1, y0), ax), glm::mix(texel(x0, y1), texel(x1, y1), ax), ay);
  // Squaring after the mix matters: halfway between bytes 0 and 255 this gives a quarter of the
  // range, where decoding first would give half.
  return range * enc * enc;
}

Vec3 BakedLight::SampleProbes(Vec3 p, Vec3 n) const {
  const int nx = probeCount[0], ny = probeCount[1], nz = probeCount[2];
  // An empty grid has no bytes to read, and its upper clamp limit would be -1, so it gives black.
  if (nx <= 0 || ny <= 0 || nz <= 0) return Vec3(0);
  Vec3 g = (p - probeOrigin) / probeSpacing;
  // A point outside the grid takes the value at the grid's nearest edge. This also keeps every
  // index below within the array.
  g = glm::clamp(g, Vec3(0), Vec3(nx - 1, ny - 1, nz - 1));
  int i0 = static_cast<int>(std::floor(g.x)), j0 = static_cast<int>(std::floor(g.y)), k0 = static_cast<int>(std::floor(g.z));
  int i1 = std::min(i0 + 1, nx - 1), j1 = std::min(j0 + 1, ny - 1), k1 = std::min(k0 + 1, nz - 1);
  Vec3 f = g - Vec3(i0, j0, k0);
  auto enc = [&](int i, int j, int k, int d) {
    std::size_t at = ((static_cast<std::size_t>(d * nz + k) * static_cast<std::size_t>(ny) + static_cast<std::size_t>(j)) *
                          static_cast<std::size_t>(nx) +
                      static_cast<std::size_t>(i)) * 4;
    return Vec3(probes[at], probes[at + 1], probes[at + 2]) / 255.0f;
  };
  auto filtered = [&](int d) {
    Vec3 a = glm::mix(glm::mix(enc(i0, j0, k0, d), enc(i1, j0, k0, d), f.x),
                      glm::mix(enc(i0, j1, k0, d), enc(i1, j1, k0, d), f.x), f.y);
    Vec3 b = glm::mix(glm::mix(enc(i0, j0, k1, d), enc(i1, j0, k1, d), f.x),
                      glm::mix(enc(i0, j1, k1, d), enc(i1, j1, k1, d), f.x), f.y);
    Vec3 e = glm::mix(a, b, f.z);
    // Each direction is decoded after its own filtering; the directions are then blended as real
    // irradiance.
    return range * e * e;
  };
  // A normal too short to normalize is taken as facing up, which avoids a division by zero.
  Vec3 nn = glm::length(n) > 1e-6f ? glm::normalize(n) : Vec3(0, 1, 0);
  Vec3 w = nn * nn;
  // The squares of a unit vector add up to 1, so the blend neither gains nor loses light. For n =
  // (0.6, -0.8, 0) it is 0.36 of direction 0 (+X) and 0.64 of direction 3 (-Y).
  return w.x * filtered(nn.x >= 0 ? 0 : 1) + w.y * filtered(nn.y >= 0 ? 2 : 3) + w.z * filtered(nn.z >= 0 ? 4 : 5);
}

std::uint64_t HashFile(const std::filesystem::path& file) {
  auto bytes = ReadRegularFile(file, 64u << 20);
  if (!bytes) return 0;
  // An empty file hashes to this start value, which sets it apart from the 0 of an unreadable one.
  // Changing either constant would make the hashes in existing light files stop matching.
  std::uint64_t h = 1469598103934665603ull;
  for (char c : *bytes) {
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise widen with its
    // upper bits set and change the hash.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

namespace {

using nlohmann::json;

std::string Hex(std::uint64_t v) {
  char b[17];
  // Padded to 16 digits plus the closing zero, so 255 becomes 00000000000000ff. The loader
  // compares the hash as text, so the padding and the lower case are part of the format.
  std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
  return b;
}

// Field readers that say which field of which file is wrong.
struct Reader {
  std::string file;
  // The first failure; later ones do not replace it.
  std::string error;

  // Returns false so that a reader can fail and return in one statement.
  bool Fail(const std::string& field, const std::string& what) {
    if (error.empty()) error = file + ": field '" + field + "': " + what;
    return false;
  }
  // key is what is looked up in j, field the full name for the message, such as "width" and
  // "atlas.width". The pointer leads into j, so the document must outlive it. The check comes
  // first because the const operator[] needs a key that exists.
  const json* Get(const json& j, const std::string& key, const std::string& field) {
    if (!j.is_object() || !j.contains(key)) {
      Fail(field, "missing");
      return nullptr;
    }
    return &j[key];
  }
  bool Int(const json& j, const std::string& key, const std::string& field, int& out, int lo, int hi) {
    const json* v = Get(j, key, field);
    if (!v) return false;
    if (!v->is_number_integer()) return Fail(field, "expected an integer");
    // The range is checked in the wide type: 4294967297 narrowed first could pass as 1. A number
    // written as 2.0 is not an integer here and has already failed.
    long long x = v->get<long long>();
    if (x < lo || x > hi) return Fail(field, "expected " + std::to_string(lo) + " to " + std::to_string(hi));
    out = static_cast<int>(x);
    return true;
  }
  bool Float(const json& j, const std::string& key, const std::string& field, float& out, bool positive) {
    const json* v = Get(j, key, field);
    if (!v) return false;
    if (!v->is_number()) return Fail(field, "expected a number");
    double x = v->get<double>();
    if (!std::isfinite(x) || (positive && x <= 0)) return Fail(field, positive ? "expected a positive number" : "not finite");
    out = static_cast<float>(x);
    return true;
  }
  bool Str(const json& j, const std::string& key, const std::string& field, std::string& out) {
    const json* v = Get(j, key, field);
    if (!v) return false;
    if (!v->is_string() || v->get<std::string>().empty()) return Fail(field, "expected a text");
    out = v->get<std::string>();
    return true;
  }
  bool Vec(const json& j, const std::string& key, const std::string& field, Vec3& out, bool positive) {
    const json* v = Get(j, key, field);
    if (!v) return false;
    if (!v->is_array() || v->size() != 3) return Fail(field, "expected three numbers");
    for (int i = 0; i < 3; ++i) {
      const json& c = (*v)[static_cast<std::size_t>(i)];
      if (!c.is_number() || !std::isfinite(c.get<double>()) || (positive && c.get<double>() <= 0))
        return Fail(field, positive ? "expected three positive numbers" : "expected three numbers");
      // Components are stored as they pass, so a failure can leave out partly filled; the callers
      // then drop the whole result.
      out[i] = c.get<float>();
    }
    return true;
  }
};

// Light data files are read whole, without blocking and only when regular;
// the largest atlas is a few MB.
constexpr std::size_t kMaxLightFileBytes = 64u << 20;

// Reads a PNG into RGBA; the error names the file.
Result<std::vector<std::uint8_t>> ReadPng(const std::filesystem::path& path, int wantW, int wantH,
                                          const std::string& sizeField) {
  auto read = ReadRegularFile(path, kMaxLightFileBytes);
  if (!read) return Error{"cannot be read: " + read.error()};
  const std::string& bytes = *read;
  int w = 0, h = 0, comp = 0;
  // The final 4 asks for RGBA whatever the file holds; comp receives the file's own channel count.
  stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                      &w, &h, &comp, 4);
  if (!px) return Error{path.generic_string() + ": not a readable PNG (" + stbi_failure_reason() + ")"};
  // The pixels are copied and stb's buffer freed before the size check, so a mismatch leaks
  // nothing.
  std::vector<std::uint8_t> out(px, px + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(px);
  if (w != wantW || h != wantH)
    return Error{path.generic_string() + ": " + std::to_string(w) + "x" + std::to_string(h) + ", but '" + sizeField +
                 "' says " + std::to_string(wantW) + "x" + std::to_string(wantH)};
  return out;
}

}  // namespace

Result<BakedLight> LoadBakedLight(const std::filesystem::path& contentDir, const std::string& name) {
  return LoadBakedLightFile(contentDir / "light" / (name + ".json"), contentDir);
}

Result<BakedLight> LoadBakedLightFile(const std::filesystem::path& jsonFile, const std::filesystem::path& contentDir) {
  std::string shown = jsonFile.generic_string();
  auto text = ReadRegularFile(jsonFile, kMaxLightFileBytes);
  if (!text) return Error{"cannot be read: " + text.error()};
  // With exceptions turned off, malformed text gives a discarded value, tested next.
  json doc = json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return Error{shown + ": not a JSON object"};
  Reader rd{shown, {}};
  BakedLight d;
  int format = 0;
  std::string hash, atlasFile, probeFile;
  // The format comes before the other fields, so a file of another format is reported as that and
  // not as one with a missing field.
  if (!rd.Int(doc, "format", "format", format, 1, 1000)) return Error{rd.error};
  if (format != BakedLight::kFormat)
    return Error{shown + ": field 'format': " + std::to_string(format) + ", this game reads " +
                 std::to_string(BakedLight::kFormat)};
  if (!rd.Str(doc, "level", "level", d.level) || !rd.Str(doc, "levelHash", "levelHash", hash) ||
      !rd.Float(doc, "range", "range", d.range, true))
    return Error{rd.error};
  // The atlas size has to be known before the boxes are read, since their rectangles are checked
  // against it.
  const json* atlas = rd.Get(doc, "atlas", "atlas");
  if (!atlas || !rd.Str(*atlas, "file", "atlas.file", atlasFile) ||
      !rd.Int(*atlas, "width", "atlas.width", d.atlasWidth, 1, 4096) ||
      !rd.Int(*atlas, "height", "atlas.height", d.atlasHeight, 1, 4096))
    return Error{rd.error};
  const json* probes = rd.Get(doc, "probes", "probes");
  Vec3 count(0);
  if (!probes || !rd.Str(*probes, "file", "probes.file", probeFile) ||
      !rd.Vec(*probes, "origin", "probes.origin", d.probeOrigin, false) ||
      !rd.Vec(*probes, "spacing", "probes.spacing", d.probeSpacing, true) ||
      !rd.Vec(*probes, "count", "probes.count", count, true))
    return Error{rd.error};
  for (int i = 0; i < 3; ++i) {
    // The counts came through Vec as positive floats, so a whole number here is at least 1.
    if (count[i] != std::floor(count[i]) || count[i] > 1024) return Error{shown + ": field 'probes.count': expected whole numbers up to 1024"};
    d.probeCount[static_cast<std::size_t>(i)] = static_cast<int>(count[i]);
  }
  // Each count is at most 1024, so the products fit an int. The six directions are stacked along
  // z, which limits z to 682 (682 * 6 = 4092).
  if (d.probeCount[0] * d.probeCount[1] > 4096 || d.probeCount[2] * 6 > 4096)
    return Error{shown + ": field 'probes.count': too many probes for one texture"};

  const json* lamps = rd.Get(doc, "lamps", "lamps");
  if (!lamps) return Error{rd.error};
  if (!lamps->is_array()) return Error{shown + ": field 'lamps': expected a list"};
  for (std::size_t i = 0; i < lamps->size(); ++i) {
    std::string at = "lamps[" + std::to_string(i) + "]";
    BakedLamp l;
    if (!rd.Str((*lamps)[i], "path", at + ".path", l.path) || !rd.Vec((*lamps)[i], "position", at + ".position", l.position, false))
      return Error{rd.error};
    d.lamps.push_back(std::move(l));
  }
  const json* boxes = rd.Get(doc, "boxes", "boxes");
  if (!boxes) return Error{rd.error};
  if (!boxes->is_array()) return Error{shown + ": field 'boxes': expected a list"};
  for (std::size_t i = 0; i < boxes->size(); ++i) {
    std::string at = "boxes[" + std::to_string(i) + "]";
    const json& b = (*boxes)[i];
    BakedBox box;
    if (!rd.Str(b, "path", at + ".path", box.path) || !rd.Vec(b, "size", at + ".size", box.size, true)) return Error{rd.error};
    const json* faces = rd.Get(b, "faces", at + ".faces");
    if (!faces) return Error{rd.error};
    if (!faces->is_array() || faces->size() != kBoxFaces) return Error{shown + ": field '" + at + ".faces': expected six rectangles"};
    for (int k = 0; k < kBoxFaces; ++k) {
      const json& r = (*faces)[static_cast<std::size_t>(k)];
      std::string fk = at + ".faces[" + std::to_string(k) + "]";
      if (!r.is_array() || r.size() != 4 || !std::all_of(r.begin(), r.end(), [](const json& v) { return v.is_number_integer(); }))
        return Error{shown + ": field '" + fk + "': expected [x, y, width, height]"};
      AtlasRect& a = box.faces[static_cast<std::size_t>(k)];
      a = AtlasRect{r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
      // Two texels a side are the least that can put a centre on both edges of a face. In an atlas
      // 64 wide, x = 60 with w = 4 just fits and w = 5 fails.
      if (a.x < 0 || a.y < 0 || a.w < 2 || a.h < 2 || a.x + a.w > d.atlasWidth || a.y + a.h > d.atlasHeight)
        return Error{shown + ": field '" + fk + "': outside the atlas or smaller than 2x2"};
    }
    d.boxes.push_back(std::move(box));
  }

  // These names come from the file, so they are checked before being joined to a folder and
  // opened. An empty answer from CheckDataName means the name is accepted.
  for (auto [field, name] : {std::pair{"level", &d.level}, std::pair{"atlas.file", &atlasFile},
                              std::pair{"probes.file", &probeFile}})
    if (std::string bad = CheckDataName(*name); !bad.empty()) return Error{shown + ": field '" + field + "': " + bad};
  std::filesystem::path levelFile = contentDir / d.level;
  std::uint64_t now = HashFile(levelFile);
  if (now == 0) return Error{shown + ": field 'level': " + levelFile.generic_string() + " cannot be read"};
  if (hash != Hex(now))
    return Error{shown + ": field 'levelHash': baked for another version of " + d.level + " (bake the light again)"};
  d.levelHash = now;

  // The images are looked for beside the JSON file, while the level is looked for in the content
  // folder.
  std::filesystem::path dir = jsonFile.parent_path();
  auto img = ReadPng(dir / atlasFile, d.atlasWidth, d.atlasHeight, "atlas.width/height");
  if (!img) return Error{img.error()};
  d.atlas = std::move(*img);
  // The probe image is flat, its z slices one below another, which is the byte order Probe
  // expects. Counts 4, 3, 2 need an image of 4 by 3 * 2 * 6 = 36.
  auto pimg = ReadPng(dir / probeFile, d.probeCount[0], d.probeCount[1] * d.probeCount[2] * 6, "probes.count");
  if (!pimg) return Error{pimg.error()};
  d.probes = std::move(*pimg);
  d.Index();
  if (d.boxByPath.size() != d.boxes.size()) return Error{shown + ": field 'boxes': a path stands twice"};
  return d;
}

Status WriteBakedLight(const BakedLight& d, const std::filesystem::path& dir, const std::string& name) {
  std::error_code ec;
  // The error code is not looked at; a folder that could not be made shows up when the JSON file
  // fails to open.
  std::filesystem::create_directories(dir, ec);
  json doc;
  doc["format"] = BakedLight::kFormat;
  doc["level"] = d.level;
  doc["levelHash"] = Hex(d.levelHash);
  doc["range"] = d.range;
  doc["atlas"] = {{"file", name + ".png"}, {"width", d.atlasWidth}, {"height", d.atlasHeight}};
  auto v3 = [](Vec3 v) {
    // Rounds to thousandths, so 1.23456 is written as 1.235. The error of at most about 0.0005
    // stays under the renderer's tolerances of 0.001 for box sizes and 0.01 for lamp positions.
    auto r = [](float x) { return std::round(static_cast<double>(x) * 1000.0) / 1000.0; };
    return json::array({r(v.x), r(v.y), r(v.z)});
  };
  doc["probes"] = {{"file", name + "_probes.png"},
                   {"origin", v3(d.probeOrigin)},
                   {"spacing", v3(d.probeSpacing)},
                   {"count", json::array({d.probeCount[0], d.probeCount[1], d.probeCount[2]})}};
  // Made as an array from the start, because a default json value is null and a level without
  // lamps would then be refused by the loader.
  json lamps = json::array();
  for (const BakedLamp& l : d.lamps) lamps.push_back({{"path", l.path}, {"position", v3(l.position)}});
  doc["lamps"] = lamps;
  json boxes = json::array();
  for (const BakedBox& b : d.boxes) {
    json faces = json::array();
    for (const AtlasRect& r : b.faces) faces.push_back(json::array({r.x, r.y, r.w, r.h}));
    boxes.push_back({{"path", b.path}, {"size", v3(b.size)}, {"faces", faces}});
  }
  doc["boxes"] = boxes;
  {
    // The block closes the JSON file before the images are written.
    std::ofstream out(dir / (name + ".json"), std::ios::binary);
    if (!out) return Error{(dir / (name + ".json")).generic_string() + ": cannot be written"};
    out << doc.dump(0) << "\n";
  }
  auto png = [](const std::filesystem::path& p, int w, int h, const std::vector<std::uint8_t>& px) -> Status {
    // The last argument is the length of a row in bytes, so px must hold w * h * 4 bytes.
    if (!stbi_write_png(p.string().c_str(), w, h, 4, px.data(), w * 4)) return Error{p.generic_string() + ": cannot be written"};
    return {};
  };
  if (Status s = png(dir / (name + ".png"), d.atlasWidth, d.atlasHeight, d.atlas); !s) return s;
  return png(dir / (name + "_probes.png"), d.probeCount[0], d.probeCount[1] * d.probeCount[2] * 6, d.probes);
}

}  // namespace ky
