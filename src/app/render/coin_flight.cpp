#include "app/render/coin_flight.h"

#include <algorithm>
#include <cmath>

#include "app/hud/hud_layout.h"

namespace app {

using platform::Vec3;

namespace {

// A world point through a world-to-clip matrix, in normalised device coordinates; false behind the eye.
bool toNdc(const Mat4& m, Vec3 p, float& x, float& y) {
    const float w = m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3);
    if (w <= 1e-4f) return false;
    x = (m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3)) / w;
    y = (m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3)) / w;
    return true;
}

}  // namespace

std::vector<Billboard> coinFlightBillboards(const DrawList& list, const CameraView& view, const Mat4& viewProj, int width, int height) {
    std::vector<Billboard> out;
    if (list.flights.empty() || width <= 0 || height <= 0) return out;
    const Vec3 forward = (view.target - view.eye).normalized();
    const Vec3 right = platform::cross(Vec3::up(), forward).normalized();
    const Vec3 up = platform::cross(forward, right);
    // A plane just in front of the eye, over everything else, and how far one unit on it moves on the screen.
    const float depth = view.nearClip * 4;
    const Vec3 centre = view.eye + forward * depth;
    float cx = 0, cy = 0, rx = 0, ry = 0, ux = 0, uy = 0;
    if (!toNdc(viewProj, centre, cx, cy) || !toNdc(viewProj, centre + right, rx, ry) || !toNdc(viewProj, centre + up, ux, uy)) return out;
    const float perRight = std::fabs(rx - cx), perUp = std::fabs(uy - cy);
    if (perRight < 1e-6f || perUp < 1e-6f) return out;

    // Where the counter sits, in normalised device coordinates.
    float endX = 0.85f, endY = 0.85f;
    if (list.flightTarget) {
        const ScreenRect r = HudLayout::forScreen(float(width), float(height)).place(*list.flightTarget);
        endX = (r.x0 + r.x1) / float(width) - 1;
        endY = 1 - (r.y0 + r.y1) / float(height);
    }
    for (const DrawList::Flight& f : list.flights) {
        float startX = 0, startY = 0;
        if (!toNdc(viewProj, f.from, startX, startY)) continue;
        const float u = std::clamp(f.progress, 0.0f, 1.0f), e = u * u * (3 - 2 * u);
        const float x = startX + (endX - startX) * e;
        const float y = startY + (endY - startY) * e + 0.35f * std::sin(u * 3.14159265f);  // the arc bulges upwards
        Billboard b{centre + right * ((x - cx) / perRight) + up * ((y - cy) / perUp), (0.05f - 0.02f * u) / perUp, f.color};
        b.color.a = u > 0.85f ? (1 - u) / 0.15f : 1;
        out.push_back(b);
    }
    return out;
}

}  // namespace app
