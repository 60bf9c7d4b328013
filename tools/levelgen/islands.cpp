// "islands": the sea, the home island and the enemy islands' ground.
//   "sea":   { "size": 400 }                                  // square plane at y = 0, units
//   "home":  { "at": [x, z], "outline": [[x, z], ...], "height": 1, "fence": 2 }
//   "enemy": [ { "at": [x, z], "outline": [...], "height": 1, "fence": 2 }, ... ]   // four per level
// Each ground is a named island mesh (meshes/levelN/<id>.json) with its collider, its look and a
// navigation surface, tagged "Ground". "fence" (units above the top, 0 for none) raises invisible
// walls along the outline, so that the hero cannot walk off into the sea; they are a separate
// object outside the ground, so the navigation bake does not see them.
#include "levelgen/sections.h"

using namespace platform::build;

namespace levelgen {

namespace {

constexpr double kSkirtBottom = -3;  // below the sea floor the boat sails over

Island ground(Level& level, const Section& layout, const std::string& id, const char* material, platform::Color colour) {
    Island island;
    island.id = id;
    const auto at = layout.numbers("at", {0, 0});
    island.x = at[0];
    island.z = at[1];
    island.top = layout.number("height", 1);
    if (island.top <= kSkirtBottom) layout.fail("height", "must be above " + std::to_string(kSkirtBottom));
    json outline = json::array();
    island.outline = layout.points("outline");
    for (auto [x, z] : island.outline) outline.push_back({x, z});
    const std::string mesh = level.addMesh(id, json{{"shape", "island"}, {"outline", outline}, {"height", island.top},
                                                    {"bottom", kSkirtBottom}});
    json look = json::array({json{{"name", material}, {"color", {colour.r, colour.g, colour.b, colour.a}}}});
    level.add(object(id, {component("MeshCollider", {{"mesh", mesh}}), component("MeshRenderer", {{"mesh", mesh}, {"materials", look}}),
                          component("NavMeshSurface")})
                  .name("Ground").tag("Ground").layer("Ground")
                  .at({static_cast<float>(island.x), 0, static_cast<float>(island.z)}));

    const double fence = layout.number("fence", 2);
    if (fence < 0) layout.fail("fence", "must be 0 (none) or more");
    if (fence > 0) {
        const std::string fenceMesh = level.addMesh(id + "_fence", json{{"shape", "fence"}, {"outline", outline},
                                                                          {"height", island.top + fence}, {"bottom", island.top}});
        level.add(object(id + "Fence", {component("MeshCollider", {{"mesh", fenceMesh}})})
                      .name("Fence").layer("Ground")
                      .at({static_cast<float>(island.x), 0, static_cast<float>(island.z)}));
    }
    return island;
}

}  // namespace

void islands(Level& level, const Section& layout) {
    const double sea = layout.child("sea").number("size", 400);
    level.add(object("sea", {component("MeshRenderer", {{"mesh", "plane"},
                                                        {"materials", json::array({json{{"name", "Sea"}, {"color", {0.1, 0.45, 0.7, 1}}}})}})})
                  .name("Sea").scale({static_cast<float>(sea), 1, static_cast<float>(sea)}));

    level.home = ground(level, layout.child("home"), "home", "Grass", {0.35f, 0.65f, 0.3f, 1});
    const auto enemies = layout.list("enemy");
    for (size_t i = 0; i < enemies.size(); ++i)
        level.enemies.push_back(ground(level, enemies[i], "enemy" + std::to_string(i + 1), "Sand", {0.85f, 0.75f, 0.5f, 1}));
}

}  // namespace levelgen
