/*
 * Turns ground triangles into a grid of bytes and answers distance questions from it. The builder
 * marks the cells whose centres lie under a triangle as zero, lets two sweeps spread distances
 * outward from them, then packs the result into bytes. Both readers depend on that packing: one
 * looks up a single cell, the other scans all the cells a filtered read could touch.
 */
#include "app/render/shore_field.h"

#include <algorithm>
#include <cmath>

namespace app {

using platform::Vec3;

float ShoreField::at(float x, float z) const {
    // floor, not a plain cast: a point 0.3 cells before the origin must become -1 and be rejected,
    // where a cast would give cell 0. An empty field has width 0, so it rejects every point.
    const int i = int(std::floor((x - originX) / cell)), j = int(std::floor((z - originZ) / cell));
    if (i < 0 || j < 0 || i >= width || j >= height) return kMaxDistance;
    return float(distance[size_t(j) * size_t(width) + size_t(i)]) / 255.0f * kMaxDistance;
}

bool ShoreField::openWater(float x0, float z0, float x1, float z1, float units) const {
    if (distance.empty()) return true;
    // Rounded up so that a byte just short of the limit fails: 4 units give 63.75, hence 64, since
    // 63 stands for only 3.95 units.
    const int least = int(std::ceil(units / kMaxDistance * 255));
    // Filtering blends the two cells round each point (centres at half a cell); one more on
    // either side allows for how finely the sampler places the point.
    auto first = [&](float v, float origin, int n) { return std::clamp(int(std::floor((v - origin) / cell - 0.5f)) - 1, 0, n - 1); };
    // For a point 10 cells from the origin, floor(9.5) is 9, so filtering blends cells 9 and 10;
    // with the spare cells, first gives 8 and last gives 11. The clamp makes a rectangle off the
    // grid read its edge cells.
    auto last = [&](float v, float origin, int n) { return std::clamp(int(std::floor((v - origin) / cell - 0.5f)) + 2, 0, n - 1); };
    const int i0 = first(x0, originX, width), i1 = last(x1, originX, width);
    const int j0 = first(z0, originZ, height), j1 = last(z1, originZ, height);
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i)
            if (distance[size_t(j) * size_t(width) + size_t(i)] < least) return false;
    return true;
}

ShoreField buildShoreField(const std::vector<Vec3>& triangles, int maxCells) {
    ShoreField f;
    if (triangles.size() < 3) return f;
    float x0 = triangles[0].x, x1 = x0, z0 = triangles[0].z, z1 = z0;
    for (const Vec3& p : triangles) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
    }
    const float margin = ShoreField::kMaxDistance;
    x0 -= margin, z0 -= margin, x1 += margin, z1 += margin;
    // The longer side sets the cell size, so cells stay square. A side of 1024 units at 512 cells
    // gives 2 units each; a side of 100 would give 0.195 and is held at 0.25, using 400 cells.
    f.cell = std::max({(x1 - x0) / float(maxCells), (z1 - z0) / float(maxCells), 0.25f});
    f.originX = x0, f.originZ = z0;
    f.width = std::max(1, int(std::ceil((x1 - x0) / f.cell)));
    f.height = std::max(1, int(std::ceil((z1 - z0) / f.cell)));

    // Ground cells: every cell centre inside a triangle's footprint.
    const float far = 1e9f;
    // Cells that no ground reaches keep this huge value until the final cap, so triangles that are
    // all upright leave open sea.
    std::vector<float> d(size_t(f.width) * size_t(f.height), far);
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vec3 a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        const float area = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
        if (std::fabs(area) < 1e-6f) continue;  // an upright wall has no footprint
        const int i0 = std::max(0, int((std::min({a.x, b.x, c.x}) - x0) / f.cell));
        const int i1 = std::min(f.width - 1, int((std::max({a.x, b.x, c.x}) - x0) / f.cell));
        const int j0 = std::max(0, int((std::min({a.z, b.z, c.z}) - z0) / f.cell));
        const int j1 = std::min(f.height - 1, int((std::max({a.z, b.z, c.z}) - z0) / f.cell));
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                const float px = x0 + (float(i) + 0.5f) * f.cell, pz = z0 + (float(j) + 0.5f) * f.cell;
                // Signed areas against the three edges. All of one sign means inside, whichever
                // way the triangle winds; zero counts too, so centres on a shared edge are not
                // missed.
                const float w0 = (b.x - px) * (c.z - pz) - (c.x - px) * (b.z - pz);
                const float w1 = (c.x - px) * (a.z - pz) - (a.x - px) * (c.z - pz);
                const float w2 = (a.x - px) * (b.z - pz) - (b.x - px) * (a.z - pz);
                if ((w0 >= 0 && w1 >= 0 && w2 >= 0) || (w0 <= 0 && w1 <= 0 && w2 <= 0)) d[size_t(j) * size_t(f.width) + size_t(i)] = 0;
            }
    }
    // Two chamfer passes (weights 1 and sqrt 2, in cells): forward then backward.
    const float diag = std::sqrt(2.0f);
    // Shortens a cell's distance if going through the given neighbour is shorter; neighbours off
    // the grid are ignored.
    auto relax = [&](int i, int j, int di, int dj, float w) {
        const int ni = i + di, nj = j + dj;
        if (ni < 0 || nj < 0 || ni >= f.width || nj >= f.height) return;
        float& here = d[size_t(j) * size_t(f.width) + size_t(i)];
        here = std::min(here, d[size_t(nj) * size_t(f.width) + size_t(ni)] + w);
    };
    for (int j = 0; j < f.height; ++j)
        for (int i = 0; i < f.width; ++i) {
            relax(i, j, -1, 0, 1), relax(i, j, 0, -1, 1), relax(i, j, -1, -1, diag), relax(i, j, 1, -1, diag);
        }
    // The backward sweep must follow the forward one, as it carries distances left and up. A cell
    // 3 across and 1 down from ground ends at 2 + 1.414 = 3.41 cells.
    for (int j = f.height - 1; j >= 0; --j)
        for (int i = f.width - 1; i >= 0; --i) {
            relax(i, j, 1, 0, 1), relax(i, j, 0, 1, 1), relax(i, j, 1, 1, diag), relax(i, j, -1, 1, diag);
        }
    f.distance.resize(d.size());
    for (size_t k = 0; k < d.size(); ++k) {
        // Capped before packing, because a value above 255 would wrap in the byte and look like
        // shore.
        const float units = std::min(d[k] * f.cell, ShoreField::kMaxDistance);
        f.distance[k] = uint8_t(std::lround(units / ShoreField::kMaxDistance * 255));
    }
    return f;
}

}  // namespace app
