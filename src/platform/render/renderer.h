// Renderers and materials: what the client draws. Materials are values; each renderer holds its own.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace platform {

struct Material {
    std::string name;
    Color color = Color::white();
    bool operator==(const Material&) const = default;
};

class Renderer : public Component {
    PLATFORM_COMPONENT(Renderer)
public:
    std::string mesh = "cube";        // primitive or mesh asset name
    std::vector<Material> materials;  // the first is the main material

    // The main material; created when the list is empty.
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
    float fieldOfView = 40.0f;  // vertical, degrees
    // The first active camera tagged "MainCamera", or absent.
    static Camera* main();
};

}  // namespace platform
