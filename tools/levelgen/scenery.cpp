// "scenery": what the islands look like beyond their ground, for the eye only: renderers without
// colliders, so nothing here touches physics, navigation or what a component reads. It runs after
// every section of play, so its objects come after theirs in scene order.
//   "home":  { "seed": 1, "density": 1 }            // the plants and stones of the home island
//   "enemy": [ { "seed": 2, "density": 1 }, ... ]   // of each enemy island, in "islands.enemy" order
//   "sea":   { "seed": 1 }                          // the boulders of the rocks and reefs
// Each island gets one look mesh (levelN/<island>_look: a sand beach along the rim, a grass top
// inside it, rock cliffs round it, a hair above and outside the ground's own faces) and one
// scenery mesh (levelN/<island>_scenery: a wooden pier beside each dock's mooring volume, and
// trees, bushes, rocks and grass tufts near the rim, `density` times the standard count, 0 for
// none, placed by `seed`). Both carry vertex colours, so an island draws in two calls.
// Plants and stones keep clear of every place of play: each object made so far (slots, plates,
// docks, town halls, spawners, garrison spots, defenders, the hero, ...) keeps a circle free, each
// volume (trigger or solid) its footprint, and the walk from each place to its island's hub (the
// hero's start at home, the town hall elsewhere) a lane. Ids: "<island>Look", "<island>Scenery".
// Each rock and reef gets a child "<id>Look" (levelN/<id>_look): faceted boulders enclosing what
// shows of its own plain shape above the sea, darker and wet at the waterline, with foam round them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "levelgen/sections.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_library.h"
#include "platform/render/render_json.h"
#include "platform/scene_io/scene_loader.h"

using namespace platform::build;

namespace levelgen {

namespace {

using platform::Quat;
using platform::Vec3;
using Point = std::pair<double, double>;

constexpr double kLift = 0.008;    // look faces above the ground's top: clear of its depth, under every plate (0.01)
constexpr double kBeach = 1.6;     // width of the sand along the rim
constexpr double kCliffOut = 0.03; // the cliff stands this far outside the ground's own skirt
constexpr double kCliffBottom = -3;
constexpr double kPlaceClearance = 2.2;  // round every object that is a place of play
constexpr double kVolumeClearance = 0.8; // round every volume's footprint
constexpr double kLaneHalfWidth = 1.4;   // of the walk from a place to the island's hub

const Vec3 kSand{0.93f, 0.84f, 0.60f}, kGrass{0.42f, 0.70f, 0.32f}, kCliff{0.56f, 0.50f, 0.44f};
const Vec3 kWood{0.52f, 0.36f, 0.22f}, kTrunk{0.45f, 0.30f, 0.18f}, kLeaves{0.20f, 0.50f, 0.24f};
const Vec3 kBush{0.30f, 0.58f, 0.26f}, kStone{0.58f, 0.57f, 0.55f}, kTuft{0.50f, 0.76f, 0.32f};
const Vec3 kSeaRock{0.52f, 0.50f, 0.47f}, kReefRock{0.58f, 0.52f, 0.43f}, kFoam{0.88f, 0.93f, 0.95f};
const Vec3 kFoamEdge{0.35f, 0.62f, 0.78f};  // foam thinning out into the sea's own blue
constexpr double kTwoPi = 6.283185307179586;

// A small deterministic generator of our own: the layout's seed alone decides the placement.
struct Random {
    uint64_t state;
    explicit Random(int seed) : state(0x9E3779B97F4A7C15ull ^ (uint64_t(uint32_t(seed)) * 0xBF58476D1CE4E5B9ull)) {}
    double next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return double(state >> 11) / double(1ull << 53);
    }
    double in(double a, double b) { return a + (b - a) * next(); }
};

// Triangles with one colour per vertex, merged from shapes placed in an island's frame.
struct MeshBuffer {
    std::vector<Vec3> positions, normals, colors;
    std::vector<int> triangles;

    void add(const platform::Mesh& m, Vec3 at, float yawDegrees, Vec3 scale, Vec3 colour) {
        const Quat q = Quat::euler(0, yawDegrees, 0);
        const int base = int(positions.size());
        for (size_t i = 0; i < m.positions.size(); ++i) {
            const Vec3 p = m.positions[i], n = m.normals[i];
            positions.push_back(q * Vec3{p.x * scale.x, p.y * scale.y, p.z * scale.z} + at);
            normals.push_back((q * Vec3{n.x / scale.x, n.y / scale.y, n.z / scale.z}).normalized());
            colors.push_back(colour);
        }
        for (int t : m.triangles) triangles.push_back(base + t);
    }
    // A face from `corners` (a convex fan), facing `normal`.
    void face(const std::vector<Vec3>& corners, Vec3 normal, Vec3 colour) {
        const int base = int(positions.size());
        for (const Vec3& c : corners) {
            positions.push_back(c);
            normals.push_back(normal);
            colors.push_back(colour);
        }
        for (int k = 1; k + 1 < int(corners.size()); ++k) {
            int a = base, b = base + k, c = base + k + 1;
            if (platform::dot(platform::cross(positions[b] - positions[a], positions[c] - positions[a]), normal) < 0) std::swap(b, c);
            triangles.insert(triangles.end(), {a, b, c});
        }
    }
    // One facet, its own corners (so it shades flat), wound to face `outward`.
    void facet(Vec3 a, Vec3 b, Vec3 c, Vec3 outward, Vec3 ca, Vec3 cb, Vec3 cc) {
        if (platform::dot(platform::cross(b - a, c - a), outward) < 0) std::swap(b, c), std::swap(cb, cc);
        const int base = int(positions.size());
        const Vec3 n = platform::cross(b - a, c - a).normalized();
        for (auto [p, k] : {std::pair{a, ca}, {b, cb}, {c, cc}}) {
            positions.push_back(p);
            normals.push_back(n);
            colors.push_back(k);
        }
        triangles.insert(triangles.end(), {base, base + 1, base + 2});
    }
    json toJson() const {
        // Centimetres are plenty; the normals are left to the mesh reader (the mean of each
        // position's faces, which is what a shape's own normals are), to keep the files small.
        auto round2 = [](float v) { double r = std::round(double(v) * 100) / 100; return r == 0 ? 0.0 : r; };
        auto list = [&](const std::vector<Vec3>& vs) {
            json out = json::array();
            for (const Vec3& v : vs) out.push_back({round2(v.x), round2(v.y), round2(v.z)});
            return out;
        };
        return json{{"positions", list(positions)}, {"colors", list(colors)}, {"triangles", triangles}};
    }
};

double signedArea(const std::vector<Point>& poly) {
    double a = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Point& p = poly[i];
        const Point& q = poly[(i + 1) % poly.size()];
        a += p.first * q.second - q.first * p.second;
    }
    return a / 2;
}

// The outline moved `d` inwards (outwards for d < 0), each corner where its two moved edges meet.
std::vector<Point> offsetOutline(const std::vector<Point>& poly, double d) {
    const double side = signedArea(poly) > 0 ? 1 : -1;  // the interior lies left of the edges when positive
    const size_t n = poly.size();
    auto inward = [&](size_t i) {
        const Point a = poly[i], b = poly[(i + 1) % n];
        double ex = b.first - a.first, ez = b.second - a.second, len = std::hypot(ex, ez);
        return Point{-ez / len * side, ex / len * side};
    };
    std::vector<Point> out;
    for (size_t i = 0; i < n; ++i) {
        const Point n0 = inward((i + n - 1) % n), n1 = inward(i);
        double bx = n0.first + n1.first, bz = n0.second + n1.second;
        const double dotv = bx * n1.first + bz * n1.second;  // = 1 + cos of the turn
        const double k = dotv > 0.2 ? d / dotv : d;
        out.push_back({poly[i].first + bx * k, poly[i].second + bz * k});
    }
    return out;
}

bool inside(const std::vector<Point>& poly, double x, double z) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point a = poly[i], b = poly[j];
        if ((a.second > z) != (b.second > z) && x < (b.first - a.first) * (z - a.second) / (b.second - a.second) + a.first) in = !in;
    }
    return in;
}

double segmentDistance(double px, double pz, Point a, Point b) {
    const double ex = b.first - a.first, ez = b.second - a.second, len2 = ex * ex + ez * ez;
    double t = len2 > 0 ? ((px - a.first) * ex + (pz - a.second) * ez) / len2 : 0;
    t = std::fmax(0, std::fmin(1, t));
    return std::hypot(px - a.first - t * ex, pz - a.second - t * ez);
}

double edgeDistance(const std::vector<Point>& poly, double x, double z) {
    double best = 1e30;
    for (size_t i = 0; i < poly.size(); ++i) best = std::fmin(best, segmentDistance(x, z, poly[i], poly[(i + 1) % poly.size()]));
    return best;
}

// Where play happens, in world x/z: circles, rectangles (a volume's footprint) and lanes.
struct KeepOut {
    struct Circle { double x, z, r; };
    struct Box { double x, z, halfX, halfZ; };
    struct Lane { Point a, b; };
    std::vector<Circle> circles;
    std::vector<Box> boxes;
    std::vector<Lane> lanes;
    bool known = true;  // false when the scene so far does not load: nothing is placed then

    // Whether a piece of radius r at (x, z) keeps clear of everything.
    bool clear(double x, double z, double r) const {
        if (!known) return false;
        for (const Circle& c : circles)
            if (std::hypot(x - c.x, z - c.z) < c.r + r) return false;
        for (const Box& b : boxes)
            if (std::fabs(x - b.x) < b.halfX + r && std::fabs(z - b.z) < b.halfZ + r) return false;
        for (const Lane& l : lanes)
            if (segmentDistance(x, z, l.a, l.b) < kLaneHalfWidth + r) return false;
        return true;
    }
};

// The places of play of the scene made so far, read back through the scene loader so that prefab
// instances stand where the game will see them.
// The scene made so far, or null when it does not load (the generator's own check of the whole
// scene then reports why, after the layout's keys are checked).
std::unique_ptr<platform::Scene> sceneSoFar(const Level& level, platform::Engine& engine) {
    auto* library = engine.get<platform::MeshLibrary>();
    for (const auto& [name, contents] : level.meshes) {
        platform::Result<platform::Mesh> mesh = platform::parseMesh(contents, "meshes/" + name + ".json");
        if (!mesh) return nullptr;
        library->put(name, std::move(mesh).value());
    }
    auto scene = platform::readSceneJson(engine, platform::build::sceneDoc(level.objects, level.layers, level.buildIndex), level.sourceName);
    return scene ? std::move(scene).value() : nullptr;
}

KeepOut placesOfPlay(const Level& level, const std::vector<std::vector<Point>>& outlines, const std::vector<Point>& hubs) {
    platform::EngineConfig config;
    config.assetDir = level.assetDir;
    platform::Engine engine(config);
    const auto scene = sceneSoFar(level, engine);
    KeepOut out;
    if (!scene) {
        out.known = false;
        return out;
    }
    std::vector<Point> places;
    for (const auto& o : scene->objects()) {
        if (o->tag == "Ground" || o->name == "Fence" || o->name == "Sea" || scene->layerName(o->layer) == "UI") continue;
        const Vec3 p = o->transform().position();
        bool onLand = false;
        for (const auto& outline : outlines) onLand = onLand || inside(outline, p.x, p.z) || edgeDistance(outline, p.x, p.z) < 6;
        if (!onLand) continue;  // out at sea: rocks, reefs, the boat
        out.circles.push_back({p.x, p.z, kPlaceClearance});
        places.push_back({p.x, p.z});
        for (auto* c : o->getComponents<platform::Collider>()) {
            const platform::ShapeDesc s = c->shape();
            const Vec3 centre = o->transform().position() + o->transform().rotation() * c->center;
            Vec3 scale = Vec3::one();  // the scale of the object and of every parent
            for (const platform::Transform* t = &o->transform(); t; t = t->parent()) {
                const Vec3 k = t->localScale();
                scale = {scale.x * k.x, scale.y * k.y, scale.z * k.z};
            }
            if (s.kind == platform::ShapeKind::Box) {
                // Round the volume's turned footprint up to the world-aligned box that holds it.
                const Vec3 ax = o->transform().rotation() * Vec3{s.size.x * scale.x / 2, 0, 0};
                const Vec3 az = o->transform().rotation() * Vec3{0, 0, s.size.z * scale.z / 2};
                out.boxes.push_back({centre.x, centre.z, std::fabs(ax.x) + std::fabs(az.x) + kVolumeClearance,
                                     std::fabs(ax.z) + std::fabs(az.z) + kVolumeClearance});
            } else if (s.kind == platform::ShapeKind::Sphere || s.kind == platform::ShapeKind::Capsule) {
                out.circles.push_back({centre.x, centre.z, double(s.size.x) * std::fmax(scale.x, scale.z) + kVolumeClearance});
            }
        }
    }
    for (const Point& p : places) {
        // The lane to the hub of the island the place is on (or nearest to).
        size_t best = 0;
        double bestDistance = 1e30;
        for (size_t i = 0; i < outlines.size(); ++i) {
            const double d = inside(outlines[i], p.first, p.second) ? 0 : edgeDistance(outlines[i], p.first, p.second);
            if (d < bestDistance) bestDistance = d, best = i;
        }
        out.lanes.push_back({p, hubs[best]});
    }
    return out;
}

// Docks (the port and the landing decks) with their volume's footprint.
struct Dock { double x, z, halfX, halfZ; };
std::vector<Dock> docks(const Level& level) {
    platform::EngineConfig config;
    config.assetDir = level.assetDir;
    platform::Engine engine(config);
    const auto scene = sceneSoFar(level, engine);
    std::vector<Dock> out;
    if (!scene) return out;
    std::vector<std::string> ids{"port"};
    if (level.ids.count("decks")) ids.insert(ids.end(), level.ids.at("decks").begin(), level.ids.at("decks").end());
    for (const std::string& id : ids) {
        const platform::GameObject* o = scene->findById(id);
        if (!o) continue;
        for (auto* c : o->getComponents<platform::Collider>()) {
            if (!c->isTrigger || c->shape().kind != platform::ShapeKind::Box) continue;
            const Vec3 p = o->transform().position() + c->center;
            out.push_back({p.x, p.z, c->shape().size.x / 2, c->shape().size.z / 2});
            break;
        }
    }
    return out;
}

// The beach, the grass top and the cliffs of one island, in its own frame.
MeshBuffer islandLook(const std::vector<Point>& outline, double top) {
    MeshBuffer m;
    const float y = float(top + kLift);
    const std::vector<Point> inner = offsetOutline(outline, kBeach);
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        m.face({{float(outline[i].first), y, float(outline[i].second)}, {float(outline[j].first), y, float(outline[j].second)},
                {float(inner[j].first), y, float(inner[j].second)}, {float(inner[i].first), y, float(inner[i].second)}},
               Vec3::up(), kSand);
    }
    double cx = 0, cz = 0;
    for (const Point& p : inner) cx += p.first / double(n), cz += p.second / double(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        m.face({{float(cx), y, float(cz)}, {float(inner[i].first), y, float(inner[i].second)}, {float(inner[j].first), y, float(inner[j].second)}},
               Vec3::up(), kGrass);
    }
    const std::vector<Point> outer = offsetOutline(outline, -kCliffOut);
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const Vec3 a{float(outer[i].first), 0, float(outer[i].second)}, b{float(outer[j].first), 0, float(outer[j].second)};
        const Vec3 mid{(a.x + b.x) / 2, 0, (a.z + b.z) / 2};
        double ox = mid.x - cx, oz = mid.z - cz;  // outwards, roughly
        Vec3 normal = platform::cross(b - a, Vec3::up()).normalized();
        if (normal.x * ox + normal.z * oz < 0) normal = normal * -1;
        const float low = float(kCliffBottom);
        // Two bands: wet dark rock below the waterline, lighter cliff above.
        m.face({{a.x, low, a.z}, {b.x, low, b.z}, {b.x, -0.25f, b.z}, {a.x, -0.25f, a.z}}, normal, kCliff * 0.7f);
        m.face({{a.x, -0.25f, a.z}, {b.x, -0.25f, b.z}, {b.x, y, b.z}, {a.x, y, a.z}}, normal, kCliff);
    }
    return m;
}

// A wooden pier from the shore out beside a dock's volume, in the island's frame.
void pier(MeshBuffer& m, const std::vector<Point>& outline, double top, double dockX, double dockZ, double halfX, double halfZ) {
    double cx = 0, cz = 0;
    for (const Point& p : outline) cx += p.first / double(outline.size()), cz += p.second / double(outline.size());
    double dx = dockX - cx, dz = dockZ - cz;
    const double len = std::hypot(dx, dz);
    if (len < 1e-6) return;
    dx /= len, dz /= len;
    const double sx = dz, sz = -dx;  // sideways
    const double along = std::fabs(dx) * halfX + std::fabs(dz) * halfZ, across = std::fabs(sx) * halfX + std::fabs(sz) * halfZ;
    const double px = dockX + sx * (across + 1.0), pz = dockZ + sz * (across + 1.0);  // the pier's line, beside the volume
    double start = 0;  // from the shore (a step inland) ...
    while (start > -30 && !inside(outline, px + dx * start, pz + dz * start)) start -= 0.25;
    start -= 0.8;
    const double end = along + 0.5;  // ... to the volume's far side
    const float yaw = float(std::atan2(dx, dz) * 180 / 3.14159265358979);
    const platform::Mesh box = platform::makeBox(Vec3::one());
    const platform::Mesh post = platform::makeCylinder(0.13f, 1, 5);
    const float deckY = float(top - 0.1), length = float(end - start);
    const Vec3 middle{float(px + dx * (start + end) / 2), deckY, float(pz + dz * (start + end) / 2)};
    m.add(box, middle, yaw, {1.9f, 0.16f, length}, kWood);
    for (double side : {-0.9, 0.9})  // the stringers under the deck's edges
        m.add(box, middle + Vec3{float(sx * side), -0.14f, float(sz * side)}, yaw, {0.14f, 0.16f, length}, kWood * 0.8f);
    for (double t = start; t <= end; t += 2.4) {
        const Vec3 at{float(px + dx * t), deckY, float(pz + dz * t)};
        if (inside(outline, at.x, at.z)) continue;
        for (double side : {-0.85, 0.85}) {
            const Vec3 foot{float(at.x + sx * side), float((deckY - 2.2) / 2), float(at.z + sz * side)};
            m.add(post, foot, 0, {1, float(deckY + 2.2) / 2, 1}, kWood * 0.75f);
        }
    }
}

// Rock colour at height y: wet and dark near the waterline, drier above, each facet a shade apart.
Vec3 rockShade(Vec3 colour, float y, float facetShade) {
    const float dry = std::clamp((y - 0.15f) / 0.5f, 0.0f, 1.0f);
    return colour * ((0.55f + 0.45f * dry) * facetShade);
}

void rockFacet(MeshBuffer& m, Random& random, Vec3 a, Vec3 b, Vec3 c, Vec3 outward, Vec3 colour) {
    const float shade = float(random.in(0.86, 1.08));
    m.facet(a, b, c, outward, rockShade(colour, a.y, shade), rockShade(colour, b.y, shade), rockShade(colour, c.y, shade));
}

// A flat ring of foam on the sea round a circle of `inner` radius, ragged outside and fading into
// the water there.
void foam(MeshBuffer& m, Random& random, double cx, double cz, double inner, double width, int segments) {
    const float y = 0.05f;
    std::vector<Vec3> in, out;
    for (int i = 0; i < segments; ++i) {
        const double t = kTwoPi * i / segments, w = width * random.in(0.25, 1.1);
        in.push_back({float(cx + std::sin(t) * inner), y, float(cz + std::cos(t) * inner)});
        out.push_back({float(cx + std::sin(t) * (inner + w)), y, float(cz + std::cos(t) * (inner + w))});
    }
    for (int i = 0; i < segments; ++i) {
        const int j = (i + 1) % segments;
        m.facet(in[i], out[i], out[j], Vec3::up(), kFoam, kFoamEdge, kFoamEdge);
        m.facet(in[i], out[j], in[j], Vec3::up(), kFoam, kFoamEdge, kFoam);
    }
}

// A lumpy boulder: a coarse ball whose corners stand out by up to `lumps` of its radii.
void boulder(MeshBuffer& m, Random& random, Vec3 centre, Vec3 radii, double lumps, Vec3 colour) {
    constexpr int kSegments = 6, kBands = 4;
    std::vector<Vec3> corners;  // the two poles, then each inner band's ring
    auto at = [&](double polar, double around) {
        const double k = 1 + lumps * random.next();
        return centre + Vec3{float(std::sin(polar) * std::sin(around) * radii.x * k), float(std::cos(polar) * radii.y * k),
                             float(std::sin(polar) * std::cos(around) * radii.z * k)};
    };
    corners.push_back(at(0, 0));
    corners.push_back(at(M_PI, 0));
    const double twist = random.in(0, kTwoPi);
    for (int band = 1; band < kBands; ++band)
        for (int s = 0; s < kSegments; ++s) corners.push_back(at(M_PI * band / kBands, twist + kTwoPi * (s + 0.5 * (band % 2)) / kSegments));
    auto ring = [&](int band, int s) { return corners[size_t(2 + (band - 1) * kSegments + (s % kSegments))]; };
    auto tri = [&](Vec3 a, Vec3 b, Vec3 c) { rockFacet(m, random, a, b, c, (a + b + c) * (1.0f / 3) - centre, colour); };
    for (int s = 0; s < kSegments; ++s) {
        tri(corners[0], ring(1, s), ring(1, s + 1));
        tri(corners[1], ring(kBands - 1, s), ring(kBands - 1, s + 1));
        for (int band = 1; band + 1 < kBands; ++band) {
            // Bands alternate half a step round, so the faces between two of them zigzag.
            const Vec3 b0 = ring(band, s), b1 = ring(band, s + 1), u0 = ring(band + 1, s), u1 = ring(band + 1, s + 1);
            if (band % 2 == 0) tri(b0, b1, u0), tri(u0, b1, u1);
            else tri(u0, u1, b0), tri(b0, u1, b1);
        }
    }
}

// The main block of a rock: rings of corners round an upright axis, every one up to the shoulder
// at least `radius` from the axis (each facet's chord included), then a cap above `top`. So the
// plain shape it stands on (radius round the axis, up to top) never shows through it.
void outcrop(MeshBuffer& m, Random& random, double cx, double cz, double radius, double top, Vec3 colour) {
    constexpr int kSegments = 8;
    const double step = kTwoPi / kSegments, wobble = 0.15;
    const double reach = radius / std::cos(step * (1 + 2 * wobble) / 2) * 1.03;  // the widest facet's chord clears radius
    const double twist = random.in(0, kTwoPi);
    std::vector<double> angles;
    for (int s = 0; s < kSegments; ++s) angles.push_back(twist + step * (s + random.in(-wobble, wobble)));
    struct Band { double y, low, high; };
    const Band bands[] = {{-0.7, 1.2, 1.45}, {top * 0.4, 1.05, 1.4}, {top * 0.8, 1.0, 1.3}, {top + 0.05, 1.0, 1.15}};
    std::vector<std::vector<Vec3>> rings;
    for (const Band& b : bands) {
        std::vector<Vec3> ring;
        for (double a : angles) {
            const double r = reach * random.in(b.low, b.high);
            const double y = b.y + (&b == &bands[3] ? random.in(0, 0.25) * radius : 0);  // the shoulder only rises
            ring.push_back({float(cx + std::sin(a) * r), float(y), float(cz + std::cos(a) * r)});
        }
        rings.push_back(ring);
    }
    {  // the cap: a smaller ring and a peak, off the axis a little
        const double lift = random.in(0.15, 0.3) * radius, peakX = random.in(-0.3, 0.3) * radius, peakZ = random.in(-0.3, 0.3) * radius;
        std::vector<Vec3> ring;
        for (size_t s = 0; s < angles.size(); ++s) {
            const Vec3& below = rings.back()[s];
            const double k = random.in(0.35, 0.65);
            ring.push_back({float(cx + peakX * 0.5 + (below.x - cx) * k), below.y + float(lift * random.in(0.7, 1.0)), float(cz + peakZ * 0.5 + (below.z - cz) * k)});
        }
        rings.push_back(ring);
    }
    const Vec3 axis{float(cx), 0, float(cz)};
    for (size_t band = 0; band + 1 < rings.size(); ++band)
        for (size_t s = 0; s < angles.size(); ++s) {
            const size_t t = (s + 1) % angles.size();
            const Vec3 a = rings[band][s], b = rings[band][t], c = rings[band + 1][t], d = rings[band + 1][s];
            const Vec3 mid = (a + b + c + d) * 0.25f, out{mid.x - axis.x, 0, mid.z - axis.z};  // away from the axis
            rockFacet(m, random, a, b, c, out, colour);
            rockFacet(m, random, a, c, d, out, colour);
        }
    const std::vector<Vec3>& cap = rings.back();
    Vec3 peak{0, 0, 0};
    for (const Vec3& v : cap) peak = peak + v * (1.0f / float(cap.size()));
    peak.y = 0;
    for (const Vec3& v : cap) peak.y = std::max(peak.y, v.y);
    peak = peak + Vec3{0, float(0.08 * radius), 0};
    for (size_t s = 0; s < cap.size(); ++s) rockFacet(m, random, cap[s], cap[(s + 1) % cap.size()], peak, Vec3::up(), colour);
    foam(m, random, cx, cz, reach * 1.25, 0.35 * radius + 0.4, 12);
}

// The boulders of one rock or reef, in a frame at its own x/z, at sea level, turned with it.
MeshBuffer seaRocks(const SeaObstacle& o, int seed) {
    MeshBuffer m;
    Random random(seed);
    const Vec3 colour = (o.round ? kSeaRock : kReefRock) * float(random.in(0.92, 1.06));
    // A reef is a row of short outcrops, each round one square-ish piece of its box.
    const int pieces = o.round ? 1 : std::max(1, int(std::ceil(o.halfZ / o.halfX)));
    const double pieceHalf = o.round ? 0 : o.halfZ / pieces;
    const double radius = o.round ? o.halfX : std::hypot(o.halfX, pieceHalf);
    for (int p = 0; p < pieces; ++p) {
        const double z = o.round ? 0 : -o.halfZ + pieceHalf * (2 * p + 1);
        outcrop(m, random, 0, z, radius, o.top, colour);
        // Smaller boulders leaning on its foot, and one on its top, break the outline.
        const int around = o.round ? 3 : (p % 3 == 0 ? 1 : 0);
        for (int k = 0; k < around; ++k) {
            const double a = random.in(0, kTwoPi), d = radius * random.in(1.15, 1.45), s = radius * random.in(0.38, 0.58);
            const Vec3 centre{float(std::sin(a) * d), float(s * random.in(-0.1, 0.3)), float(z + std::cos(a) * d)};
            boulder(m, random, centre, Vec3{float(s), float(s * random.in(0.6, 0.85)), float(s * random.in(0.8, 1.1))}, 0.25, colour * float(random.in(0.9, 1.06)));
            foam(m, random, centre.x, centre.z, s * 0.95, 0.35, 8);
        }
        if (o.round) {
            const double a = random.in(0, kTwoPi), d = radius * random.in(0.3, 0.55), s = radius * random.in(0.45, 0.6);
            const Vec3 centre{float(std::sin(a) * d), float(o.top + 0.25 * radius + 0.3 * s), float(z + std::cos(a) * d)};
            boulder(m, random, centre, Vec3{float(s), float(s * random.in(0.65, 0.85)), float(s * random.in(0.8, 1.1))}, 0.25, colour * float(random.in(1.0, 1.1)));
        }
    }
    return m;
}

}  // namespace

void scenery(Level& level, const Section& layout) {
    std::vector<const Island*> islands{&level.home};
    for (const Island& e : level.enemies) islands.push_back(&e);
    std::vector<Section> settings{layout.child("home")};
    const auto enemy = layout.list("enemy");
    settings.insert(settings.end(), enemy.begin(), enemy.end());
    if (enemy.size() > level.enemies.size()) enemy.back().fail("seed", "more entries than enemy islands");

    // World outlines and hubs: each island's origin (the hero's start at home; the town halls stand
    // a few units off theirs, and their garrison round them keeps its own circles).
    std::vector<std::vector<Point>> outlines;
    std::vector<Point> hubs;
    for (const Island* island : islands) {
        std::vector<Point> w;
        for (auto [x, z] : island->outline) w.push_back({x + island->x, z + island->z});
        outlines.push_back(w);
        hubs.push_back({island->x, island->z});
    }
    const int seaSeed = layout.child("sea").integer("seed", 1);
    const KeepOut keep = placesOfPlay(level, outlines, hubs);
    const std::vector<Dock> allDocks = docks(level);

    const platform::Mesh trunk = platform::makeCylinder(0.16f, 1, 4), crown = platform::makeCone(0.9f, 1.7f, 7),
                         bush = platform::makeSphere(0.55f, 6), stone = platform::makeSphere(0.5f, 5),
                         blade = platform::makeCone(0.09f, 0.5f, 3);
    for (size_t i = 0; i < islands.size(); ++i) {
        const Island& island = *islands[i];
        const Section& s = i < settings.size() ? settings[i] : settings[0];
        const int seed = i < settings.size() ? s.integer("seed", int(i) + 1) : int(i) + 1;
        const double density = i < settings.size() ? s.number("density", 1) : 1;
        if (density < 0 || density > 4) s.fail("density", "must be from 0 to 4");

        const std::string look = level.addMesh(island.id + "_look", islandLook(island.outline, island.top).toJson());
        level.add(object(island.id + "Look", {component("MeshRenderer", {{"mesh", look}})})
                      .name("IslandLook").tag("Ground")
                      .at({float(island.x), 0, float(island.z)}));

        MeshBuffer m;
        for (const Dock& d : allDocks) {
            const std::vector<Point>& w = outlines[i];
            if (!inside(w, d.x, d.z) && edgeDistance(w, d.x, d.z) > std::fmax(d.halfX, d.halfZ) + 2) continue;
            pier(m, island.outline, island.top, d.x - island.x, d.z - island.z, d.halfX, d.halfZ);
        }

        // Plants and stones near the rim, where nobody needs to walk.
        Random random(seed);
        double perimeter = 0;
        for (size_t k = 0; k < island.outline.size(); ++k)
            perimeter += std::hypot(island.outline[(k + 1) % island.outline.size()].first - island.outline[k].first,
                                    island.outline[(k + 1) % island.outline.size()].second - island.outline[k].second);
        double x0 = 1e30, x1 = -1e30, z0 = 1e30, z1 = -1e30;
        for (auto [x, z] : island.outline) x0 = std::fmin(x0, x), x1 = std::fmax(x1, x), z0 = std::fmin(z0, z), z1 = std::fmax(z1, z);
        struct Kind { int per100; double radius, rimMin, rimMax; };
        const Kind kinds[] = {{14, 1.0, 1.0, 4.0}, {12, 0.7, 0.6, 3.5}, {8, 0.6, 0.3, 2.5}, {24, 0.3, 1.8, 6.0}};
        std::vector<std::pair<Point, double>> placed;
        const float y = float(island.top);
        for (int kind = 0; kind < 4; ++kind) {
            const int want = int(std::lround(density * perimeter * kinds[kind].per100 / 100));
            int made = 0;
            for (int attempt = 0; attempt < want * 40 && made < want; ++attempt) {
                const double x = random.in(x0, x1), z = random.in(z0, z1), yaw = random.in(0, 360), size = random.in(0.75, 1.3);
                const double r = kinds[kind].radius * size;
                if (!inside(island.outline, x, z)) continue;
                const double rim = edgeDistance(island.outline, x, z);
                if (rim < kinds[kind].rimMin || rim > kinds[kind].rimMax) continue;
                if (!keep.clear(x + island.x, z + island.z, r)) continue;
                bool apart = true;
                for (const auto& [p, pr] : placed) apart = apart && std::hypot(p.first - x, p.second - z) > (pr + r) * 0.9;
                if (!apart) continue;
                placed.push_back({{x, z}, r});
                ++made;
                const float fs = float(size), fy = float(yaw);
                const Vec3 at{float(x), y, float(z)};
                switch (kind) {
                case 0:  // a tree: a trunk under two stacked cones
                    m.add(trunk, at + Vec3{0, 0.5f * fs, 0}, fy, {fs, 0.5f * fs, fs}, kTrunk);
                    m.add(crown, at + Vec3{0, 1.6f * fs, 0}, fy, Vec3::one() * fs, kLeaves);
                    m.add(crown, at + Vec3{0, 2.4f * fs, 0}, fy + 25, Vec3::one() * (0.7f * fs), kLeaves * 1.12f);
                    break;
                case 1:  // a bush: a squashed ball
                    m.add(bush, at + Vec3{0, 0.3f * fs, 0}, fy, {fs, 0.75f * fs, fs}, random.next() < 0.5 ? kBush : kBush * 1.12f);
                    break;
                case 2:  // a stone, half sunk
                    m.add(stone, at + Vec3{0, 0.12f * fs, 0}, fy, {1.1f * fs, 0.6f * fs, 0.8f * fs}, kStone);
                    break;
                default:  // a grass tuft
                    m.add(blade, at + Vec3{0, 0.25f * fs, 0}, fy, Vec3::one() * fs, kTuft);
                }
            }
        }
        if (m.triangles.empty()) continue;
        const std::string mesh = level.addMesh(island.id + "_scenery", m.toJson());
        level.add(object(island.id + "Scenery", {component("MeshRenderer", {{"mesh", mesh}})})
                      .name("Scenery")
                      .at({float(island.x), 0, float(island.z)}));
    }
    // Looks under each rock and reef: a unit scale again under the object's own, at sea level.
    for (size_t i = 0; i < level.seaObstacles.size(); ++i) {
        const SeaObstacle& o = level.seaObstacles[i];
        const std::string mesh = level.addMesh(o.id + "_look", seaRocks(o, seaSeed * 7919 + int(i)).toJson());
        level.add(object(o.id + "Look", {component("MeshRenderer", {{"mesh", mesh}})})
                      .name("RockLook").parent(o.id)
                      .at({0, float(-o.y / o.scaleY), 0})
                      .scale({float(1 / o.scaleX), float(1 / o.scaleY), float(1 / o.scaleZ)}));
    }
}

}  // namespace levelgen
