// PNG output through stb_image_write (Debian's libstb holds its implementation).
#include "platform/render/image_io.h"

#include <stb/stb_image_write.h>

namespace ky {

Status WritePng(const std::string& path, const Bitmap& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() < static_cast<std::size_t>(image.width * image.height * 4))
    return Error{"no picture to write to " + path};
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4))
    return Error{"cannot write " + path};
  return {};
}

}  // namespace ky
