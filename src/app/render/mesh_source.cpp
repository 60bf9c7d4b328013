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

DrawMesh coarseRoundMesh(const std::string& name, int segments) {
    if (name == "sphere") return drawMesh(platform::makeSphere(0.5f, segments));
    if (name == "capsule") return drawMesh(platform::makeCapsule(0.5f, 2.0f, segments));
    if (name == "cylinder") return drawMesh(platform::makeCylinder(0.5f, 2.0f, segments));
    if (name == "cone") return drawMesh(platform::makeCone(0.5f, 1.0f, segments));
    return {};
}

}  // namespace app
