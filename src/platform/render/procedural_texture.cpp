/*
 * Draws small opaque grey images: MakeTexture asks Pattern for a brightness at the centre of each
 * pixel and writes it to red, green and blue. The irregular patterns build on a chain from Fbm
 * through ValueNoise to Hash. Nothing here keeps state, so the same name and size give the same
 * pixels on each call.
 */
#include "platform/render/procedural_texture.h"

#include <algorithm>
#include <cmath>

namespace ky {

namespace {
// Keep in step with Pattern's branches: a pattern left out here still works in MakeTexture but
// fails IsKnownTexture. "none" has no branch and takes Pattern's final return of 1.
constexpr std::string_view kNames[] = {"none", "checker", "noise", "stripes", "tiles", "wood", "concrete", "fabric"};

// A repeatable hash of integer coordinates into [0, 1).
float Hash(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 1442695041u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // 24 bits fit a float exactly, so the largest result is 0xffffff / 0x1000000, still below 1.
  return static_cast<float>(h & 0xffffff) / static_cast<float>(0x1000000);
}

// Smooth value noise that tiles over `period` cells.
float ValueNoise(float x, float y, int period, int seed) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  // C++ remainders keep the sign, so the period is added back: with period 4, -1 stays -1, then
  // becomes 3.
  auto wrap = [period](int v) { return ((v % period) + period) % period; };
  float a = Hash(wrap(x0), wrap(y0), seed), b = Hash(wrap(x0 + 1), wrap(y0), seed);
  float c = Hash(wrap(x0), wrap(y0 + 1), seed), d = Hash(wrap(x0 + 1), wrap(y0 + 1), seed);
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

// Adds four octaves, each with twice the cells and half the weight of the one before: base 4 gives
// 4, 8, 16 and 32 cells. Dividing by the sum of the weights, 0.9375, restores the range of a
// single octave.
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
  if (name == "checker") return ((static_cast<int>(u * 8) + static_cast<int>(v * 8)) & 1) ? 1.0f : 0.55f;
  if (name == "noise") return 0.55f + 0.45f * Fbm(u, v, 4, 1);
  if (name == "stripes") return (static_cast<int>(u * 8) & 1) ? 1.0f : 0.7f;
  if (name == "tiles") {
    float fu = u * 4 - std::floor(u * 4), fv = v * 4 - std::floor(v * 4);
    bool grout = fu < 0.08f || fv < 0.08f;
    return grout ? 0.45f : 0.9f + 0.1f * Hash(static_cast<int>(u * 4), static_cast<int>(v * 4), 7);
  }
  if (name == "wood") {
    float ring = std::sin((u * 6 + 1.5f * Fbm(u, v, 2, 3)) * 6.2831853f * 2);
    return 0.7f + 0.15f * ring + 0.1f * Fbm(u * 0.25f, v, 8, 5);
  }
  if (name == "concrete") {
    float n = Fbm(u, v, 4, 9);
    float speck = Hash(x, y, 11) > 0.97f ? -0.15f : 0.0f;
    return 0.6f + 0.35f * n + speck;
  }
  if (name == "fabric") {
    bool weave = ((x / 2) + (y / 2)) & 1;
    return (weave ? 0.85f : 0.75f) + 0.1f * Fbm(u, v, 4, 13);
  }
  return 1.0f;
}
}  // namespace

bool IsKnownTexture(std::string_view name) {
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

Bitmap MakeTexture(std::string_view name, int size) {
  Bitmap img;
  img.width = img.height = std::max(size, 1);
  img.rgba.resize(static_cast<std::size_t>(img.width * img.height * 4));
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      // Sampling at centres keeps u below 1: at size 64 the last u * 8 is 7.94, so the checker's
      // last column is 7.
      float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(img.width);
      float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(img.height);
      float g = std::clamp(Pattern(name, u, v, x, y), 0.0f, 1.0f);
      auto b = static_cast<std::uint8_t>(std::lround(g * 255));
      std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * img.width + x) * 4)];
      p[0] = p[1] = p[2] = b;
      p[3] = 255;
    }
  return img;
}

}  // namespace ky
