// The damage overlay's look: a vignette, its colour at the edges of the screen and clear in the
// middle, so a hurt hero (alpha up to 1) still sees himself, the fight and every panel.
// Plain geometry (no ImGui): the HUD pushes the triangles as they are.
#pragma once

#include <cstdint>
#include <vector>

#include "app/hud/hud_layout.h"
#include "platform/core/math.h"

namespace app {

struct VignetteVertex {
    float x = 0, y = 0;  // pixels
    platform::Color colour;
};

struct VignetteMesh {
    std::vector<VignetteVertex> vertices;
    std::vector<uint16_t> indices;  // triangles
};

// The share of the overlay's alpha at a point of its rect, given as (u, v) in [-1, 1] from the
// centre to the edges: 0 inside an ellipse of kClearRadius, rising smoothly to 1 at the corners.
float vignetteWeight(float u, float v);
inline constexpr float kVignetteClearRadius = 0.55f;

// Triangles covering `r` between the clear ellipse and the rect's border, each vertex coloured
// `colour` with alpha colour.a (clamped to 0..1) times the weight at its place. Nothing is drawn
// inside the clear ellipse. Empty for a zero alpha.
VignetteMesh buildVignette(const ScreenRect& r, platform::Color colour);

}  // namespace app
