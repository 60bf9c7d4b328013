// Writes pixels as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

// rgb: width x height x 3 bytes, the top row first. Returns false with the reason in `error`.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string& error);

}  // namespace app
