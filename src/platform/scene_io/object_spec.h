// Object specs: the objects of a scene file checked and flattened (prefab instances expanded,
// overrides applied), ready for the loader to create. Internal to scene_io.
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace platform {

struct FieldSpec {
    std::string name;
    json value;
    std::string file;  // where the value was written, for messages
};

struct ComponentSpec {
    const TypeInfo* type = nullptr;  // never null once read
    bool enabled = true;
    std::vector<FieldSpec> fields;   // file order
};

struct ObjectSpec {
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
    std::vector<ComponentSpec> components;
};

// Reads object lists; prefabs are looked up in `prefabDir` as NAME.json. Throws SceneError.
class SpecReader {
public:
    explicit SpecReader(std::string prefabDir) : prefabDir_(std::move(prefabDir)) {}
    std::vector<ObjectSpec> readObjects(const json& list, const std::string& file);

private:
    void readList(const json& list, const std::string& file, std::vector<ObjectSpec>& out);
    void readInstance(const json& entry, const std::string& file, std::vector<ObjectSpec>& out);

    std::string prefabDir_;
    std::vector<std::string> prefabStack_;  // prefabs being expanded, to stop a prefab including itself
};

}  // namespace platform
