#include "app/render/sea_cells.h"

#include <algorithm>

namespace app {

void SeaCells::split(int cells, float size, float x, float z, const Kind& kind, int blockCells) {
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
        runs_[k] = int(indices_.size());
    }
    return true;
}

}  // namespace app
