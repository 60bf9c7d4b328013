// "houses": what the buildings look like, for the eye only.
//   "houses": { "seed": 1, "walls": [r, g, b], "roof": [r, g, b] }   // the level's look of them
// Each "Building" made by the obstacles section gets a child "<id>House" drawing a cottage round
// its box (mesh levelN/<id>_house, see house_mesh.h): a renderer only, no collider. The child's
// scale undoes the building's, so the house mesh is in units; `seed` and the building's place in
// the list pick its small variations. It runs after the scenery, whose placement it leaves alone.
#include "levelgen/house_mesh.h"
#include "levelgen/sections.h"

using namespace platform::build;

namespace levelgen {

namespace {

platform::Vec3 colour(const Section& s, const char* key, platform::Vec3 fallback) {
    const auto c = s.numbers(key, {fallback.x, fallback.y, fallback.z});
    for (double v : c)
        if (v < 0 || v > 1) s.fail(key, "each of r, g, b must be from 0 to 1");
    return {float(c[0]), float(c[1]), float(c[2])};
}

}  // namespace

void houses(Level& level, const Section& layout) {
    HouseColours colours;
    colours.walls = colour(layout, "walls", colours.walls);
    colours.roof = colour(layout, "roof", colours.roof);
    const int seed = layout.integer("seed", 1);

    std::vector<json> made;
    for (size_t i = 0; const json& o : level.objects) {
        if (o.value("name", "") != "Building") continue;
        const json& scale = o["transform"]["scale"];
        const platform::Vec3 size{scale[0].get<float>(), scale[1].get<float>(), scale[2].get<float>()};
        const std::string id = o["id"].get<std::string>();
        const HouseMesh house = makeHouse(size, uint64_t(uint32_t(seed)) * 1000 + ++i, colours);
        const std::string mesh = level.addMesh(id + "_house", house.toJson());
        // Under the building: its base is half its (unit) box below its centre.
        made.push_back(object(id + "House", {component("MeshRenderer", {{"mesh", mesh}})})
                           .name("HouseLook").parent(id)
                           .at({0, -0.5f, 0})
                           .scale({1 / size.x, 1 / size.y, 1 / size.z}));
    }
    for (json& o : made) level.add(std::move(o));
}

}  // namespace levelgen
