// Procedural surface patterns made on the CPU and uploaded by the renderer:
// small greyscale-ish RGBA images that tile, tinted by the material colour.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel
};

// Names MakeTexture understands: "none" (plain white), "checker", "noise",
// "stripes", "tiles", "wood", "concrete", "fabric", and the rooms' sets, in
// colour: "grout_tiles", "boards", "carpet", "stained_concrete",
// "ceiling_tiles".
bool IsKnownTexture(std::string_view name);
// The named pattern, `size` pixels square; an unknown name gives plain white.
Bitmap MakeTexture(std::string_view name, int size = 64);
// How many pixels square the renderer draws a pattern at.
int PatternSize(std::string_view name);

}  // namespace ky
