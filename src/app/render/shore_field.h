// Shore field: how far each point of the sea is from the nearest ground, on a grid seen from above.
// The sea shader reads it for shallow water and the foam along every shore. Built once per scene on
// the CPU from the ground's triangles (their footprint), by a chamfer distance transform.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace app {

struct ShoreField {
    static constexpr float kMaxDistance = 16;  // units; farther is open sea
    float originX = 0, originZ = 0;            // world x/z of the grid's first cell's corner
    float cell = 1;                            // units per cell
    int width = 0, height = 0;
    std::vector<uint8_t> distance;             // per cell, row by row along z: 255 * d / kMaxDistance

    // Distance in units at world (x, z); kMaxDistance outside the grid.
    float at(float x, float z) const;
    // Whether the field, read filtered between cells (as a texture clamped at its edges), is at
    // least `units` everywhere in the world rectangle [x0, x1] x [z0, z1]: there the sea shows
    // neither shallows nor foam. An empty field is open sea everywhere.
    bool openWater(float x0, float z0, float x1, float z1, float units) const;
};

// The field around the footprints of `triangles` (world positions, three per triangle), with a
// margin of kMaxDistance on every side and at most `maxCells` cells a side. Empty without triangles.
ShoreField buildShoreField(const std::vector<platform::Vec3>& triangles, int maxCells = 512);

}  // namespace app
