#include "app/window/png_file.h"

#include <stb/stb_image_write.h>

namespace app {

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string& error) {
    if (width <= 0 || height <= 0 || rgb.size() < size_t(width) * size_t(height) * 3) {
        error = "no pixels to write";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace app
