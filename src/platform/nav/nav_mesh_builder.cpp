/*
 * Turns a triangle soup into a tiled Detour mesh that the caller must free. buildNavMesh derives
 * the shared Recast settings and the tile grid from the soup's bounds, refuses ground too large to
 * bake, then runs buildTile over the grid and adds the tiles that yield data. Inside a tile the
 * data goes from triangles to voxels, regions, contours, polygons and a packed Detour block, in
 * that order. One index buffer is reused from tile to tile, and errors gather in the result while
 * the remaining tiles go on.
 */
#include "platform/nav/nav_mesh_builder.h"

#include <Recast.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform::nav {

// Returns the new vertex's index, not its float offset: the first call leaves 3 floats and returns
// 3 / 3 - 1 = 0.
int TriangleSoup::addVertex(float x, float y, float z) {
    vertices.push_back(x);
    vertices.push_back(y);
    vertices.push_back(z);
    return static_cast<int>(vertices.size() / 3) - 1;
}

// The indices are not checked, and with `upward` they are read at once, so the three vertices must
// be added first.
void TriangleSoup::addTriangle(int a, int b, int c, bool upward) {
    if (upward) {
        // Recast reads the normal as (v1 - v0) x (v2 - v0); keep its y positive.
        const float* v0 = &vertices[3 * a];
        const float* v1 = &vertices[3 * b];
        const float* v2 = &vertices[3 * c];
        float e0x = v1[0] - v0[0], e0z = v1[2] - v0[2];
        float e1x = v2[0] - v0[0], e1z = v2[2] - v0[2];
        // This is the y part of the cross product alone. For a (0,0,0), b (1,0,0), c (0,0,1) it is
        // 0 * 0 - 1 * 1 = -1, so b and c swap. A vertical triangle gives 0 and keeps its order.
        if (e0z * e1x - e0x * e1z < 0) std::swap(b, c);
    }
    triangles.push_back(a);
    triangles.push_back(b);
    triangles.push_back(c);
}

namespace {

// Keeps Recast's error messages and drops its progress and warning lines. `errors` points into the
// caller's result, which must outlive the context.
struct CollectingContext : rcContext {
    std::vector<std::string>* errors = nullptr;
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && errors) errors->push_back("navigation mesh: " + std::string(msg, static_cast<size_t>(len)));
    }
};

// Recast's working buffers for one tile, freed on every path out.
struct TileScratch {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* poly = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    // Recast's free functions accept null, so a tile abandoned halfway releases just the buffers
    // it got.
    ~TileScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(poly);
        rcFreePolyMeshDetail(detail);
    }
};

// Rounds up to a power of two: 5 gives 8, 8 stays 8, and 0 gives 1.
unsigned nextPow2(unsigned v) {
    unsigned p = 1;
    while (p < v) p <<= 1;
    return p;
}

unsigned log2Floor(unsigned v) {
    unsigned r = 0;
    while (v >>= 1) ++r;
    return r;
}

constexpr double kMaxTiles = 16384;  // 32-bit polygon references: 14 tile bits at most
// A bake costs about 0.25 us a cell here, so this is about four seconds; a level needs some 350,000.
constexpr double kMaxBakeCells = 16e6;

struct Grid {
    rcConfig base{};   // shared settings; bounds of the whole soup
    int tilesX = 0, tilesZ = 0;
};

Grid makeGrid(const TriangleSoup& soup, const BuildSettings& s) {
    Grid g;
    rcConfig& c = g.base;
    // Recast erodes by at most 255 cells: a wide agent gets coarser cells rather than a thinner margin.
    c.cs = std::max(s.cellSize, s.agentRadius / 250.0f);
    c.ch = s.cellHeight;
    c.walkableSlopeAngle = s.maxSlope;
    // Height and radius round up and the climb rounds down, so rounding to voxels never lets an
    // agent through a tighter gap or up a higher step than its settings allow. With the defaults
    // (cells 0.3 by 0.2) that is 10 cells of height, 2 of climb and 2 of radius.
    c.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / c.ch));
    c.walkableClimb = static_cast<int>(std::floor(s.stepHeight / c.ch));
    c.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / c.cs));
    c.maxEdgeLen = static_cast<int>(12.0f / c.cs);
    c.maxSimplificationError = 1.3f;
    c.minRegionArea = 8 * 8;
    c.mergeRegionArea = 20 * 20;
    c.maxVertsPerPoly = 6;
    c.detailSampleDist = 6 * c.cs;
    c.detailSampleMaxError = c.ch;
    c.tileSize = s.tileCells;
    // Each tile also voxelises a rim of its neighbours' ground, so that erosion and regions near
    // its edge see what lies beyond it. With a radius of 2 cells the border is 5, and a 256-cell
    // tile works on 266 by 266 cells.
    c.borderSize = c.walkableRadius + 3;
    c.width = c.tileSize + 2 * c.borderSize;
    c.height = c.tileSize + 2 * c.borderSize;
    const int nv = static_cast<int>(soup.vertices.size() / 3);
    rcCalcBounds(soup.vertices.data(), nv, c.bmin, c.bmax);
    // Flat ground has equal low and high y; raising the top by the agent's height gives the voxel
    // volume some depth.
    c.bmax[1] += s.agentHeight;
    // In doubles: a wide or non-finite ground would overflow Recast's integer grid size.
    const double tileWorld = static_cast<double>(c.tileSize) * c.cs;
    // Partial tiles round up: at 256 cells of 0.3 a tile is 76.8 units wide, so ground 100 units
    // wide takes 2 tiles.
    const double tx = std::ceil((static_cast<double>(c.bmax[0]) - c.bmin[0]) / tileWorld);
    const double tz = std::ceil((static_cast<double>(c.bmax[2]) - c.bmin[2]) / tileWorld);
    // Written as a negated <= so that NaN, which fails every comparison, also counts as too large.
    // The test comes before the casts to int below.
    if (!(tx * tz <= kMaxTiles) || !std::isfinite(c.bmin[1]) || !std::isfinite(c.bmax[1])) return g;  // tiles 0: too large
    g.tilesX = std::max(1, static_cast<int>(tx));
    g.tilesZ = std::max(1, static_cast<int>(tz));
    return g;
}

// The x and z bounds of the triangle starting at index `t` of the soup's triangle list.
void horizontalBounds(const TriangleSoup& soup, size_t t, float lo[2], float hi[2]) {
    // Index 1 holds z, not y. The bounds start inside out so that the first corner replaces them.
    lo[0] = lo[1] = 1e30f;
    hi[0] = hi[1] = -1e30f;
    for (int k = 0; k < 3; ++k) {
        const float* p = soup.vertices.data() + 3 * soup.triangles[t + static_cast<size_t>(k)];
        lo[0] = std::min(lo[0], p[0]);
        hi[0] = std::max(hi[0], p[0]);
        lo[1] = std::min(lo[1], p[2]);
        hi[1] = std::max(hi[1], p[2]);
    }
}

// The triangles whose horizontal bounds touch [min, max] (x and z).
void trianglesTouching(const TriangleSoup& soup, const float* min, const float* max, std::vector<int>& out) {
    out.clear();
    for (size_t t = 0; t + 2 < soup.triangles.size(); t += 3) {
        float lo[2], hi[2];
        horizontalBounds(soup, t, lo, hi);
        // The comparisons are strict, so a triangle that just touches the edge is kept. One
        // triangle may go to several tiles, since each tile voxelises its own border. `min` and
        // `max` are xyz, hence their index 2 against index 1 here.
        if (hi[0] < min[0] || lo[0] > max[0] || hi[1] < min[2] || lo[1] > max[2]) continue;
        out.insert(out.end(), soup.triangles.begin() + static_cast<long>(t), soup.triangles.begin() + static_cast<long>(t) + 3);
    }
}

// The cells Recast works through: those of every tile some triangle reaches, borders included.
// The bake's time and memory grow with them.
double bakeCells(const TriangleSoup& soup, const Grid& grid) {
    const rcConfig& c = grid.base;
    const double tileWorld = static_cast<double>(c.tileSize) * c.cs;
    const double pad = static_cast<double>(c.borderSize) * c.cs;
    // One mark per tile, so a tile reached by many triangles is counted once.
    std::vector<char> reached(static_cast<size_t>(grid.tilesX) * static_cast<size_t>(grid.tilesZ), 0);
    auto tileRange = [&](float lo, float hi, float origin, int tiles, int& first, int& last) {
        // As trianglesTouching: a triangle reaches a tile when it touches the tile grown by its border.
        first = std::max(0, static_cast<int>(std::ceil((lo - origin - pad) / tileWorld)) - 1);
        // With tiles of 76.8 and a border of 1.5, a triangle from 77 to 78 past the origin gets
        // first = ceil(75.5 / 76.8) - 1 = 0 and last = floor(79.5 / 76.8) = 1: it lies in tile 1
        // but also in tile 0's border, which ends at 78.3.
        last = std::min(tiles - 1, static_cast<int>(std::floor((hi - origin + pad) / tileWorld)));
    };
    for (size_t t = 0; t + 2 < soup.triangles.size(); t += 3) {
        float lo[2], hi[2];
        horizontalBounds(soup, t, lo, hi);
        int x0, x1, z0, z1;
        tileRange(lo[0], hi[0], c.bmin[0], grid.tilesX, x0, x1);
        tileRange(lo[1], hi[1], c.bmin[2], grid.tilesZ, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) reached[static_cast<size_t>(z) * static_cast<size_t>(grid.tilesX) + static_cast<size_t>(x)] = 1;
    }
    // With the defaults a tile is 266 * 266 = 70,756 cells, so the limit of 16 million allows 226
    // reached tiles.
    const double perTile = static_cast<double>(c.width) * c.height;
    return perTile * static_cast<double>(std::count(reached.begin(), reached.end(), 1));
}

// Builds one tile's Detour data; returns false with *data null when the tile has no walkable ground.
bool buildTile(CollectingContext& ctx, const TriangleSoup& soup, const Grid& grid, const BuildSettings& s, int tx, int tz,
               std::vector<int>& tris, unsigned char** data, int* size) {
    *data = nullptr;
    *size = 0;
    // Only x and z of the copied bounds change. The vertical range stays that of the whole soup,
    // so heights in all tiles count from the same base and meet at the seams.
    rcConfig cfg = grid.base;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] = grid.base.bmin[0] + static_cast<float>(tx) * tileWorld - pad;
    cfg.bmin[2] = grid.base.bmin[2] + static_cast<float>(tz) * tileWorld - pad;
    cfg.bmax[0] = grid.base.bmin[0] + static_cast<float>(tx + 1) * tileWorld + pad;
    cfg.bmax[2] = grid.base.bmin[2] + static_cast<float>(tz + 1) * tileWorld + pad;

    trianglesTouching(soup, cfg.bmin, cfg.bmax, tris);
    if (tris.empty()) return false;
    const int nv = static_cast<int>(soup.vertices.size() / 3);
    const int nt = static_cast<int>(tris.size() / 3);

    // From here on each return frees the Recast buffers; the packed data is separate and passes to
    // the caller.
    TileScratch w;
    w.solid = rcAllocHeightfield();
    if (!w.solid || !rcCreateHeightfield(&ctx, *w.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return false;
    // Area 0 means not walkable, and marking raises only triangles within the slope limit. Steep
    // ones are still rasterised, so they block as walls.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.vertices.data(), nv, tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, soup.vertices.data(), nv, tris.data(), areas.data(), nt, *w.solid, cfg.walkableClimb)) return false;
    // This filter comes first because it makes low obstacles, such as kerbs and steps, walkable
    // again; the next two then take away ledges and places without head room, including any it
    // just restored.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *w.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *w.solid);

    w.compact = rcAllocCompactHeightfield();
    if (!w.compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.solid, *w.compact)) return false;
    // Erosion precedes the distance field and the regions, so both are built from ground already
    // pulled back from walls and edges. The watershed needs the distance field.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *w.compact)) return false;
    if (!rcBuildDistanceField(&ctx, *w.compact)) return false;
    // Watershed regions: disconnected ground (each island) ends up in regions of its own.
    if (!rcBuildRegions(&ctx, *w.compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return false;

    w.contours = rcAllocContourSet();
    if (!w.contours || !rcBuildContours(&ctx, *w.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *w.contours)) return false;
    // No contours means nothing walkable was left after filtering and erosion. The tile is skipped
    // without an error.
    if (w.contours->nconts == 0) return false;
    w.poly = rcAllocPolyMesh();
    if (!w.poly || !rcBuildPolyMesh(&ctx, *w.contours, cfg.maxVertsPerPoly, *w.poly)) return false;
    w.detail = rcAllocPolyMeshDetail();
    if (!w.detail || !rcBuildPolyMeshDetail(&ctx, *w.poly, *w.compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *w.detail))
        return false;
    rcPolyMesh& pm = *w.poly;
    if (pm.npolys == 0) return false;
    // Recast gives even a flat triangle one cell of thickness, so walkable tops read one cell
    // height above the ground; lower the mesh by that much so agents stand on it.
    for (int i = 0; i < w.detail->nverts; ++i) w.detail->verts[3 * i + 1] -= cfg.ch;
    // Recast's walkable id becomes area 0, the first entry of Detour's cost table; the flag is
    // what query filters test.
    for (int i = 0; i < pm.npolys; ++i) {
        if (pm.areas[i] == RC_WALKABLE_AREA) pm.areas[i] = 0;
        pm.flags[i] = kWalkableFlag;
    }

    dtNavMeshCreateParams p;
    // Zeroing leaves the off-mesh connection fields empty, so the tile has none.
    std::memset(&p, 0, sizeof(p));
    p.verts = pm.verts;
    p.vertCount = pm.nverts;
    p.polys = pm.polys;
    p.polyAreas = pm.areas;
    p.polyFlags = pm.flags;
    p.polyCount = pm.npolys;
    p.nvp = pm.nvp;
    p.detailMeshes = w.detail->meshes;
    p.detailVerts = w.detail->verts;
    p.detailVertsCount = w.detail->nverts;
    p.detailTris = w.detail->tris;
    p.detailTriCount = w.detail->ntris;
    // Detour takes these three in world units, unlike the voxel counts of the same names in cfg.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.stepHeight;
    p.tileX = tx;
    p.tileY = tz;
    p.tileLayer = 0;
    // The polygon mesh's bounds, not cfg's: building the contours has already cut the border off
    // them.
    rcVcopy(p.bmin, pm.bmin);
    rcVcopy(p.bmax, pm.bmax);
    // Polygon vertices are stored as cell offsets from bmin, so lowering the bounds lowers them by
    // the same step as the detail vertices above.
    p.bmin[1] -= cfg.ch;
    p.bmax[1] -= cfg.ch;
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    if (!dtCreateNavMeshData(&p, data, size)) {
        // Logged through the context so that the message joins Recast's own errors with the same
        // prefix.
        ctx.log(RC_LOG_ERROR, "tile (%d, %d) could not be packed (%d vertices, %d polygons)", tx, tz, pm.nverts, pm.npolys);
        return false;
    }
    return true;
}

}  // namespace

BuildResult buildNavMesh(const TriangleSoup& soup, const BuildSettings& s) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    BuildResult out;
    // Without triangles the result has a null mesh and no error. An early return also leaves
    // millis at 0.
    if (soup.empty()) return out;
    CollectingContext ctx;
    ctx.errors = &out.errors;

    const Grid grid = makeGrid(soup, s);
    if (grid.tilesX == 0) {
        char size[96];
        std::snprintf(size, sizeof size, "%g by %g units", static_cast<double>(grid.base.bmax[0] - grid.base.bmin[0]),
                      static_cast<double>(grid.base.bmax[2] - grid.base.bmin[2]));
        out.errors.push_back(std::string("navigation mesh: the walkable ground spans ") + size +
                             ", more than 16384 tiles; raise the surface's cellSize or shrink the ground");
        return out;
    }
    if (const double cells = bakeCells(soup, grid); cells > kMaxBakeCells) {
        char what[200];
        std::snprintf(what, sizeof what, "spans %g by %g units at cell size %g: %.0f cells to bake, more than %.0f",
                      static_cast<double>(grid.base.bmax[0] - grid.base.bmin[0]), static_cast<double>(grid.base.bmax[2] - grid.base.bmin[2]),
                      static_cast<double>(grid.base.cs), cells, kMaxBakeCells);
        out.errors.push_back(std::string("navigation mesh: the walkable ground ") + what + "; raise the surface's cellSize or shrink the ground");
        return out;
    }
    // 32-bit polygon references: tile bits + polygon bits may not exceed 22.
    const unsigned tileCount = static_cast<unsigned>(grid.tilesX * grid.tilesZ);
    const unsigned tileBits = log2Floor(nextPow2(tileCount));
    dtNavMeshParams np;
    std::memset(&np, 0, sizeof(np));
    rcVcopy(np.orig, grid.base.bmin);
    np.tileWidth = static_cast<float>(grid.base.tileSize) * grid.base.cs;
    np.tileHeight = np.tileWidth;
    np.maxTiles = static_cast<int>(nextPow2(tileCount));
    // Five tiles round up to 8, which takes 3 bits and leaves 19, or 524,288 polygons a tile; the
    // full 16,384 tiles take 14 bits and leave 256. Detour's init refuses a mesh with fewer than
    // 10 of the 32 bits left for its salt.
    np.maxPolys = 1 << (22 - tileBits);

    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&np))) {
        dtFreeNavMesh(mesh);
        out.errors.push_back("navigation mesh: initialisation failed");
        return out;
    }
    std::vector<int> tris;
    for (int tz = 0; tz < grid.tilesZ; ++tz) {
        for (int tx = 0; tx < grid.tilesX; ++tx) {
            unsigned char* data = nullptr;
            int size = 0;
            // A tile without data leaves a hole in the grid, which Detour allows.
            if (!buildTile(ctx, soup, grid, s, tx, tz, tris, &data, &size)) continue;
            // With DT_TILE_FREE_DATA the mesh owns the block once it is added. After a refusal it
            // is still ours, hence the dtFree below.
            if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                out.errors.push_back("navigation mesh: tile (" + std::to_string(tx) + ", " + std::to_string(tz) + ") was refused");
                continue;
            }
            ++out.tiles;
        }
    }
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        // The const reference picks Detour's public getTile; the non-const overload is private.
        // Unused tile slots have a null header.
        const dtNavMesh& cm = *mesh;
        const dtMeshTile* tile = cm.getTile(i);
        if (tile && tile->header) out.polygons += tile->header->polyCount;
    }
    // An empty mesh is freed here, so callers need only test `mesh` for null; `errors` may still
    // say why.
    if (out.tiles == 0) {
        dtFreeNavMesh(mesh);
        mesh = nullptr;
    }
    out.mesh = mesh;
    out.millis = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    return out;
}

}  // namespace platform::nav
