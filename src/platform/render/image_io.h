// Saving pictures: screenshots and recorded frames as PNG files.
#pragma once
#include <string>

#include "platform/core/result.h"
#include "platform/render/procedural_texture.h"

namespace ky {

// Writes an RGBA image (rows top to bottom) as a PNG file.
Status WritePng(const std::string& path, const Bitmap& image);

}  // namespace ky
