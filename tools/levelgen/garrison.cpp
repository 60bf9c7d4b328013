// "garrison": { "warriors": 6, "radius": 6 }
// On every town hall: `warriors` hidden garrison warriors and as many spots on a ring of `radius`
// around the hall, each warrior placed on its spot (a warrior shown at load stands there at once).
// The hall's afkWManager lists them; the spots are listed free from the start, because warriors
// shown at load claim spots before any spot has run. Runs after "enemy_islands".
#include <cmath>

#include "levelgen/patch.h"
#include "levelgen/sections.h"

using namespace platform::build;

namespace levelgen {

// Per town hall; far above any level's, and the ring has no room for more.
constexpr int kMaxGarrison = 100;

void garrison(Level& level, const Section& layout) {
    const int count = layout.integer("warriors", 6);
    const double radius = layout.number("radius", 6);
    if (count < 0 || count > kMaxGarrison) layout.fail("warriors", "expected 0 to " + std::to_string(kMaxGarrison));
    if (radius <= 0) layout.fail("radius", "must be above 0");
    for (const std::string& hall : level.ids["townHalls"]) {
        // The town hall prefab has its own garrison parent; a plain hall gets one here.
        std::string parent = hall + "/garrison";
        json managerFields = json::object();
        if (!isInstanceOf(level, hall, "town_hall")) {
            parent = hall + "_garrison";
            level.add(object(parent).name("Garrison").parent(hall));
            managerFields["afkList"] = platform::build::ref(parent);  // qualified: std::ref is found by ADL
        }
        std::vector<std::string> warriors, spots;
        for (int k = 1; k <= count; ++k) {
            const double angle = 2 * M_PI * (k - 0.5) / count;
            // Rounded to a thousandth, so the scene file reads 0 where the ring crosses an axis.
            const float x = static_cast<float>(std::round(radius * std::sin(angle) * 1000) / 1000);
            const float z = static_cast<float>(std::round(radius * std::cos(angle) * 1000) / 1000);
            const std::string spot = hall + "_spot" + std::to_string(k);
            const std::string warrior = hall + "_afk" + std::to_string(k);
            json spotRoot = {{"transform", {{"position", {x, 0, z}}}},
                             {"components", {{"afkPositionControl", {{"fields", {{"afkWManager", ref(hall, "afkWManager")}}}}}}}};
            level.add(instance("garrison_spot", spot, hall, {{"", spotRoot}}));
            json warriorRoot = {{"transform", {{"position", {x, 0, z}}}},
                                {"components", {{"moveAFKW", {{"fields", {{"awm", ref(hall, "afkWManager")}}}}}}}};
            level.add(instance("garrison_warrior", warrior, parent, {{"", warriorRoot}}));
            warriors.push_back(warrior);
            spots.push_back(spot);
        }
        managerFields["afkWarrior"] = refs(warriors);
        managerFields["afkPosition"] = refs(spots);
        setFields(level, "garrison", hall, "afkWManager", managerFields);
    }
}

}  // namespace levelgen
