#include "levelgen/house_mesh.h"

#include <algorithm>
#include <cmath>

namespace levelgen {

namespace {

using platform::Vec3;

// How far each layer stands out of the box's faces. Each is a centimetre or more from the next,
// so that the mesh file's centimetre rounding keeps them apart and nothing fights for depth.
constexpr float kWall = 0.02f, kPost = 0.05f, kPlinth = 0.06f, kWindowFrame = 0.04f, kWindowGlass = 0.05f;
constexpr float kDoorFrame = 0.07f, kDoor = 0.08f;
constexpr float kPlinthTop = 0.35f, kBelowGround = 0.05f;
constexpr float kRoofThickness = 0.12f;

// SplitMix64: the seed alone decides the variation, no state shared with anything else.
struct Dice {
    uint64_t state;
    double next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return double((z ^ (z >> 31)) >> 11) / double(1ull << 53);
    }
    float in(float a, float b) { return a + (b - a) * float(next()); }
};

// Builds in a frame where u runs across the roof's span, v along its ridge and y up; `alongX`
// says whether v is the house's x (the ridge along the longer side).
class Builder {
public:
    Builder(HouseMesh& m, bool alongX) : m_(m), alongX_(alongX) {}

    Vec3 map(float u, float y, float v) const { return alongX_ ? Vec3{v, y, u} : Vec3{u, y, v}; }

    // A convex face from corners given as (u, y, v), turned to face `normal` (also in u, y, v).
    void face(std::initializer_list<Vec3> corners, Vec3 normal, Vec3 colour) {
        const Vec3 n = map(normal.x, normal.y, normal.z);
        const int base = int(m_.positions.size());
        for (const Vec3& c : corners) {
            m_.positions.push_back(map(c.x, c.y, c.z));
            m_.colors.push_back(colour);
        }
        const auto& p = m_.positions;
        for (int k = 1; k + 1 < int(corners.size()); ++k) {
            int a = base, b = base + k, c = base + k + 1;
            if (platform::dot(platform::cross(p[size_t(b)] - p[size_t(a)], p[size_t(c)] - p[size_t(a)]), n) < 0) std::swap(b, c);
            m_.triangles.insert(m_.triangles.end(), {a, b, c});
        }
    }

    // An upright quad on the wall facing `side` (+-u or +-v), `out` in front of the plane at `at`.
    void panel(char axis, float at, float sign, float out, float c0, float c1, float y0, float y1, Vec3 colour) {
        const float w = sign * (at + out);
        if (axis == 'u')
            face({{w, y0, c0}, {w, y0, c1}, {w, y1, c1}, {w, y1, c0}}, {sign, 0, 0}, colour);
        else
            face({{c0, y0, w}, {c1, y0, w}, {c1, y1, w}, {c0, y1, w}}, {0, 0, sign}, colour);
    }

    // The sides of an upright box from (u0, v0) to (u1, v1), y0 to y1, with its top if asked.
    void box(float u0, float u1, float y0, float y1, float v0, float v1, Vec3 colour, bool top) {
        face({{u0, y0, v0}, {u0, y0, v1}, {u0, y1, v1}, {u0, y1, v0}}, {-1, 0, 0}, colour);
        face({{u1, y0, v0}, {u1, y0, v1}, {u1, y1, v1}, {u1, y1, v0}}, {1, 0, 0}, colour);
        face({{u0, y0, v0}, {u1, y0, v0}, {u1, y1, v0}, {u0, y1, v0}}, {0, 0, -1}, colour);
        face({{u0, y0, v1}, {u1, y0, v1}, {u1, y1, v1}, {u0, y1, v1}}, {0, 0, 1}, colour);
        if (top) face({{u0, y1, v0}, {u1, y1, v0}, {u1, y1, v1}, {u0, y1, v1}}, {0, 1, 0}, colour);
    }

private:
    HouseMesh& m_;
    bool alongX_;
};

// A window: a wooden frame with dark glass in it.
void window(Builder& b, char axis, float at, float sign, float centre, float y, float size, const HouseColours& c) {
    const Vec3 glass{0.20f, 0.26f, 0.33f};
    const float f = size / 2 + 0.08f, g = size / 2;
    b.panel(axis, at, sign, kWindowFrame, centre - f, centre + f, y - f, y + f, c.wood);
    b.panel(axis, at, sign, kWindowGlass, centre - g, centre + g, y - g, y + g, glass);
}

}  // namespace

HouseMesh makeHouse(Vec3 size, uint64_t seed, const HouseColours& colours) {
    HouseMesh m;
    Dice dice{seed * 0xD1B54A32D192ED03ull + 0x2545F4914F6CDD1Dull};
    const bool alongX = size.x >= size.z;
    Builder b(m, alongX);
    const float S = alongX ? size.z : size.x, L = alongX ? size.x : size.z, H = size.y;
    const float hu = S / 2, hv = L / 2;  // half the span and the length: the box's faces

    const float shade = dice.in(0.92f, 1.06f), tint = dice.in(0.96f, 1.03f);
    const Vec3 roof = colours.roof * shade, walls = colours.walls * tint, wood = colours.wood;

    // Plinth and walls, from a little under the ground to the eaves.
    b.box(-hu - kPlinth, hu + kPlinth, -kBelowGround, kPlinthTop, -hv - kPlinth, hv + kPlinth, colours.stone, true);
    b.box(-hu - kWall, hu + kWall, kPlinthTop - 0.05f, H + kWall, -hv - kWall, hv + kWall, walls, false);
    for (float su : {-1.0f, 1.0f})
        for (float sv : {-1.0f, 1.0f}) {
            const float u0 = su * (hu - 0.15f), u1 = su * (hu + kPost), v0 = sv * (hv - 0.15f), v1 = sv * (hv + kPost);
            b.box(std::min(u0, u1), std::max(u0, u1), kPlinthTop, H, std::min(v0, v1), std::max(v0, v1), wood, false);
        }

    // The roof: two slabs meeting at the ridge over the span, eaves out past every wall.
    const float pitch = dice.in(32, 40) * float(M_PI) / 180, slope = std::tan(pitch);
    const float eave = dice.in(0.3f, 0.45f), gableEave = dice.in(0.2f, 0.3f);
    const float wallU = hu + kWall, rise = wallU * slope;  // the underside passes the wall tops
    const float ridge = H + rise, eaveU = wallU + eave, eaveY = H - eave * slope;
    const float v0 = -hv - kWall - gableEave, v1 = hv + kWall + gableEave, t = kRoofThickness;
    const Vec3 gable = walls * 0.96f;
    for (float s : {-1.0f, 1.0f}) {
        const Vec3 up{s * std::sin(pitch), std::cos(pitch), 0};
        const float eu = s * eaveU;
        b.face({{0, ridge + t, v0}, {eu, eaveY + t, v0}, {eu, eaveY + t, v1}, {0, ridge + t, v1}}, up, roof);
        b.face({{0, ridge, v0}, {eu, eaveY, v0}, {eu, eaveY, v1}, {0, ridge, v1}}, -up, roof * 0.7f);
        b.face({{eu, eaveY, v0}, {eu, eaveY + t, v0}, {eu, eaveY + t, v1}, {eu, eaveY, v1}}, {s, 0, 0}, roof * 0.8f);
        for (float e : {v0, v1})
            b.face({{0, ridge, e}, {eu, eaveY, e}, {eu, eaveY + t, e}, {0, ridge + t, e}}, {0, 0, e < 0 ? -1.0f : 1.0f}, roof * 0.8f);
        // The gable end: the wall up to the roof's underside.
        const float gv = s * (hv + kWall);
        b.face({{-wallU, H, gv}, {wallU, H, gv}, {0, ridge, gv}}, {0, 0, s}, gable);
    }
    b.box(-0.09f, 0.09f, ridge + t - 0.05f, ridge + t + 0.07f, v0 - 0.02f, v1 + 0.02f, roof * 0.75f, true);

    // The door, on one of the long walls; windows beside it and round the house.
    const float doorSide = dice.next() < 0.5 ? -1.0f : 1.0f;
    const float doorW = 0.9f, doorH = std::min(1.75f, H - 0.45f);
    const float room = std::max(0.0f, hv - 0.75f);
    const float doorAt = dice.in(-room, room) * 0.6f;
    b.panel('u', hu, doorSide, kDoorFrame, doorAt - doorW / 2 - 0.1f, doorAt + doorW / 2 + 0.1f, 0.01f, doorH + 0.1f, wood * 1.25f);
    b.panel('u', hu, doorSide, kDoor, doorAt - doorW / 2, doorAt + doorW / 2, 0.01f, doorH, wood * 0.8f);
    const float winY = kPlinthTop + (H - kPlinthTop) * 0.55f, winSize = std::min(0.6f, (H - kPlinthTop) * 0.3f);
    const float reach = hv - 0.2f - winSize / 2 - 0.08f;  // window centres clear of the corner posts
    for (float c : {-L * 0.28f, L * 0.28f})
        if (std::fabs(c) <= reach && std::fabs(c - doorAt) > doorW / 2 + winSize / 2 + 0.3f) window(b, 'u', hu, doorSide, c, winY, winSize, colours);
    if (L >= 2.6f) {
        for (float c : {-L * 0.25f, L * 0.25f}) window(b, 'u', hu, -doorSide, c, winY, winSize, colours);
    } else {
        window(b, 'u', hu, -doorSide, 0, winY, winSize, colours);
    }
    for (float s : {-1.0f, 1.0f})
        if (dice.next() < 0.7) window(b, 'v', hv, s, 0, winY, winSize, colours);

    // A chimney through one slope, out above the ridge.
    if (dice.next() < 0.7) {
        const float cs = dice.next() < 0.5 ? -1.0f : 1.0f, cu = cs * wallU * 0.45f;
        const float cv = (dice.next() < 0.5 ? -1.0f : 1.0f) * std::max(0.0f, hv - 0.6f);
        const float base = ridge - std::fabs(cu) * slope - 0.1f;
        b.box(cu - 0.22f, cu + 0.22f, base, ridge + t + 0.45f, cv - 0.22f, cv + 0.22f, colours.stone * 0.9f, true);
    }
    return m;
}

platform::json HouseMesh::toJson() const {
    auto round2 = [](float v) { double r = std::round(double(v) * 100) / 100; return r == 0 ? 0.0 : r; };
    auto list = [&](const std::vector<Vec3>& vs) {
        platform::json out = platform::json::array();
        for (const Vec3& v : vs) out.push_back({round2(v.x), round2(v.y), round2(v.z)});
        return out;
    };
    return platform::json{{"positions", list(positions)}, {"colors", list(colors)}, {"triangles", triangles}};
}

}  // namespace levelgen
