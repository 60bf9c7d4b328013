/*
 * Builds small triangle meshes procedurally and hands them out by name. Round solids start as a
 * bottom-to-top list of (radius, y) points that is swept about the y axis, with flat discs added
 * where an end is open; box faces and the plane come from single quads. All but the plane then
 * pass through a step that splits shared vertices and recomputes normals from the triangles.
 * Winding is therefore what decides which way a surface faces, and each builder keeps it
 * counter-clockwise seen from outside.
 */
#include "app/render/primitives.h"

#include <cmath>

namespace app {

using platform::Vec3;

namespace {

constexpr float kPi = 3.14159265f;

// Corners must run counter-clockwise seen from the visible side: both the normal, taken from a, b
// and c, and the two triangles follow that order. The four points should be coplanar, since d does
// not influence the normal.
void quad(DrawMesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    auto base = unsigned(m.positions.size());
    Vec3 n = platform::cross(b - a, c - a).normalized();
    for (Vec3 p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

DrawMesh cube() {
    DrawMesh m;
    const float h = 0.5f;
    quad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // +z
    quad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h});  // -z
    quad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h});      // +x
    quad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});  // -x
    quad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h});      // +y
    quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // -y
    return m;
}

// A surface of revolution about y through the profile points (radius, y), with `sides` faces.
DrawMesh lathe(const std::vector<std::pair<float, float>>& profile, int sides) {
    DrawMesh m;
    const int rings = int(profile.size());
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s <= sides; ++s) {
            // The last step, s == sides, repeats the first position at a full turn, so each ring
            // holds sides + 1 vertices and the index code needs no wrap-around.
            float a = 2 * kPi * float(s) / float(sides);
            auto [rad, y] = profile[size_t(r)];
            m.positions.push_back({rad * std::sin(a), y, rad * std::cos(a)});
            // Purely radial, ignoring any slope of the profile; the callers here replace these
            // through faceted().
            m.normals.push_back(Vec3{std::sin(a), 0, std::cos(a)});
        }
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            // a and b are neighbours on one ring, c and d those above them. With 10 sides a ring
            // takes 11 vertices, so r = 1, s = 2 gives a = 13, b = 14, c = 24, d = 25.
            unsigned a = unsigned(r * (sides + 1) + s), b = a + 1, c = a + unsigned(sides + 1), d = c + 1;
            m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
        }
    return m;
}

void cap(DrawMesh& m, float y, float radius, int sides, bool up) {
    auto centre = unsigned(m.positions.size());
    m.positions.push_back({0, y, 0});
    m.normals.push_back({0, up ? 1.0f : -1.0f, 0});
    for (int s = 0; s <= sides; ++s) {
        float a = 2 * kPi * float(s) / float(sides);
        m.positions.push_back({radius * std::sin(a), y, radius * std::cos(a)});
        m.normals.push_back({0, up ? 1.0f : -1.0f, 0});
    }
    for (int s = 0; s < sides; ++s) {
        unsigned a = centre + 1 + unsigned(s), b = a + 1;
        // Angles grow from +z towards +x, so centre, a, b is counter-clockwise seen from above; a
        // downward cap swaps the last two.
        if (up) m.indices.insert(m.indices.end(), {centre, a, b});
        else m.indices.insert(m.indices.end(), {centre, b, a});
    }
}

// Gives steps + 1 points in rising y for either half: the bottom one goes from pole to equator,
// the top one from equator to pole.
std::vector<std::pair<float, float>> hemisphere(float radius, float centreY, int steps, bool top) {
    std::vector<std::pair<float, float>> p;
    for (int i = 0; i <= steps; ++i) {
        float t = float(i) / float(steps) * kPi / 2;
        if (top) p.push_back({radius * std::cos(t), centreY + radius * std::sin(t)});
        else p.push_back({radius * std::sin(t), centreY - radius * std::cos(t)});
    }
    return p;
}

// The profile runs bottom to top; lathe() faces it outwards when read that way.
DrawMesh sphere(float radius, int steps) {
    auto p = hemisphere(radius, 0, steps, false);
    auto top = hemisphere(radius, 0, steps, true);
    // Skips the top half's first point, the equator that already ends the bottom half; keeping it
    // would add a ring of zero-height faces.
    p.insert(p.end(), top.begin() + 1, top.end());
    return lathe(p, 2 * steps + 2);
}

}  // namespace

DrawMesh primitiveMesh(const std::string& name) {
    if (name == "cube" || name == "box") return faceted(cube());
    if (name == "sphere") return faceted(sphere(0.5f, 4));
    if (name == "cylinder") {
        DrawMesh m = lathe({{0.5f, -1}, {0.5f, 1}}, 10);
        cap(m, 1, 0.5f, 10, true);
        cap(m, -1, 0.5f, 10, false);
        return faceted(m);
    }
    if (name == "capsule") {
        auto p = hemisphere(0.5f, -0.5f, 3, false);
        auto top = hemisphere(0.5f, 0.5f, 3, true);
        // Here both equators stay: they lie at y = -0.5 and 0.5, and the faces between them form
        // the straight wall.
        p.insert(p.end(), top.begin(), top.end());
        return faceted(lathe(p, 10));
    }
    if (name == "cone") {
        DrawMesh m = lathe({{0.5f, 0}, {0.0f, 1}}, 10);
        cap(m, 0, 0.5f, 10, false);
        return faceted(m);
    }
    if (name == "plane") {
        DrawMesh m;
        quad(m, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {-5, 0, -5});
        return m;
    }
    return {};
}

// Each kept triangle gets three vertices of its own, so a cube's 24 positions become 36. Indices
// must lie within positions, as they are not checked here.
DrawMesh faceted(const DrawMesh& mesh) {
    DrawMesh out;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Vec3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
             c = mesh.positions[mesh.indices[i + 2]];
        Vec3 n = platform::cross(b - a, c - a).normalized();
        if (n.lengthSquared() == 0) continue;  // degenerate (the pole of a lathe)
        for (Vec3 p : {a, b, c}) {
            out.indices.push_back(unsigned(out.positions.size()));
            out.positions.push_back(p);
            out.normals.push_back(n);
        }
    }
    return out;
}

}  // namespace app
