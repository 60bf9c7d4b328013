// "boat": { "at": [x, z], "yaw": 0, "speed": 8 }   // world position at the port, facing yaw degrees
// The boat prefab, afloat at its GroundOffset height.
#include "levelgen/sections.h"

using namespace platform::build;

namespace levelgen {

void boat(Level& level, const Section& layout) {
    const auto at = layout.numbers("at", {0, -20});
    const double floating = 0.15;  // the prefab's GroundOffset
    json root = {{"transform", {{"position", {at[0], floating, at[1]}}, {"euler", {0, layout.number("yaw", 0), 0}}}},
                 {"components", {{"BoatMove", {{"fields", {{"speed", layout.number("speed", 8)}}}}}}}};
    level.add(instance("boat", "boat", {}, {{"", root}}));
}

}  // namespace levelgen
