// Level generator: the look of a building, a cottage round its box collider. Walls a hair outside
// the box's faces (so the box never shows through, and the hero stops where the wall is), a pitched
// roof with eaves over it, a door, windows, corner posts and now and then a chimney.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/type_builder.h"

namespace levelgen {

struct HouseColours {
    platform::Vec3 walls{0.93f, 0.88f, 0.76f};
    platform::Vec3 roof{0.72f, 0.33f, 0.24f};
    platform::Vec3 wood{0.40f, 0.27f, 0.17f};
    platform::Vec3 stone{0.55f, 0.53f, 0.50f};
};

// Triangles with one colour per vertex; every face has its own corners, so it shades flat.
struct HouseMesh {
    std::vector<platform::Vec3> positions, colors;
    std::vector<int> triangles;
    // The mesh file's contents: positions and colours to the centimetre, normals left to the reader.
    platform::json toJson() const;
};

// The house over a box of `size` (width along x, height, depth along z) standing on y = 0 with its
// footprint centred on the origin. `seed` picks the small things: pitch, eaves, which wall has the
// door, windows, chimney, a shade of the colours. The same arguments give the same mesh.
HouseMesh makeHouse(platform::Vec3 size, uint64_t seed, const HouseColours& colours);

}  // namespace levelgen
