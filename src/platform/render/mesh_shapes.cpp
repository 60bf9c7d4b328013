// Shapes made from parameters: primitives and islands.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/render/mesh_library.h"

namespace platform {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

int addVertex(Mesh& m, Vec3 p, Vec3 n) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    return static_cast<int>(m.positions.size()) - 1;
}

// Winds the triangle so that it faces `outward` (the sign convention of the header).
void addFace(Mesh& m, int a, int b, int c, Vec3 outward) {
    const Vec3 p0 = m.positions[a], p1 = m.positions[b], p2 = m.positions[c];
    if (dot(cross(p1 - p0, p2 - p0), outward) < 0) std::swap(b, c);
    m.triangles.insert(m.triangles.end(), {a, b, c});
}

void addQuad(Mesh& m, int a, int b, int c, int d, Vec3 outward) {
    addFace(m, a, b, c, outward);
    addFace(m, a, c, d, outward);
}

int clampSegments(int segments) { return std::clamp(segments, 3, 256); }

// A surface of revolution around y from a profile of (radius, y, normal radius, normal y) points,
// bottom to top; each ring gets smooth normals.
struct ProfilePoint { float r, y, nr, ny; };

void addRevolution(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
    const int base = static_cast<int>(m.positions.size());
    const int ring = segments + 1;  // the seam repeats its first column
    for (const ProfilePoint& p : profile)
        for (int i = 0; i <= segments; ++i) {
            float a = kTau * static_cast<float>(i % segments) / static_cast<float>(segments);
            float c = std::cos(a), s = std::sin(a);
            addVertex(m, {p.r * c, p.y, p.r * s}, Vec3{p.nr * c, p.ny, p.nr * s}.normalized());
        }
    for (size_t k = 0; k + 1 < profile.size(); ++k)
        for (int i = 0; i < segments; ++i) {
            int a = base + static_cast<int>(k) * ring + i, b = a + 1, c = a + ring + 1, d = a + ring;
            // Outward is the mean of the four normals; poles (radius 0) drop their zero-area half.
            Vec3 out = m.normals[a] + m.normals[b] + m.normals[c] + m.normals[d];
            if (profile[k].r > 0) addFace(m, a, b, c, out);
            if (profile[k + 1].r > 0) addFace(m, a, c, d, out);
        }
}

void addDisc(Mesh& m, float radius, float y, bool up, int segments) {
    const Vec3 n{0, up ? 1.f : -1.f, 0};
    const int centre = addVertex(m, {0, y, 0}, n);
    const int first = static_cast<int>(m.positions.size());
    for (int i = 0; i < segments; ++i) {
        float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        addVertex(m, {radius * std::cos(a), y, radius * std::sin(a)}, n);
    }
    for (int i = 0; i < segments; ++i) addFace(m, centre, first + i, first + (i + 1) % segments, n);
}

// ---- polygons ----

using Point = std::pair<float, float>;  // (x, z)

// Twice the signed area, positive when the corners run so that their faces point up (+y).
float upwardArea(const std::vector<Point>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Point& u = p[i];
        const Point& v = p[(i + 1) % p.size()];
        a += u.second * v.first - u.first * v.second;
    }
    return a;
}

float turn(Point a, Point b, Point c) {  // > 0 when a, b, c turn like an upward polygon
    return (b.second - a.second) * (c.first - a.first) - (b.first - a.first) * (c.second - a.second);
}

bool segmentsCross(Point a, Point b, Point c, Point d) {
    auto side = [](Point p, Point q, Point r) {
        float t = turn(p, q, r);
        return t > 0 ? 1 : (t < 0 ? -1 : 0);
    };
    auto within = [](Point p, Point q, Point r) {  // r on the segment p-q, given collinear
        return std::min(p.first, q.first) <= r.first && r.first <= std::max(p.first, q.first) &&
               std::min(p.second, q.second) <= r.second && r.second <= std::max(p.second, q.second);
    };
    int s1 = side(a, b, c), s2 = side(a, b, d), s3 = side(c, d, a), s4 = side(c, d, b);
    if (s1 * s2 < 0 && s3 * s4 < 0) return true;
    return (s1 == 0 && within(a, b, c)) || (s2 == 0 && within(a, b, d)) || (s3 == 0 && within(c, d, a)) ||
           (s4 == 0 && within(c, d, b));
}

Status checkOutline(const std::vector<Point>& p) {
    auto fail = [](const std::string& what) { return Status::failure(Fault::Invalid, "", "outline: " + what); };
    if (p.size() < 3) return fail("needs at least 3 corners, has " + std::to_string(p.size()));
    // The crossing check and the cap's ear clipping grow with the square (and worse) of the count.
    if (p.size() > kMaxOutlineCorners)
        return fail("at most " + std::to_string(kMaxOutlineCorners) + " corners, has " + std::to_string(p.size()));
    for (size_t i = 0; i < p.size(); ++i) {
        if (!std::isfinite(p[i].first) || !std::isfinite(p[i].second))
            return fail("corner " + std::to_string(i) + " is not a finite number");
        const Point& q = p[(i + 1) % p.size()];
        if (p[i] == q) return fail("corners " + std::to_string(i) + " and " +
                                       std::to_string((i + 1) % p.size()) + " are the same point");
    }
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours share a corner
            if (segmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n]))
                return fail("edges " + std::to_string(i) + " and " + std::to_string(j) + " cross");
        }
    if (std::fabs(upwardArea(p)) < 1e-6f) return fail("encloses no area");
    return {};
}

bool inside(Point p, Point a, Point b, Point c) {
    return turn(a, b, p) >= 0 && turn(b, c, p) >= 0 && turn(c, a, p) >= 0;
}

// Ear clipping of a simple upward polygon; returns index triples into `p`.
std::vector<int> triangulate(const std::vector<Point>& p) {
    std::vector<int> left(p.size());
    for (size_t i = 0; i < p.size(); ++i) left[i] = static_cast<int>(i);
    std::vector<int> out;
    while (left.size() > 3) {
        bool clipped = false;
        for (size_t k = 0; k < left.size() && !clipped; ++k) {
            int a = left[(k + left.size() - 1) % left.size()], b = left[k], c = left[(k + 1) % left.size()];
            if (turn(p[a], p[b], p[c]) <= 0) continue;  // a reflex or flat corner is no ear
            bool blocked = false;
            for (int o : left)
                if (o != a && o != b && o != c && p[o] != p[a] && p[o] != p[b] && p[o] != p[c] &&
                    inside(p[o], p[a], p[b], p[c])) {
                    blocked = true;
                    break;
                }
            if (blocked) continue;
            out.insert(out.end(), {a, b, c});
            left.erase(left.begin() + static_cast<long>(k));
            clipped = true;
        }
        if (!clipped) {
            // Only collinear runs remain (a simple polygon always has an ear otherwise): drop a flat corner.
            left.erase(left.begin());
        }
    }
    if (left.size() == 3 && turn(p[left[0]], p[left[1]], p[left[2]]) > 0) out.insert(out.end(), {left[0], left[1], left[2]});
    return out;
}

}  // namespace

Mesh makeBox(Vec3 size) {
    Mesh m;
    const Vec3 h = size * 0.5f;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.f, 1.f}) {
            const Vec3 n = axes[axis] * sign, u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
            int corner[4];
            const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
            for (int i = 0; i < 4; ++i) {
                Vec3 local = n + u * su[i] + v * sv[i];
                corner[i] = addVertex(m, {local.x * h.x, local.y * h.y, local.z * h.z}, n);
            }
            addQuad(m, corner[0], corner[1], corner[2], corner[3], n);
        }
    return m;
}

Mesh makeSphere(float radius, int segments) {
    segments = clampSegments(segments);
    const int rings = std::max(2, segments / 2);
    std::vector<ProfilePoint> profile;
    for (int k = 0; k <= rings; ++k) {
        float t = std::numbers::pi_v<float> * (1.0f - static_cast<float>(k) / static_cast<float>(rings));
        float nr = std::sin(t), ny = std::cos(t);
        profile.push_back({k == 0 || k == rings ? 0.f : radius * nr, radius * ny, nr, ny});
    }
    Mesh m;
    addRevolution(m, profile, segments);
    return m;
}

Mesh makeCylinder(float radius, float height, int segments) {
    segments = clampSegments(segments);
    Mesh m;
    addRevolution(m, {{radius, -height / 2, 1, 0}, {radius, height / 2, 1, 0}}, segments);
    addDisc(m, radius, -height / 2, false, segments);
    addDisc(m, radius, height / 2, true, segments);
    return m;
}

Mesh makeCapsule(float radius, float height, int segments) {
    segments = clampSegments(segments);
    const float half = std::max(0.0f, height / 2 - radius);  // half the straight part
    const int cap = std::max(2, segments / 4);
    std::vector<ProfilePoint> profile;
    for (int k = 0; k <= cap; ++k) {  // lower cap, pole first
        float t = std::numbers::pi_v<float> / 2 * static_cast<float>(k) / static_cast<float>(cap);
        float nr = std::sin(t), ny = -std::cos(t);
        profile.push_back({k == 0 ? 0.f : radius * nr, -half + radius * ny, nr, ny});
    }
    for (int k = cap; k >= 0; --k) {  // upper cap, equator first
        float t = std::numbers::pi_v<float> / 2 * static_cast<float>(k) / static_cast<float>(cap);
        float nr = std::sin(t), ny = std::cos(t);
        profile.push_back({k == 0 ? 0.f : radius * nr, half + radius * ny, nr, ny});
    }
    Mesh m;
    addRevolution(m, profile, segments);
    return m;
}

Mesh makeCone(float radius, float height, int segments) {
    segments = clampSegments(segments);
    const float len = std::sqrt(radius * radius + height * height);
    const float nr = len > 0 ? height / len : 1, ny = len > 0 ? radius / len : 0;
    Mesh m;
    addRevolution(m, {{radius, -height / 2, nr, ny}, {0, height / 2, nr, ny}}, segments);
    addDisc(m, radius, -height / 2, false, segments);
    return m;
}

Mesh makePlane(float sizeX, float sizeZ) {
    Mesh m;
    const Vec3 up{0, 1, 0};
    const float x = sizeX / 2, z = sizeZ / 2;
    int a = addVertex(m, {-x, 0, -z}, up), b = addVertex(m, {x, 0, -z}, up);
    int c = addVertex(m, {x, 0, z}, up), d = addVertex(m, {-x, 0, z}, up);
    addQuad(m, a, b, c, d, up);
    return m;
}

namespace {

// One wall per edge from `bottom` to `top`, each with its own outward normal (hard edges at the
// corners). `p` runs upward (see upwardArea).
void addWalls(Mesh& m, const std::vector<Point>& p, float bottom, float top) {
    for (size_t i = 0; i < p.size(); ++i) {
        const Point a = p[i], b = p[(i + 1) % p.size()];
        const Vec3 out = Vec3{-(b.second - a.second), 0, b.first - a.first}.normalized();
        int ta = addVertex(m, {a.first, top, a.second}, out);
        int tb = addVertex(m, {b.first, top, b.second}, out);
        int bb = addVertex(m, {b.first, bottom, b.second}, out);
        int ba = addVertex(m, {a.first, bottom, a.second}, out);
        addQuad(m, ta, tb, bb, ba, out);
    }
}

Result<std::vector<Point>> upwardOutline(const IslandShape& shape) {
    std::vector<Point> p = shape.outline;
    if (Status outline = checkOutline(p); !outline) return outline;
    if (!(shape.height > shape.bottom)) return Status::failure(Fault::Invalid, "", "height: must be above bottom");
    if (upwardArea(p) < 0) std::reverse(p.begin(), p.end());
    return p;
}

}  // namespace

Result<Mesh> makeIsland(const IslandShape& shape) {
    const Result<std::vector<Point>> outline = upwardOutline(shape);
    if (!outline) return outline.status();
    const std::vector<Point>& p = *outline;
    const std::vector<int> cap = triangulate(p);
    Mesh m;
    // No bottom face: the navigation bake makes every mesh face walkable from above, and a floor
    // under the island would become a second walkable layer.
    const Vec3 up{0, 1, 0};
    for (const Point& q : p) addVertex(m, {q.first, shape.height, q.second}, up);
    for (size_t i = 0; i + 2 < cap.size(); i += 3) addFace(m, cap[i], cap[i + 1], cap[i + 2], up);
    addWalls(m, p, shape.bottom, shape.height);  // the skirt
    return m;
}

Result<Mesh> makeFence(const IslandShape& shape) {
    const Result<std::vector<Point>> outline = upwardOutline(shape);
    if (!outline) return outline.status();
    Mesh m;
    addWalls(m, *outline, shape.bottom, shape.height);
    return m;
}

}  // namespace platform
