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
// Whether faces turned away from the eye may go undrawn: the triangles close round a solid, wound
// outwards alike (every edge between points at the same place met once each way), except perhaps
// for an open base at the mesh's lowest height, which stands on the ground or in the sea.
bool backFacesHidden(const DrawMesh& mesh);

}  // namespace app
