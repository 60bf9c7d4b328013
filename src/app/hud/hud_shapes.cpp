#include "app/hud/hud_shapes.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kArcSegments = 10;  // per quarter circle

}  // namespace

ShapeMesh dropBand(const ScreenRect& face, float rounding, float drop) {
    ShapeMesh m;
    const float w = face.width(), h = face.height();
    if (!(w > 0 && h > 0 && drop > 0)) return m;
    const float r = std::clamp(rounding, 0.0f, std::min(w, h) / 2);
    // The face's lower outline, left to right: the bottom-left corner from its left end, then the
    // bottom-right one. Moved down by `drop`, every point of the band lies straight below one of
    // it, so the quads between the outline and its moved copy cover the band once.
    const float cy = face.y1 - r, cx[2] = {face.x0 + r, face.x1 - r};
    for (int corner = 0; corner < 2; ++corner)
        for (int k = 0; k <= kArcSegments; ++k) {
            const float a = kPi - kPi / 2 * (float(corner) + float(k) / float(kArcSegments));
            const float nx = std::cos(a), ny = std::sin(a);
            const float x = cx[corner] + r * nx, y = cy + r * ny;
            m.vertices.push_back({x, y, 1});                                   // on the face's edge
            m.vertices.push_back({x - 0.5f * nx, y + drop - 0.5f * ny, 1});    // the shadow's edge, inside
            m.vertices.push_back({x + 0.5f * nx, y + drop + 0.5f * ny, 0});    // and its smoothed rim
        }
    const int n = int(m.vertices.size()) / 3;
    for (int i = 0; i + 1 < n; ++i) {
        const auto v = [&](int point, int which) { return uint16_t(point * 3 + which); };
        m.indices.insert(m.indices.end(), {v(i, 0), v(i + 1, 0), v(i + 1, 1), v(i, 0), v(i + 1, 1), v(i, 1)});
        m.indices.insert(m.indices.end(), {v(i, 1), v(i + 1, 1), v(i + 1, 2), v(i, 1), v(i + 1, 2), v(i, 2)});
    }
    return m;
}

platform::Color blendedOver(platform::Color top, platform::Color under) {
    const float ta = std::clamp(top.a, 0.0f, 1.0f), ua = std::clamp(under.a, 0.0f, 1.0f);
    const float a = 1 - (1 - ta) * (1 - ua);
    if (a <= 0) return {top.r, top.g, top.b, 0};
    const auto mix = [&](float t, float u) { return (t * ta + u * ua * (1 - ta)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

}  // namespace app
