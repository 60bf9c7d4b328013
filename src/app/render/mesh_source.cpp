#include "app/render/mesh_source.h"

namespace app {

DrawMesh namedMesh(platform::Engine& /*engine*/, const std::string& name) { return primitiveMesh(name); }

}  // namespace app
