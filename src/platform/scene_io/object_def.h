// Object definitions: the objects of a scene file checked and flattened (prefab instances expanded,
// overrides applied), ready for the loader to create. Internal to scene_io.
#pragma once

#include <exception>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/status.h"
#include "platform/core/type_builder.h"

namespace platform {

// A scene or prefab that cannot be used, thrown from deep inside the reading (a field, a nested
// prefab) and turned back into its Status at the loader's edge (readSceneJson).
struct SceneError : std::exception {
    explicit SceneError(Status s) : status(std::move(s)) {}
    const char* what() const noexcept override { return status.message().c_str(); }
    Status status;
};
// `file`: `what` as a SceneError naming the file.
[[noreturn]] inline void failScene(const std::string& file, const std::string& what) {
    throw SceneError(Status::failure(Fault::Invalid, file, file + ": " + what));
}
// The value, or its failure thrown as a SceneError.
template <class T>
T orThrow(Result<T> r) {
    if (!r) throw SceneError(r.status());
    return std::move(r).value();
}

struct FieldDef {
    std::string name;
    json value;
    std::string file;  // where the value was written, for messages
};

struct ComponentDef {
    const TypeInfo* type = nullptr;  // never null once read
    bool enabled = true;
    std::vector<FieldDef> fields;   // file order
};

struct ObjectDef {
    std::string id;
    std::string file;                // where the object was written
    std::string name;
    std::string tag = "Untagged";
    std::string layer;               // empty: layer 0
    std::string layerFile;
    bool active = true;
    bool hasParent = false;
    std::string parent;
    Vec3 position{}, euler{}, scale{1, 1, 1};
    std::vector<ComponentDef> components;
};

// Most objects one read may make, prefab contents included: a prefab that includes another twice
// doubles with every level, and a few small files would otherwise ask for billions.
constexpr size_t kMaxSceneObjects = 200000;

// Reads object lists; prefabs are looked up in `prefabDir` as NAME.json. Throws SceneError.
class DefReader {
public:
    explicit DefReader(std::string prefabDir) : prefabDir_(std::move(prefabDir)) {}
    std::vector<ObjectDef> readObjects(const json& list, const std::string& file);

private:
    void readList(const json& list, const std::string& file, std::vector<ObjectDef>& out);
    void readInstance(const json& entry, const std::string& file, std::vector<ObjectDef>& out);
    size_t prefabSize(const std::string& name);

    std::string prefabDir_;
    std::vector<std::string> prefabStack_;  // prefabs being expanded, to stop a prefab including itself
    size_t made_ = 0;                       // objects read so far, at every depth
    std::map<std::string, size_t> sizes_;   // prefabSize by prefab name
};

}  // namespace platform
