// Named meshes for drawing, from the engine's mesh library.
#pragma once

#include <string>

#include "app/render/draw_mesh.h"
#include "platform/core/engine.h"

namespace app {

// The mesh of that name, or an empty one when there is none.
DrawMesh namedMesh(platform::Engine& engine, const std::string& name);

// A built-in round solid ("sphere", "capsule", "cylinder", "cone") of the same size as the
// library's, with `segments` round instead of its 24: for when it is small on screen. Empty for
// any other name.
DrawMesh coarseRoundMesh(const std::string& name, int segments);

}  // namespace app
