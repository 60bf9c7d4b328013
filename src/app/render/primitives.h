// Low-poly primitive meshes for drawing, in the sizes a scene author expects: cube 1 x 1 x 1,
// sphere of diameter 1, cylinder and capsule of diameter 1 and height 2, cone of base diameter 1
// and height 1 (base at y = 0), plane 10 x 10 at y = 0; all centred on the origin otherwise.
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"

namespace app {

struct DrawMesh {
    std::vector<platform::Vec3> positions;
    std::vector<platform::Vec3> normals;  // one per position
    std::vector<unsigned> indices;        // three per triangle, counter-clockwise seen from outside
};

// The primitive of that name ("cube", "sphere", "cylinder", "capsule", "cone", "plane"), or an
// empty mesh when the name is none of them.
DrawMesh primitiveMesh(const std::string& name);
// The same triangles with one normal per face, for the faceted look.
DrawMesh faceted(const DrawMesh& mesh);

}  // namespace app
