#include "app/render/mesh_source.h"

#include "platform/render/mesh_library.h"

namespace app {

DrawMesh namedMesh(platform::Engine& engine, const std::string& name) {
    auto* library = engine.get<platform::MeshLibrary>();
    if (!library) return {};
    // get(), not find(): drawing must not write the game's log (a window run would differ
    // from its headless replay). A bad name already failed the scene load.
    const auto mesh = library->get(name);
    return mesh ? drawMesh(**mesh) : DrawMesh{};
}

}  // namespace app
