/*
 * Refuses empty sizes and short buffers (4 x 2 pixels need 24 bytes) before stb_image_write reads
 * them. Rows are packed without padding, so the stride is width * 3.
 */
#include "app/window/png_file.h"

#include <stb/stb_image_write.h>

namespace app {

platform::Status writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    if (width <= 0 || height <= 0 || rgb.size() < size_t(width) * size_t(height) * 3) {
        return platform::Status::failure(platform::Fault::Invalid, path, "no pixels to write");
    }
    if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
        return platform::Status::failure(platform::Fault::Failed, path, "cannot write '" + path + "'");
    }
    return {};
}

}  // namespace app
