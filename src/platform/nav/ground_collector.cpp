#include "platform/nav/ground_collector.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/type_builder.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/collider.h"

namespace platform::nav {

namespace {

// The nearest enabled surface on an object or above it. Every object of the scene asks: the
// answers are kept per transform, so a deep hierarchy is walked once, not once per object.
class SurfaceLookup {
public:
    const NavMeshSurface* above(const GameObject& o) {
        walk_.clear();
        const NavMeshSurface* found = nullptr;
        for (const Transform* t = &o.transform(); t; t = t->parent()) {
            auto known = seen_.find(t);
            if (known != seen_.end()) {
                found = known->second;
                break;
            }
            const auto* s = t->gameObject().getComponent<NavMeshSurface>();
            if (s && s->enabled()) {
                found = s;
                seen_[t] = s;
                break;
            }
            walk_.push_back(t);
        }
        for (const Transform* t : walk_) seen_[t] = found;
        return found;
    }

private:
    std::unordered_map<const Transform*, const NavMeshSurface*> seen_;  // looked up only, never walked
    std::vector<const Transform*> walk_;
};

std::string label(const GameObject& o) { return o.id.empty() ? o.name : o.id; }

void addOriented(TriangleSoup& soup, int a, int b, int c, Vec3 outward) {
    const float* v = soup.vertices.data();
    Vec3 p0{v[3 * a], v[3 * a + 1], v[3 * a + 2]};
    Vec3 p1{v[3 * b], v[3 * b + 1], v[3 * b + 2]};
    Vec3 p2{v[3 * c], v[3 * c + 1], v[3 * c + 2]};
    if (dot(cross(p1 - p0, p2 - p0), outward) < 0) std::swap(b, c);
    soup.addTriangle(a, b, c, false);
}

void addBox(TriangleSoup& soup, const Transform& t, const BoxCollider& box) {
    int corner[8];
    for (int i = 0; i < 8; ++i) {
        Vec3 local = box.center + Vec3{(i & 1 ? 0.5f : -0.5f) * box.size.x, (i & 2 ? 0.5f : -0.5f) * box.size.y,
                                       (i & 4 ? 0.5f : -0.5f) * box.size.z};
        Vec3 w = t.transformPoint(local);
        corner[i] = soup.addVertex(w.x, w.y, w.z);
    }
    // Faces by corner bits (x = 1, y = 2, z = 4); each is wound to face outwards.
    struct Face { int a, b, c, d; Vec3 normal; };
    static const Face faces[6] = {
        {0, 2, 6, 4, {-1, 0, 0}}, {1, 3, 7, 5, {1, 0, 0}}, {0, 1, 5, 4, {0, -1, 0}},
        {2, 3, 7, 6, {0, 1, 0}},  {0, 1, 3, 2, {0, 0, -1}}, {4, 5, 7, 6, {0, 0, 1}}};
    const Vec3 s = t.localScale();
    const Quat r = t.rotation();
    for (const Face& f : faces) {
        // The rotated local normal, so that a flat box (zero height) still has an upper side.
        Vec3 n = r * Vec3{f.normal.x * (s.x < 0 ? -1.f : 1.f), f.normal.y * (s.y < 0 ? -1.f : 1.f),
                          f.normal.z * (s.z < 0 ? -1.f : 1.f)};
        addOriented(soup, corner[f.a], corner[f.b], corner[f.c], n);
        addOriented(soup, corner[f.a], corner[f.c], corner[f.d], n);
    }
}

void addMesh(TriangleSoup& soup, const Transform& t, const MeshCollider& collider, Log& log) {
    // The same triangles the physics world builds: a named mesh of the library or the collider's own.
    const ShapeDesc shape = collider.shape();
    if (!shape.vertices || !shape.triangles) return;  // a bad name, already logged by the library
    const std::vector<Vec3>& vertices = *shape.vertices;
    const std::vector<int>& triangles = *shape.triangles;
    const int n = static_cast<int>(vertices.size());
    if (triangles.size() % 3 != 0 ||
        std::any_of(triangles.begin(), triangles.end(), [n](int i) { return i < 0 || i >= n; })) {
        log.error("navigation mesh: MeshCollider on '" + label(t.gameObject()) +
                  "' has triangle indices that do not fit its vertices; it is left out of the mesh");
        return;
    }
    const int base = static_cast<int>(soup.vertices.size() / 3);
    for (const Vec3& v : vertices) {
        Vec3 w = t.transformPoint(v);
        soup.addVertex(w.x, w.y, w.z);
    }
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        soup.addTriangle(base + triangles[i], base + triangles[i + 1], base + triangles[i + 2], true);
}

}  // namespace

bool collectGround(const Scene& scene, TriangleSoup& soup, BuildSettings& settings, Log& log) {
    const NavMeshSurface* first = nullptr;
    SurfaceLookup surfaces;
    for (const auto& obj : scene.objects()) {
        if (!obj->activeInHierarchy()) continue;
        const NavMeshSurface* surface = surfaces.above(*obj);
        if (!surface) continue;
        if (!first) first = surface;
        // Type names, not casts: the collider classes belong to the physics layer.
        for (const auto& c : obj->components()) {
            if (!c->enabled()) continue;
            const TypeInfo& type = c->type();
            if (type.isA("BoxCollider")) {
                const auto& box = static_cast<const BoxCollider&>(*c);
                if (!box.isTrigger) addBox(soup, obj->transform(), box);
            } else if (type.isA("MeshCollider")) {
                const auto& mesh = static_cast<const MeshCollider&>(*c);
                if (!mesh.isTrigger) addMesh(soup, obj->transform(), mesh, log);
            }
        }
    }
    if (!first) return false;
    // Values set by code bypass the file's bounds: clamp them the same way (NaN becomes the low end).
    auto bounded = [](float v, float lo, float hi) { return v >= lo ? std::min(v, hi) : lo; };
    settings.cellSize = bounded(first->cellSize, 0.05f, 2.0f);
    settings.cellHeight = settings.cellSize * 2.0f / 3.0f;
    settings.agentRadius = bounded(first->agentRadius, 0.0f, kMaxAgentSize);
    settings.agentHeight = bounded(first->agentHeight, settings.cellHeight, kMaxAgentSize);
    settings.maxSlope = bounded(first->maxSlope, 0.0f, 89.0f);
    settings.stepHeight = bounded(first->stepHeight, 0.0f, kMaxAgentSize);
    return true;
}

}  // namespace platform::nav
