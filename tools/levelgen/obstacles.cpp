// "obstacles": what stands in the way of the boat and the hero.
//   "rocks":     [ { "at": [x, z], "radius": 2, "height": 3 }, ... ]      // in the sea, world position
//   "reefs":     [ { "from": [x, z], "to": [x, z], "width": 2 }, ... ]     // a low ridge breaking the water
//   "buildings": [ { "island": 0, "at": [x, z], "size": [w, h, d], "yaw": 0 }, ... ]
//                // on an island (0 the home island, N the N-th enemy island), from its origin
// Rocks and reefs are solid to the boat; buildings are children of their island's ground, so the
// navigation bake sees them and paths go round. Ids: "rockN", "reefN", "buildingN".
#include <cmath>

#include "levelgen/sections.h"

using namespace platform::build;

namespace levelgen {

namespace {

constexpr double kSeaFloor = -1;  // where rocks and reefs stand; the boat floats near 0

json look(const char* name, double r, double g, double b) {
    return json::array({json{{"name", name}, {"color", {r, g, b, 1}}}});
}

}  // namespace

void obstacles(Level& level, const Section& layout) {
    for (size_t i = 0; const Section& rock : layout.list("rocks")) {
        const auto at = rock.numbers("at", {0, 0});
        const double r = rock.number("radius", 2), h = rock.number("height", 3);
        if (r <= 0) rock.fail("radius", "must be above 0");
        if (h <= 0) rock.fail("height", "must be above 0");
        const double tall = h - kSeaFloor;
        level.seaObstacles.push_back({"rock" + std::to_string(i + 1), at[0], kSeaFloor + tall / 2, at[1], 0, 2 * r, tall / 2, 2 * r, r, r, h, true});
        // The cylinder mesh is 1 across and 2 tall; the box sits inside its round sides.
        level.add(object("rock" + std::to_string(++i), {component("BoxCollider", {{"size", {0.8, 2, 0.8}}}),
                                                         component("MeshRenderer", {{"mesh", "cylinder"}, {"materials", look("Rock", 0.45, 0.43, 0.4)}})})
                      .name("Rock").layer("Ground")
                      .at({static_cast<float>(at[0]), static_cast<float>(kSeaFloor + tall / 2), static_cast<float>(at[1])})
                      .scale({static_cast<float>(2 * r), static_cast<float>(tall / 2), static_cast<float>(2 * r)}));
    }
    for (size_t i = 0; const Section& reef : layout.list("reefs")) {
        const auto from = reef.numbers("from", {0, 0}), to = reef.numbers("to", {0, 0});
        const double width = reef.number("width", 2);
        const double dx = to[0] - from[0], dz = to[1] - from[1], length = std::hypot(dx, dz);
        if (length <= 0) reef.fail("to", "must differ from \"from\"");
        if (width <= 0) reef.fail("width", "must be above 0");
        const double top = 1.0, yaw = std::atan2(dx, dz) * 180 / M_PI;  // long side along local z
        level.seaObstacles.push_back({"reef" + std::to_string(i + 1), (from[0] + to[0]) / 2, (kSeaFloor + top) / 2, (from[1] + to[1]) / 2, yaw,
                                      width, top - kSeaFloor, length, width / 2, length / 2, top, false});
        level.add(object("reef" + std::to_string(++i), {component("BoxCollider"),
                                                         component("MeshRenderer", {{"mesh", "box"}, {"materials", look("Reef", 0.55, 0.5, 0.42)}})})
                      .name("Reef").layer("Ground")
                      .at({static_cast<float>((from[0] + to[0]) / 2), static_cast<float>((kSeaFloor + top) / 2), static_cast<float>((from[1] + to[1]) / 2)})
                      .euler({0, static_cast<float>(yaw), 0})
                      .scale({static_cast<float>(width), static_cast<float>(top - kSeaFloor), static_cast<float>(length)}));
    }
    for (size_t i = 0; const Section& b : layout.list("buildings")) {
        const int n = b.integer("island", 0);
        if (n < 0 || n > static_cast<int>(level.enemies.size()))
            b.fail("island", "must be 0 (home) or one of the " + std::to_string(level.enemies.size()) + " enemy islands");
        const Island& ground = n == 0 ? level.home : level.enemies[static_cast<size_t>(n - 1)];
        const auto at = b.numbers("at", {0, 0});
        const auto size = b.numbers("size", {3, 3, 3});
        if (size[0] <= 0 || size[1] <= 0 || size[2] <= 0) b.fail("size", "must be above 0 on every axis");
        // Under the ground object (at the island's origin, y 0), standing on its top.
        level.add(object("building" + std::to_string(++i), {component("BoxCollider"),
                                                             component("MeshRenderer", {{"mesh", "box"}, {"materials", look("Wall", 0.8, 0.7, 0.55)}})})
                      .name("Building").layer("Ground").parent(ground.id)
                      .at({static_cast<float>(at[0]), static_cast<float>(ground.top + size[1] / 2), static_cast<float>(at[1])})
                      .euler({0, static_cast<float>(b.number("yaw", 0)), 0})
                      .scale({static_cast<float>(size[0]), static_cast<float>(size[1]), static_cast<float>(size[2])}));
    }
}

}  // namespace levelgen
