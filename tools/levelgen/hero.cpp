// "hero": { "at": [x, z], "yaw": 0, "speed": 6, "rotationSmooth": 0.1 }
// The hero prefab standing on the home island's top at "at" (from the island's origin).
#include "levelgen/sections.h"

using namespace platform::build;

namespace levelgen {

void hero(Level& level, const Section& layout) {
    const auto at = layout.numbers("at", {0, 0});
    const float halfHeight = 1.0f;  // the prefab's controller is 2 units tall, centred on the object
    json moves = {{"speed", layout.number("speed", 6)}, {"rotationSmooth", layout.number("rotationSmooth", 0.1)}};
    json root = {{"transform", {{"position", {level.home.x + at[0], level.home.top + halfHeight + 0.05, level.home.z + at[1]}},
                                {"euler", {0, layout.number("yaw", 0), 0}}}},
                 {"components", {{"movePlayer", {{"fields", moves}}}}}};
    level.add(instance("hero", "hero", {}, {{"", root}}));
}

}  // namespace levelgen
