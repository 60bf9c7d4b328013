// Plain geometry for the HUD's shapes, so that each screen pixel is blended as few times as the
// look allows (a software renderer pays for every layer of every pixel). No ImGui: the HUD pushes
// the triangles as they are.
#pragma once

#include <cstdint>
#include <vector>

#include "app/hud/hud_layout.h"
#include "platform/core/math.h"

namespace app {

struct ShapeVertex {
    float x = 0, y = 0;  // pixels
    float alpha = 1;     // share of the shape's colour: 0 on the outer edge of its smoothed rim
};

struct ShapeMesh {
    std::vector<ShapeVertex> vertices;
    std::vector<uint16_t> indices;  // triangles
};

// The part of a drop shadow that shows: the rounded rect `face` (corner radius `rounding`)
// moved down by `drop` pixels, less the face itself, which is drawn over it. That is the band
// under the face's lower half, with a one-pixel smoothed outer edge; its area is about
// face.width() * drop however large the face is.
ShapeMesh dropBand(const ScreenRect& face, float rounding, float drop);

// The one colour that, blended once, looks as `top` blended over `under` does (both with straight
// alpha): what a translucent face shows over its own shadow.
platform::Color blendedOver(platform::Color top, platform::Color under);

}  // namespace app
