// "home_island": what stands on the home island (positions [x, z] from the island's origin).
//   "pool": 12,                                   // warriors under "Warriors", hidden until spawned
//   "spawner": { "at": [x, z], "period": 2 },     // spawn point, timer ring above it; seconds between warriors
//   "slots": [ { "at": [x, z], "face": 90 }, ... ],                // free waiting slots at start
//   "plate": { "at": [x, z] },                    // the follow plate; the Follow button sits in the UI
//   "healingZone": { "at": [x, z] },
//   "unlockPoints": [ { "at": [x, z], "coinSpeed": 10,
//                       "slots": [ { "at": [dx, dz], "face": 90 }, ... ] }, ... ]
//                                                 // waiting areas bought with coins; their slots
//                                                 // (from the point) open with them. The first
//                                                 // three cost what the save file says (15, 30, 60
//                                                 // when fresh); a further one takes "price": 15
// Lists for later sections: ids "unlockPoints". Ids others may point at: "warriorManager",
// "followPlate", "followButton", "spawner".
#include <cstdio>

#include "levelgen/sections.h"
#include "game/progress/GameData.h"

using namespace platform::build;

namespace levelgen {

namespace {

// Far above any level's pool; a count beyond it would be more warriors than a scene may hold.
constexpr int kMaxPool = 1000;

std::string numbered(const char* stem, size_t i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%02zu", stem, i);
    return buf;
}

json position(double x, double y, double z) { return {{"transform", {{"position", {x, y, z}}}}}; }

// A waiting slot at `at` (world x, z at height y, or local to its parent) facing `face` degrees.
json slot(const std::string& id, const std::string& parent, double x, double y, double z, double face) {
    json root = position(x, y, z);
    root["components"] = {{"waitingArea", {{"fields", {{"rotatingFace", face}}}}}};
    return instance("waiting_slot", id, parent, {{"", root}});
}

// The save file holds the prices of the first three areas and writes them into the scene at its
// creation (its defaults at every reset), so a layout price for one of them would never be seen
// in play: the scene gets the save's default and a layout that gives a price is refused.
double price(const Section& point, size_t index) {
    GameData saved;
    if (index >= 3) return point.number("price", 15);
    if (point.has("price"))
        point.fail("price", "the save file sets waiting area " + std::to_string(index + 1) + "'s price (" +
                                std::to_string(saved.waitingArea(static_cast<int>(index))) +
                                " at every reset); a level cannot change it");
    return saved.waitingArea(static_cast<int>(index));
}

}  // namespace

void homeIsland(Level& level, const Section& layout) {
    const double top = level.home.top, hx = level.home.x, hz = level.home.z;
    auto world = [&](const std::vector<double>& at) { return std::vector<double>{hx + at[0], top, hz + at[1]}; };

    // The pool, under the object the warriors' return looks for by name.
    level.add(object("warriors").name("Warriors").at({static_cast<float>(hx), static_cast<float>(top), static_cast<float>(hz)}));
    std::vector<std::string> pool;
    const int count = layout.integer("pool", 12);
    if (count < 0 || count > kMaxPool) layout.fail("pool", "expected 0 to " + std::to_string(kMaxPool));
    for (int i = 1; i <= count; ++i) {
        pool.push_back(numbered("warrior", static_cast<size_t>(i)));
        level.add(instance("warrior", pool.back(), "warriors"));
    }
    level.add(object("warriorManager", {component("WarriorManager", {{"Player", ref("hero")}, {"ArmyMembers", refs(pool)}})})
                  .name("WarriorManager"));

    // The spawner and its timer ring, which turns to face the camera.
    const Section spawner = layout.child("spawner");
    const auto sp = world(spawner.numbers("at", {-12, 2}));
    const double period = spawner.number("period", 2);
    if (period <= 0) spawner.fail("period", "must be above 0");
    level.add(object("spawner", {component("armyMemberSpwanner", {{"objectWaitTimer", ref("timerRing")},
                                                                   {"floatWaitTimer", period},
                                                                   {"spwanPosition", ref("spawner")}})})
                  .name("Spawner").at({static_cast<float>(sp[0]), static_cast<float>(sp[1]), static_cast<float>(sp[2])}));
    // The disc behind the timer ring turns to face the eye, so it is never seen edge-on across the ring.
    level.add(object("timerRing", {component("MeshRenderer", {{"mesh", "cylinder"},
                                                              {"materials", {{{"name", "Ring"}, {"color", {1, 1, 1, 0.5}}}}},
                                                              {"faceEye", true}})})
                  .name("TimerRing").parent("spawner").at({0, 3, 0}).euler({90, 0, 0}).scale({1.5f, 0.05f, 1.5f}));
    level.add(object("timerFill", {component("Image", {{"color", {0.3, 0.8, 1, 1}}})}).name("Fill").parent("timerRing"));

    // Waiting slots free at start.
    for (size_t i = 0; const Section& s : layout.list("slots")) {
        const auto at = world(s.numbers("at", {0, 0}));
        level.add(slot(numbered("slot", ++i), {}, at[0], at[1], at[2], s.number("face", 90)));
    }

    // The follow plate and its button.
    const auto plate = world(layout.child("plate").numbers("at", {-4, 0}));
    json plateRoot = position(plate[0], plate[1], plate[2]);
    plateRoot["components"] = {{"followPlayer", {{"fields", {{"FollowButton", ref("followButton")}}}}}};
    level.add(instance("follow_plate", "followPlate", {}, {{"", plateRoot}}));
    const json buttonRect = {{"anchorX", 0.5}, {"anchorY", 1}, {"x", 0}, {"y", -160}, {"width", 320}, {"height", 110}};
    level.add(object("followButton", {component("Button", {{"rect", buttonRect},
                                                            {"target", ref("warriorManager", "WarriorManager")},
                                                            {"operation", "SetPlayerPosition"}}),
                                      component("Text", {{"rect", buttonRect}, {"text", "Follow"}, {"fontSize", 48}})},
                             false)
                  .name("FollowButton").layer("UI").parent("ui"));

    const auto heal = world(layout.child("healingZone").numbers("at", {8, 6}));
    level.add(instance("healing_zone", "healingZone", {}, {{"", position(heal[0], heal[1], heal[2])}}));

    // Unlock points; their slots wait under the content each one opens.
    const auto points = layout.list("unlockPoints");
    for (size_t i = 0; i < points.size(); ++i) {
        const Section& p = points[i];
        const std::string id = "unlock" + std::to_string(i + 1);
        const auto at = world(p.numbers("at", {0, 0}));
        json root = position(at[0], at[1], at[2]);
        root["components"] = {{"waitingAreaUnlockPoint",
                               {{"fields", {{"coinNeedToUnlock", price(p, i)}, {"coinSpeed", p.number("coinSpeed", 10)}}}}}};
        level.add(instance("unlock_point", id, {}, {{"", root}}));
        for (size_t k = 0; const Section& s : p.list("slots")) {
            const auto d = s.numbers("at", {0, 0});
            level.add(slot(id + "Slot" + std::to_string(++k), id + "/unlocked", d[0], 0, d[1], s.number("face", 90)));
        }
        level.ids["unlockPoints"].push_back(id);
    }
}

}  // namespace levelgen
