// Writes pixels as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/status.h"

namespace app {

// rgb: width x height x 3 bytes, the top row first. A failure names the reason.
platform::Status writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

}  // namespace app
