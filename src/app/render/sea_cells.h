// The sea grid's triangles, grouped for drawing: cells in square blocks, each block's cells by the
// shader they need (foam by the shore, the shallows, open water). A frame draws only the blocks in
// view, each kind of cell in one run of indices. Plain arithmetic, no GL.
#pragma once

#include <functional>
#include <limits>
#include <vector>

#include "app/render/view_volume.h"

namespace app {

class SeaCells {
public:
    static constexpr int kKinds = 3;
    // Which kind a cell from (x0, z0) to (x1, z1) is: 0 foam, 1 shallows, 2 open water.
    using Kind = std::function<int(float x0, float z0, float x1, float z1)>;

    // The grid of cells x cells quads over a square of `size` centred on (x, z), its vertices in
    // rows of cells + 1 from the (-x, -z) corner, in blocks of blockCells x blockCells cells.
    // A block of open water wholly farther than `coarseBeyond` from (x, z) draws as a fan from its
    // middle vertex round every vertex of its edge: a quarter of the triangles (far away they are
    // a few pixels each, which a software renderer pays for one by one), and the same edges as
    // its neighbours', so no cracks open between them.
    void split(int cells, float size, float x, float z, const Kind& kind, int blockCells = 8,
               float coarseBeyond = std::numeric_limits<float>::infinity());
    // Picks the blocks of the grid (its waves between heights y0 and y1) that `view` may see.
    // True when the indices changed.
    bool select(const ViewVolume& view, float y0, float y1);

    const std::vector<unsigned>& indices() const { return indices_; }
    // Where the indices of cells of `kind` start and end.
    int runBegin(int kind) const { return kind ? runs_[kind - 1] : 0; }
    int runEnd(int kind) const { return runs_[kind]; }

private:
    struct Block {
        platform::Vec3 lo, hi;  // x and z; y comes with select()
        std::vector<unsigned> cells[kKinds];
    };
    std::vector<Block> blocks_;
    std::vector<bool> shown_;
    bool selected_ = false;
    std::vector<unsigned> indices_;
    int runs_[kKinds] = {0, 0, 0};
};

}  // namespace app
