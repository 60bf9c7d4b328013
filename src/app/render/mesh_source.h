// Named meshes for drawing, from the engine's mesh library.
#pragma once

#include <string>

#include "app/render/draw_mesh.h"
#include "platform/core/engine.h"

namespace app {

// The mesh of that name, or an empty one when there is none.
DrawMesh namedMesh(platform::Engine& engine, const std::string& name);

}  // namespace app
