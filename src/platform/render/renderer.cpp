/*
 * Registers the fields of renderers and cameras for reflection, converts materials between JSON
 * and values, and finds the main camera. Bad material JSON is reported by throwing FieldError,
 * whereas a camera that can't be found is a plain null.
 */
#include "platform/core/type_builder.h"
#include "platform/render/render_json.h"
#include "platform/render/renderer.h"

#include "platform/core/engine.h"

namespace platform {

PLATFORM_REFLECT(Renderer) {
    t.field("mesh", &Renderer::mesh);
    t.field("materials", &Renderer::materials);
    t.field("faceEye", &Renderer::faceEye).look();
}
PLATFORM_REFLECT(MeshRenderer) { t.inherit<Renderer>(); }
PLATFORM_REFLECT(SkinnedMeshRenderer) { t.inherit<Renderer>(); }
PLATFORM_REFLECT(Camera) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClipPlane", &Camera::nearClipPlane);
    t.field("farClipPlane", &Camera::farClipPlane);
}

void FieldCodec<Material>::read(Material& v, const json& j, const Scene& s) {
    if (j.is_string()) {
        v = Material{j.get<std::string>(), Color::white()};
        return;
    }
    if (!j.is_object()) throw FieldError("expected a material name or {\"name\", \"color\"}, found " + jsonKind(j));
    // Filled apart from `v`, so keys left out keep their defaults (white, no name) and a throw
    // partway leaves `v` as it was.
    Material m;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "name") FieldCodec<std::string>::read(m.name, it.value(), s);
        else if (it.key() == "color") {
            try {
                FieldCodec<Color>::read(m.color, it.value(), s);
            } catch (const FieldError& e) {
                // Rethrown with the key in front, so that the message tells which part of the
                // material is wrong.
                throw FieldError(std::string("color: ") + e.what());
            }
        } else throw FieldError("unknown material key '" + it.key() + "'");
    }
    v = std::move(m);
}

json FieldCodec<Material>::write(const Material& v, const Scene& s) {
    json out = json::object();
    out["name"] = v.name;
    out["color"] = FieldCodec<Color>::write(v.color, s);
    return out;
}

Material& Renderer::material() {
    // The reference points into `materials`, so it holds only until the list reallocates or loses
    // its first element.
    if (materials.empty()) materials.emplace_back();
    return materials.front();
}

Camera* Camera::main() {
    Engine& e = Engine::current();
    for (Scene* s : {&e.persistentScene(), &e.scene()})
        for (auto& o : s->objects()) {
            if (!o->compareTag("MainCamera") || !o->activeInHierarchy()) continue;
            // A disabled camera does not end the search: the object's other components and then
            // later objects are still tried.
            for (auto& c : o->components())
                if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->enabled()) return cam;
        }
    return nullptr;
}

}  // namespace platform
