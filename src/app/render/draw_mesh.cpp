#include "app/render/draw_mesh.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <map>
#include <ranges>

#include "platform/render/mesh_library.h"

namespace app {

using platform::Vec3;

DrawMesh drawMesh(const platform::Mesh& mesh) {
    DrawMesh out;
    out.positions = mesh.positions;
    out.normals = mesh.normals;
    out.normals.resize(out.positions.size(), Vec3::up());
    if (mesh.colors.size() == mesh.positions.size()) out.colors = mesh.colors;
    const int n = int(mesh.positions.size());
    for (int i : mesh.triangles) {
        if (i < 0 || i >= n) return {};  // a broken mesh draws as nothing rather than out of bounds
        out.indices.push_back(unsigned(i));
    }
    return out;
}

DrawMesh faceted(const DrawMesh& mesh) {
    DrawMesh out;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Vec3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
             c = mesh.positions[mesh.indices[i + 2]];
        Vec3 n = platform::cross(b - a, c - a).normalized();
        if (n.lengthSquared() == 0) continue;
        for (Vec3 p : {a, b, c}) {
            out.indices.push_back(unsigned(out.positions.size()));
            out.positions.push_back(p);
            out.normals.push_back(n);
        }
    }
    return out;
}

bool backFacesHidden(const DrawMesh& mesh) {
    if (mesh.indices.empty() || mesh.indices.size() % 3 != 0) return false;
    for (unsigned i : mesh.indices)
        if (i >= mesh.positions.size()) return false;
    // Faceted meshes repeat their corners per face, and round ones their seams: points are the
    // same when they round to the same tenth of a millimetre.
    std::map<std::array<long, 3>, unsigned> ids;
    std::vector<unsigned> point(mesh.positions.size());
    std::vector<float> height;  // by point
    float lowest = mesh.positions[mesh.indices[0]].y;
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vec3 p = mesh.positions[i];
        const std::array<long, 3> key{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
        const auto [it, added] = ids.try_emplace(key, unsigned(ids.size()));
        if (added) height.push_back(p.y);
        point[i] = it->second;
    }
    for (unsigned i : mesh.indices) lowest = std::min(lowest, mesh.positions[i].y);
    // Volume seen from a point on the base: the faces an open base lacks would add nothing to it.
    const Vec3 o{0, lowest, 0};
    double volume = 0;
    std::map<std::pair<unsigned, unsigned>, int> edges;  // directed
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const unsigned i = mesh.indices[t], j = mesh.indices[t + 1], k = mesh.indices[t + 2];
        const unsigned a = point[i], b = point[j], c = point[k];
        if (a == b || b == c || c == a) continue;  // no area: draws nothing either way
        for (auto e : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
            if (++edges[e] > 1) return false;  // two faces on one side of an edge: not one surface
        volume += double(platform::dot(mesh.positions[i] - o, platform::cross(mesh.positions[j] - o, mesh.positions[k] - o)));
    }
    // An edge with a face on one side only is a hole, allowed only round the base, on what it stands on.
    constexpr float kBase = 1e-3f;
    for (const auto& e : edges | std::views::keys)
        if (!edges.count({e.second, e.first}) && std::max(height[e.first], height[e.second]) > lowest + kBase) return false;
    return volume > 0;  // wound outwards, not inside out
}

}  // namespace app
