// Coin flights: a picked-up coin flies in an arc from where it lay to the coin counter on the
// screen. The draw list notes each pick-up (where, how far along); this turns them into billboards
// for the frame's view, since only the view knows where the counter's screen corner lies in the world.
#pragma once

#include <vector>

#include "app/render/camera_rig.h"
#include "app/render/draw_list.h"

namespace app {

// Billboards for every flight of `list` as seen through `view` (world-to-clip `viewProj`) in a
// window of width x height pixels. A flight ends at the centre of the counter's rect laid out for
// that window (the upper right corner when there is no counter).
std::vector<Billboard> coinFlightBillboards(const DrawList& list, const CameraView& view, const Mat4& viewProj, int width, int height);

}  // namespace app
