// The JSON forms of the render values: materials and mesh names in component fields, and the
// contents of mesh files. For the .cpp files that read or reflect them.
#pragma once

#include <string>

#include "platform/core/status.h"
#include "platform/core/type_builder.h"
#include "platform/render/mesh_library.h"
#include "platform/render/renderer.h"

namespace platform {

// In scene files a material is its name (a white material of that name) or
// {"name": "Level_2", "color": [r, g, b, a]}; dumps always write the object form.
template <> struct FieldCodec<Material> {
    static void read(Material& v, const json& j, const Scene& s);
    static json write(const Material& v, const Scene& s);
};

template <> struct FieldCodec<MeshName> {
    static void read(MeshName& v, const json& j, const Scene& s);
    static json write(const MeshName& v, const Scene&) { return v.name; }
};

// Reads a mesh file's contents (see the end of mesh_library.h); `source` names the file in
// messages ("<source>: <field>: <what>").
Result<Mesh> parseMesh(const json& doc, const std::string& source);

}  // namespace platform
