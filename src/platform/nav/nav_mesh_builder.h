// Navigation mesh building: walkable triangles in, a tiled Detour mesh out (Recast inside).
// Internal to the navigation service; game code never includes it.
#pragma once

#include <string>
#include <vector>

class dtNavMesh;

namespace platform::nav {

// World-space triangle soup: xyz triples and index triples.
struct TriangleSoup {
    std::vector<float> vertices;
    std::vector<int> triangles;

    int addVertex(float x, float y, float z);
    // Adds one triangle; `upward` true flips it when needed so that its normal points up
    // (ground meshes are walkable whichever way their author wound them).
    void addTriangle(int a, int b, int c, bool upward);
    bool empty() const { return triangles.empty(); }
};

struct BuildSettings {
    float cellSize = 0.3f;        // horizontal voxel size, world units (0.1 .. 1)
    float cellHeight = 0.2f;      // vertical voxel size, world units
    float agentRadius = 0.5f;     // walkable area keeps this far from walls and edges
    float agentHeight = 2.0f;     // head room needed
    float maxSlope = 45.0f;       // degrees; steeper ground is not walkable
    float stepHeight = 0.4f;      // highest ledge an agent steps up
    int tileCells = 256;          // tile edge in cells; small scenes fit in one tile
};

struct BuildResult {
    dtNavMesh* mesh = nullptr;    // owned by the caller (dtFreeNavMesh); null when nothing was walkable
    int tiles = 0;
    int polygons = 0;
    double millis = 0;
    std::vector<std::string> errors;
};

// Polygon flag every walkable polygon carries (the default query filter rejects flag 0).
constexpr unsigned short kWalkableFlag = 0x01;

BuildResult buildNavMesh(const TriangleSoup& soup, const BuildSettings& settings);

}  // namespace platform::nav
