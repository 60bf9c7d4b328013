// Meshes as the GL renderer takes them, and the faceted (one normal per face) low-poly look.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace platform {
struct Mesh;
}

namespace app {

struct DrawMesh {
    std::vector<platform::Vec3> positions;
    std::vector<platform::Vec3> normals;  // one per position
    std::vector<unsigned> indices;        // three per triangle, counter-clockwise seen from outside
    std::vector<platform::Vec3> colors;   // none, or one per position
};

// The mesh library's mesh as it is.
DrawMesh drawMesh(const platform::Mesh& mesh);
// The same triangles with one normal per face; degenerate triangles are dropped.
DrawMesh faceted(const DrawMesh& mesh);

}  // namespace app
