// "enemy_islands": the town hall and defenders of each enemy island, the islands' Attack buttons,
// the shared island win panel and the retreat banner.
//   "townHallOffset": [x, z]       // where each town hall stands from its island's origin
//   "attackRange": 9, "landRange": 20, "retreatDistance": 12   // every town hall's zones, units
//   "islands": [                   // one entry per island of "islands.enemy", in that order
//     { "defenders": 3,            // how many, standing on a ring around the hall (3 to 8)
//       "ring": 4,                 // the ring's radius around the hall, units
//       "look": 1,                 // 1, 2 or 3: the defenders' material and badge
//       "hp": 60 } ]               // each defender's hit points
// An island without an entry gets the defaults. Ids: "townhallN" (the prefab town_hall),
// "townhallN/dK" its defenders (prefab defender, in its hierarchy and listed in its eMan),
// "townhallN/garrison" the parent of its garrison warriors, "attackN" its Attack button,
// "islandWinPanel", "retreat" (GameManager's RETREAT). Lists for later sections: "townHalls".
#include <cmath>

#include "levelgen/sections.h"

using namespace platform::build;

namespace levelgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

json rect(double anchorX, double anchorY, double x, double y, double width, double height) {
    return {{"anchorX", anchorX}, {"anchorY", anchorY}, {"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

void attackButton(Level& level, const std::string& id, const std::string& hall) {
    json r = rect(0.5, 1, 0, -160, 320, 110);
    level.add(object(id, {component("Button", {{"rect", r}, {"target", ref(hall, "TownHallManager")}, {"operation", "AttackButton"}}),
                          component("Text", {{"rect", r}, {"text", "Attack"}, {"fontSize", 48}})},
                     false)
                  .name("AttackButton").layer("UI").parent("ui"));
}

// Defenders on a ring around the hall, each turned to face outwards. The ring starts half a step
// past -z, so that none stands on the way up from a deck on the -z shore. Returns their ids.
std::vector<std::string> defenders(Level& level, const std::string& hall, const Section& entry) {
    const int count = entry.integer("defenders", 3);
    if (count < 1 || count > 8) entry.fail("defenders", "expected 1 to 8");
    const double ring = entry.number("ring", 4);
    const int look = entry.integer("look", 1);
    if (look < 1 || look > 3) entry.fail("look", "expected 1, 2 or 3");
    const double hp = entry.number("hp", 60);
    std::vector<std::string> ids;
    for (int k = 0; k < count; ++k) {
        const double a = kPi + 2 * kPi * (k + 0.5) / count;  // radians, yaw measured from +z
        const std::string id = hall + "/d" + std::to_string(k + 1);
        json flags = {look == 1, look == 2, look == 3};
        json root = {{"transform", {{"position", {ring * std::sin(a), 0, ring * std::cos(a)}}, {"euler", {0, a * 180 / kPi, 0}}}},
                     {"components", {{"eMemberMatChange", {{"fields", {{"Level", flags}}}}},
                                     {"eMemberHealthControl", {{"fields", {{"health", {{"HP", hp}, {"MaxHealth", hp}}}}}}}}}};
        level.add(instance("defender", id, hall, {{"", root}}));
        ids.push_back(id);
    }
    return ids;
}

}  // namespace

void enemyIslands(Level& level, const Section& layout) {
    const auto offset = layout.numbers("townHallOffset", {0, 0});
    const double attackRange = layout.number("attackRange", 9);
    const double landRange = layout.number("landRange", 20);
    if (attackRange > landRange) layout.fail("attackRange", "must not exceed landRange (a hero in attack range is on the island)");
    const double retreat = layout.number("retreatDistance", 12);
    const auto entries = layout.list("islands");
    if (entries.size() > level.enemies.size()) layout.fail("islands", "more entries than enemy islands");

    level.add(instance("island_win_panel", "islandWinPanel", "ui"));
    level.add(instance("retreat_banner", "retreat", "ui"));
    for (size_t i = 0; i < level.enemies.size(); ++i) {
        const Island& island = level.enemies[i];
        const std::string n = std::to_string(i + 1);
        const std::string id = "townhall" + n;
        const Section entry = i < entries.size() ? entries[i] : Section(level, nullptr, layout.path() + ".islands[" + std::to_string(i) + "]");
        attackButton(level, "attack" + n, id);
        // The hall first in the file, then its defenders; its eMan lists them all.
        const size_t hallAt = level.objects.size();
        level.add(json::object());
        json root = {{"name", "TownHall" + n},
                     {"transform", {{"position", {island.x + offset[0], island.top, island.z + offset[1]}}}},
                     {"components", {{"TownHallManager", {{"fields", {{"eMan", refs(defenders(level, id, entry))},
                                                                      {"UI", platform::build::ref("attack" + n)},
                                                                      {"UIWinPanal", ref("islandWinPanel")},
                                                                      {"eBase", {{"Player", {"Player"}}, {"AttackRange", attackRange}, {"LandRange", landRange}}},
                                                                      {"distanceForRETREAT", retreat}}}}}}}};
        level.objects[hallAt] = instance("town_hall", id, {}, {{"", root}});
        level.ids["townHalls"].push_back(id);
    }
}

}  // namespace levelgen
