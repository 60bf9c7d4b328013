// "enemy_islands": what stands on each enemy island (one entry per island of "islands.enemy").
//   "townHallOffset": [x, z]   // where the town hall stands from the island's origin
// Lists for later sections: ids "townHalls" (in island order).
#include "levelgen/sections.h"

using namespace platform::build;

namespace levelgen {

void enemyIslands(Level& level, const Section& layout) {
    const auto offset = layout.numbers("townHallOffset", {0, 0});
    for (size_t i = 0; i < level.enemies.size(); ++i) {
        const Island& island = level.enemies[i];
        const std::string id = "townhall" + std::to_string(i + 1);
        level.add(object(id, {component("TownHallManager", {{"awm", ref(id)}}), component("afkWManager")})
                      .name("TownHall")
                      .at({static_cast<float>(island.x + offset[0]), static_cast<float>(island.top),
                           static_cast<float>(island.z + offset[1])}));
        level.ids["townHalls"].push_back(id);
    }
}

}  // namespace levelgen
