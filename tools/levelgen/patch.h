// Level generator: setting fields of a component on an object an earlier section made, whether
// that object is written out in full or is a prefab instance (then as an override of its root).
#pragma once

#include <string>

#include "levelgen/level.h"

namespace levelgen {

// Merges `fields` into the component `type` of the object `id`. Throws LayoutError naming the
// section when there is no such object, or a written-out object lacks the component.
inline void setFields(Level& level, const std::string& section, const std::string& id, const std::string& type,
                      const json& fields) {
    for (json& o : level.objects) {
        if (!o.contains("id") || o["id"] != id) continue;
        if (o.contains("prefab")) {
            json& target = o["overrides"][""]["components"][type]["fields"];
            if (!target.is_object()) target = json::object();
            target.update(fields);
            return;
        }
        for (json& c : o["components"])
            if (c["type"] == type) {
                if (!c.contains("fields")) c["fields"] = json::object();
                c["fields"].update(fields);
                return;
            }
        throw LayoutError(level.sourceName + ": " + section + ": object '" + id + "' has no " + type);
    }
    throw LayoutError(level.sourceName + ": " + section + ": no object '" + id + "' to set " + type + " on");
}

// True when the object `id` is an instance of `prefab`.
inline bool isInstanceOf(const Level& level, const std::string& id, const std::string& prefab) {
    for (const json& o : level.objects)
        if (o.contains("id") && o["id"] == id) return o.contains("prefab") && o["prefab"] == prefab;
    return false;
}

}  // namespace levelgen
