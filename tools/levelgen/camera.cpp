// "camera": { "at": [x, y, z], "euler": [pitch, yaw, roll] }   // world pose of the main camera
#include "levelgen/sections.h"

using namespace platform::build;

namespace levelgen {

void camera(Level& level, const Section& layout) {
    const auto at = layout.numbers("at", {level.home.x + 14, 22, level.home.z - 14});
    const auto euler = layout.numbers("euler", {45, 315, 0});
    level.add(instance("camera", "camera", {}, {{"", {{"transform", {{"position", at}, {"euler", euler}}}}}}));
}

}  // namespace levelgen
