#include "app/render/draw_mesh.h"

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

}  // namespace app
