/*
 * Turns a pattern's name into pixels. MakeTexture visits each pixel, works out the picture
 * position (u, v) of its centre, and asks RoomPattern for a colour or Pattern for a grey, then
 * clamps the result and rounds it to bytes. Both draw their irregularities from Hash, either
 * directly for flat random tones and single-pixel specks, or through Fbm, which layers ValueNoise
 * for soft shapes. No state is kept and the seeds are fixed, so the same name and size give the
 * same picture.
 */
#include "platform/render/procedural_texture.h"

#include <algorithm>
#include <cmath>

namespace ky {

namespace {
// Only the names IsKnownTexture accepts; the drawing itself is chosen by comparing names in
// Pattern and RoomPattern. A new pattern needs an entry here and a branch there, and a coloured
// one also belongs in kRoomSets, which decides which of the two functions is asked.
constexpr std::string_view kNames[] = {"none",        "checker", "noise",  "stripes",          "tiles",
                                       "wood",        "concrete", "fabric", "grout_tiles",      "boards",
                                       "carpet",      "stained_concrete",   "ceiling_tiles"};

// The rooms' own sets: drawn at a finer size than the plain patterns.
constexpr std::string_view kRoomSets[] = {"grout_tiles", "boards", "carpet", "stained_concrete", "ceiling_tiles"};

// A repeatable hash of integer coordinates into [0, 1).
float Hash(int x, int y, int seed) {
  // Unsigned arithmetic makes the products wrap; the same sums in int would overflow, which is
  // undefined.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 1442695041u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Keeps 24 bits, which a float holds exactly, so the largest result is 0xffffff / 0x1000000 and
  // 1 is never reached.
  return static_cast<float>(h & 0xffffff) / static_cast<float>(0x1000000);
}

// Smooth value noise that tiles over `period` cells.
float ValueNoise(float x, float y, int period, int seed) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  // The second modulo brings negative cells into range: with period 4, cell -1 becomes 3 and cell
  // 4 becomes 0, so both ends of the lattice meet.
  auto wrap = [period](int v) { return ((v % period) + period) % period; };
  float a = Hash(wrap(x0), wrap(y0), seed), b = Hash(wrap(x0 + 1), wrap(y0), seed);
  float c = Hash(wrap(x0), wrap(y0 + 1), seed), d = Hash(wrap(x0 + 1), wrap(y0 + 1), seed);
  // Eases the blend so its slope is zero at cell borders; a plain linear blend would show the
  // lattice as creases.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

// Sums four layers, each twice as fine and half as strong as the one before. The period also
// scales the coordinates, so u = 1 lands on the lattice cell that wraps to 0. The weights add up
// to 0.9375, and dividing by that sum keeps the result within 0 to 1.
float Fbm(float u, float v, int base, int seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < 4; ++o) {
    int period = base << o;
    sum += amp * ValueNoise(u * static_cast<float>(period), v * static_cast<float>(period), period, seed + o);
    norm += amp;
    amp *= 0.5f;
  }
  return sum / norm;
}

float Pattern(std::string_view name, float u, float v, int x, int y) {
  // Parity of the cell in an 8 by 8 grid: u = 0.3, v = 0.1 is cell (2, 0), an even sum, so it gets
  // 0.55.
  if (name == "checker") return ((static_cast<int>(u * 8) + static_cast<int>(v * 8)) & 1) ? 1.0f : 0.55f;
  if (name == "noise") return 0.55f + 0.45f * Fbm(u, v, 4, 1);
  if (name == "stripes") return (static_cast<int>(u * 8) & 1) ? 1.0f : 0.7f;
  if (name == "tiles") {
    float fu = u * 4 - std::floor(u * 4), fv = v * 4 - std::floor(v * 4);
    // Grout lies only on the low sides of a tile, since the next tile's low side closes the other
    // end. At 64 pixels a tile is 16 wide and the line is one pixel.
    bool grout = fu < 0.08f || fv < 0.08f;
    return grout ? 0.45f : 0.9f + 0.1f * Hash(static_cast<int>(u * 4), static_cast<int>(v * 4), 7);
  }
  if (name == "wood") {
    // Twelve rings across u, each pushed sideways by up to three ring widths of noise.
    float ring = std::sin((u * 6 + 1.5f * Fbm(u, v, 2, 3)) * 6.2831853f * 2);
    return 0.7f + 0.15f * ring + 0.1f * Fbm(u * 0.25f, v, 8, 5);
  }
  if (name == "concrete") {
    float n = Fbm(u, v, 4, 9);
    float speck = Hash(x, y, 11) > 0.97f ? -0.15f : 0.0f;
    return 0.6f + 0.35f * n + speck;
  }
  if (name == "fabric") {
    // Counts in pixels, not in u and v, so the threads stay two pixels wide whatever the picture's
    // size.
    bool weave = ((x / 2) + (y / 2)) & 1;
    return (weave ? 0.85f : 0.75f) + 0.1f * Fbm(u, v, 4, 13);
  }
  // Reached by "none" and by unknown names: plain white.
  return 1.0f;
}

struct Rgb {
  float r, g, b;
};

Rgb Grey(float v) { return {v, v, v}; }
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scale(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
// Eased step from 0 at e0 to 1 at e1. The edges may be given in falling order, which turns the
// step round, but they must differ, as their difference is the divisor.
float Smooth(float e0, float e1, float v) {
  float t = std::clamp((v - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Stains: brownish blotches where water stood or ran.
Rgb Stained(Rgb c, float u, float v, int seed, float amount) {
  float blot = Smooth(0.56f, 0.74f, Fbm(u, v, 2, seed));
  // Darkens by up to 12% where the noise is near 0.56, the stain's border. The blot test below
  // applies this only on the stain's inner side, leaving clean surface untouched.
  float ring = Smooth(0.0f, 0.02f, std::abs(Fbm(u, v, 2, seed) - 0.56f)) * 0.12f + 0.88f;
  Rgb brown{0.62f, 0.5f, 0.36f};
  return Scale(Mix(c, Rgb{c.r * brown.r, c.g * brown.g, c.b * brown.b}, blot * amount), blot > 0.01f ? ring : 1.0f);
}

// The rooms' sets, in colour around white (the material's colour tints them).
Rgb RoomPattern(std::string_view name, float u, float v, int x, int y) {
  if (name == "grout_tiles") {
    // Four by four glazed tiles, each its own tone, grime in the grout, a
    // chipped corner here and there, stains over all.
    const int tx = static_cast<int>(u * 4), ty = static_cast<int>(v * 4);
    float fu = u * 4 - static_cast<float>(tx), fv = v * 4 - static_cast<float>(ty);
    // Distance to the nearest side of the tile, from 0 at the rim to 0.5 in the middle.
    float edge = std::min({fu, fv, 1 - fu, 1 - fv});
    Rgb c = Grey(0.86f + 0.1f * Hash(tx, ty, 21));
    c = Scale(c, 0.96f + 0.06f * Smooth(0.02f, 0.3f, edge) * (1 - fu));  // the glaze catches the light
    if (edge < 0.035f) c = Scale(Rgb{0.62f, 0.58f, 0.52f}, 0.7f + 0.3f * Fbm(u, v, 8, 23));
    // Comes after the grout so that the chip replaces it too; about one tile in five has one.
    if (Hash(tx, ty, 22) > 0.8f && fu + fv < 0.22f) c = Grey(0.5f);  // a chip off the corner
    c = Stained(c, u, v, 24, 0.6f);
    return Scale(c, 0.94f + 0.08f * Fbm(u, v, 16, 25));
  }
  if (name == "boards") {
    // Four rows of boards, two boards to a row with their ends staggered
    // from row to row, grain running along them, dark seams, scuffs.
    const int row = static_cast<int>(v * 4);
    float fv = v * 4 - static_cast<float>(row);
    // Slides each row by its own amount, then wraps it back into the picture. With u = 0.1 and a
    // shift of 0.3, -0.2 wraps to 0.8 and doubles to 1.6: board 1, 0.6 of the way along.
    float shifted = u - Hash(row, 0, 31);
    shifted = (shifted - std::floor(shifted)) * 2;  // wraps with the picture
    const int piece = static_cast<int>(shifted);
    float along = shifted - static_cast<float>(piece);
    float tone = 0.78f + 0.2f * Hash(piece, row, 32);
    float grain = std::sin((v * 40 + 3 * Fbm(u, v, 2, 33) + static_cast<float>(row) * 1.7f) * 6.2831853f);
    Rgb c = Grey(tone * (0.9f + 0.07f * grain + 0.06f * Fbm(u, v, 8, 34)));
    if (fv < 0.05f || along < 0.012f) c = Scale(c, 0.45f);
    float scuff = Smooth(0.62f, 0.8f, Fbm(u * 2, v, 4, 35));
    c = Mix(c, Scale(c, 1.18f), scuff * 0.5f);
    return Stained(c, u, v, 36, 0.35f);
  }
  if (name == "carpet") {
    // Short pile, a faint lattice of diamonds, worn paths and dark stains.
    float pile = 0.85f + 0.15f * Hash(x, y, 41);
    float du = std::abs(u * 8 - std::floor(u * 8) - 0.5f), dv = std::abs(v * 8 - std::floor(v * 8) - 0.5f);
    // 1 on the line where du + dv is 0.45, fading to 0 at 0.04 away from it; the edges are given
    // in falling order for that.
    float diamond = Smooth(0.04f, 0.0f, std::abs(du + dv - 0.45f));
    float wear = Smooth(0.55f, 0.75f, Fbm(u, v, 2, 42));
    Rgb c = Grey(pile * (0.9f + 0.15f * diamond) * (1 + 0.15f * wear));
    float stain = Smooth(0.64f, 0.74f, Fbm(u, v, 2, 43));
    c = Mix(c, Rgb{0.5f, 0.36f, 0.33f}, stain * 0.5f);
    return c;
  }
  if (name == "stained_concrete") {
    // Trowelled concrete: aggregate specks, water stains.
    float n = Fbm(u, v, 4, 51);
    Rgb c = Grey(0.7f + 0.3f * n);
    // One hash decides both kinds of speck, so no pixel is darkened and brightened at once.
    float h = Hash(x, y, 52);
    if (h > 0.96f) c = Scale(c, 0.72f);
    if (h < 0.02f) c = Scale(c, 1.15f);
    c = Stained(c, u, v, 54, 0.8f);
    return c;
  }
  if (name == "ceiling_tiles") {
    // Two by two pitted tiles in a dark grid, rings of old leaks.
    float fu = u * 2 - std::floor(u * 2), fv = v * 2 - std::floor(v * 2);
    float edge = std::min({fu, fv, 1 - fu, 1 - fv});
    Rgb c = Grey(0.88f + 0.06f * Fbm(u, v, 8, 71));
    if (Hash(x, y, 72) > 0.93f) c = Scale(c, 0.8f);
    // Replaces the colour after the pits are drawn, so none show in the grid; the stains that
    // follow cross both.
    if (edge < 0.025f) c = Grey(0.45f);
    return Stained(c, u, v, 73, 0.3f);
  }
  return Grey(1.0f);
}

bool IsRoomSet(std::string_view name) {
  return std::find(std::begin(kRoomSets), std::end(kRoomSets), name) != std::end(kRoomSets);
}
}  // namespace

bool IsKnownTexture(std::string_view name) {
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// "none" is one flat colour, so a single pixel is enough.
int PatternSize(std::string_view name) { return name == "none" ? 1 : IsRoomSet(name) ? 128 : 64; }

Bitmap MakeTexture(std::string_view name, int size) {
  Bitmap img;
  // A size of zero or less still gives one pixel.
  img.width = img.height = std::max(size, 1);
  img.rgba.resize(static_cast<std::size_t>(img.width * img.height * 4));
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      // Sampling at pixel centres keeps u and v strictly between 0 and 1, so at these sizes a cast
      // such as u * 8 yields cells 0 to 7.
      float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(img.width);
      float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(img.height);
      std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * img.width + x) * 4)];
      p[3] = 255;
      if (IsRoomSet(name)) {
        Rgb c = RoomPattern(name, u, v, x, y);
        // The clamp matters: worn carpet can reach about 1.2, which would not fit in a byte after
        // scaling.
        for (int k = 0; k < 3; ++k)
          p[k] = static_cast<std::uint8_t>(std::lround(std::clamp(k == 0 ? c.r : k == 1 ? c.g : c.b, 0.0f, 1.0f) * 255));
        continue;
      }
      float g = std::clamp(Pattern(name, u, v, x, y), 0.0f, 1.0f);
      auto b = static_cast<std::uint8_t>(std::lround(g * 255));
      p[0] = p[1] = p[2] = b;
    }
  return img;
}

}  // namespace ky
