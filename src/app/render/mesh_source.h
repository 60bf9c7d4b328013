// Named meshes for drawing: the primitives, and (once the scene's own meshes exist) those.
#pragma once

#include <string>

#include "app/render/primitives.h"
#include "platform/core/engine.h"

namespace app {

// The mesh of that name, or an empty one when there is none.
DrawMesh namedMesh(platform::Engine& engine, const std::string& name);

}  // namespace app
