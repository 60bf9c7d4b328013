// "home_island": what stands on the home island.
//   "unlockPoints": [ { "at": [x, z], "price": 15 }, ... ]   // three waiting areas bought with coins
// The object named "Warriors" (parent of the pooled friendly warriors) sits here too.
// Lists for later sections: ids "unlockPoints".
#include "levelgen/sections.h"

using namespace platform::build;

namespace levelgen {

void homeIsland(Level& level, const Section& layout) {
    const float top = static_cast<float>(level.home.top);
    level.add(object("warriors").name("Warriors").at({static_cast<float>(level.home.x), top, static_cast<float>(level.home.z)}));

    const auto points = layout.list("unlockPoints");
    for (size_t i = 0; i < points.size(); ++i) {
        const std::string id = "unlock" + std::to_string(i + 1);
        const auto at = points[i].numbers("at", {0, 0});
        const double price = points[i].number("price", 15);
        level.add(object(id, {component("waitingAreaUnlockPoint", {{"coinNeedToUnlock", price}})})
                      .name("UnlockPoint")
                      .at({static_cast<float>(level.home.x + at[0]), top, static_cast<float>(level.home.z + at[1])}));
        level.ids["unlockPoints"].push_back(id);
    }
}

}  // namespace levelgen
