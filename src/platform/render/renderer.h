// Renderers and materials: what the client draws. Materials are values; each renderer holds its own
// list, so changing one renderer's material never changes another's.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/render/mesh_library.h"

namespace platform {

struct Material {
    std::string name;
    Color color = Color::white();  // r, g, b, a in [0, 1]; the client blends by a
    // In scene files its name or an object (platform/render/render_json.h).
    bool operator==(const Material&) const = default;
};

class Renderer : public Component {
    PLATFORM_COMPONENT(Renderer)
public:
    MeshName mesh = "cube";           // a name of the MeshLibrary (built-in primitive or assets/meshes file)
    std::vector<Material> materials;  // the first is the main material
    // A look only (left out of dumps): drawn turned so that its local y axis points back along the
    // main camera's view, as the backing of a widget hanging in the world (the spawner's timer disc).
    bool faceEye = false;

    // The main material; an empty list gets one (white, no name) so that there is one to change.
    Material& material();
};

class MeshRenderer : public Renderer {
    PLATFORM_COMPONENT(MeshRenderer)
};

class SkinnedMeshRenderer : public Renderer {
    PLATFORM_COMPONENT(SkinnedMeshRenderer)
};

class Camera : public Component {
    PLATFORM_COMPONENT(Camera)
public:
    float fieldOfView = 40.0f;     // vertical, degrees, (0, 180)
    float nearClipPlane = 0.3f;    // units
    float farClipPlane = 1000.0f;  // units
    // The first camera, in object order (kept objects first), that is active and enabled and whose
    // object is tagged "MainCamera"; absent when there is none. Looks it up on every call.
    static Camera* main();
};

}  // namespace platform
