/*
 * Cuts a square sea grid into blocks and sorts the two triangles of each cell by the kind a
 * callback gives it, then gathers the blocks in view into one index list, grouped by kind. split()
 * comes first and drops any earlier selection; select() then runs per view, and its result says
 * whether the indices changed and need uploading again.
 */
#include "app/render/sea_cells.h"

#include <algorithm>

namespace app {

namespace {

// The triangles from the block's middle vertex to each step round its edge, turning as the grid's
// own cells do (up a column, along a row, back down, back along).
std::vector<unsigned> fan(int cells, int i0, int j0, int i1, int j1) {
    auto at = [&](int i, int j) { return unsigned(j * (cells + 1) + i); };
    std::vector<unsigned> rim;
    for (int j = j0; j < j1; ++j) rim.push_back(at(i0, j));
    for (int i = i0; i < i1; ++i) rim.push_back(at(i, j1));
    for (int j = j1; j > j0; --j) rim.push_back(at(i1, j));
    for (int i = i1; i > i0; --i) rim.push_back(at(i, j0));
    // Integer halving lands on a grid vertex, at the true centre only when both sides are even; in
    // a block one cell wide it would fall on the rim.
    const unsigned middle = at((i0 + i1) / 2, (j0 + j1) / 2);
    std::vector<unsigned> out;
    for (size_t k = 0; k < rim.size(); ++k) out.insert(out.end(), {middle, rim[k], rim[(k + 1) % rim.size()]});
    return out;
}

}  // namespace

void SeaCells::split(int cells, float size, float x, float z, const Kind& kind, int blockCells, float coarseBeyond) {
    blocks_.clear();
    shown_.clear();
    selected_ = false;
    indices_.clear();
    std::fill(std::begin(runs_), std::end(runs_), 0);
    if (cells <= 0 || blockCells <= 0) return;
    const float cell = size / float(cells), x0 = x - size / 2, z0 = z - size / 2;
    for (int bj = 0; bj < cells; bj += blockCells)
        for (int bi = 0; bi < cells; bi += blockCells) {
            Block b;
            // Blocks at the far edges may be smaller: 10 cells in blocks of 4 give 4, 4 and 2.
            const int j1 = std::min(bj + blockCells, cells), i1 = std::min(bi + blockCells, cells);
            b.lo = {x0 + float(bi) * cell, 0, z0 + float(bj) * cell};
            b.hi = {x0 + float(i1) * cell, 0, z0 + float(j1) * cell};
            for (int j = bj; j < j1; ++j)
                for (int i = bi; i < i1; ++i) {
                    const unsigned a = unsigned(j * (cells + 1) + i), bb = a + 1, c = a + unsigned(cells + 1), d = c + 1;
                    const float cx = x0 + float(i) * cell, cz = z0 + float(j) * cell;
                    const int k = std::clamp(kind(cx, cz, cx + cell, cz + cell), 0, kKinds - 1);
                    b.cells[k].insert(b.cells[k].end(), {a, c, d, a, d, bb});
                }
            const bool open = b.cells[0].empty() && b.cells[1].empty();
            const bool even = (i1 - bi) % 2 == 0 && (j1 - bj) % 2 == 0;
            // Distance from the centre to the block's nearest edge along each axis, 0 when the
            // centre lies within its span.
            const float dx = std::max({b.lo.x - x, x - b.hi.x, 0.0f}), dz = std::max({b.lo.z - z, z - b.hi.z, 0.0f});
            // The fan keeps every rim vertex, so it meets finer neighbours without cracks; an 8 by
            // 8 block drops from 128 triangles to 32.
            if (open && even && dx * dx + dz * dz > coarseBeyond * coarseBeyond) b.cells[2] = fan(cells, bi, bj, i1, j1);
            blocks_.push_back(std::move(b));
        }
}

bool SeaCells::select(const ViewVolume& view, float y0, float y1) {
    std::vector<bool> shown(blocks_.size());
    for (size_t n = 0; n < blocks_.size(); ++n) {
        const Block& b = blocks_[n];
        shown[n] = view.seesBox({b.lo.x, y0, b.lo.z}, {b.hi.x, y1, b.hi.z});
    }
    // The view mostly moves within what it saw: the same blocks keep the indices uploaded.
    if (selected_ && shown == shown_) return false;
    selected_ = true;
    shown_ = std::move(shown);
    indices_.clear();
    for (int k = 0; k < kKinds; ++k) {
        for (size_t n = 0; n < blocks_.size(); ++n)
            if (shown_[n]) indices_.insert(indices_.end(), blocks_[n].cells[k].begin(), blocks_[n].cells[k].end());
        // Each entry is where its kind ends and the next begins: 600, 0 and 1200 indices give 600,
        // 600 and 1800.
        runs_[k] = int(indices_.size());
    }
    return true;
}

}  // namespace app
