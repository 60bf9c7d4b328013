// Scene builder: a small vocabulary for writing scene documents (the file shape of scene_loader.h)
// in code. The level generator and the test fixtures both build scenes with it.
//
//   json objects = json::array();
//   objects.push_back(object("hero", {component("movePlayer", {{"Joystick", ref("stick", "Joystick")}})})
//                         .name("Player").tag("Player").at({0, 1, 0}));
//   objects.push_back(instance("warrior", "w01", "pool"));
//   json doc = sceneDoc(std::move(objects), {"Default", "Player"});
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/type_builder.h"

namespace platform::build {

// {"ref": id} or {"ref": id, "component": type}.
inline json ref(const std::string& id, const std::string& componentType = {}) {
    json r{{"ref", id}};
    if (!componentType.empty()) r["component"] = componentType;
    return r;
}

// A list of references to these ids.
inline json refs(const std::vector<std::string>& ids, const std::string& componentType = {}) {
    json list = json::array();
    for (const std::string& id : ids) list.push_back(ref(id, componentType));
    return list;
}

// {"type": type, "enabled": enabled, "fields": {...}}.
inline json component(const std::string& type, json fields = json::object(), bool enabled = true) {
    return json{{"type", type}, {"enabled", enabled}, {"fields", std::move(fields)}};
}

// One scene object; the setters return *this so an object reads as one expression.
struct Object {
    json j;
    Object& name(const std::string& n) { j["name"] = n; return *this; }
    Object& tag(const std::string& t) { j["tag"] = t; return *this; }
    Object& layer(const std::string& l) { j["layer"] = l; return *this; }
    Object& active(bool a) { j["active"] = a; return *this; }
    Object& parent(const std::string& id) { j["parent"] = id; return *this; }
    Object& at(std::initializer_list<float> position) { j["transform"]["position"] = position; return *this; }
    Object& euler(std::initializer_list<float> degrees) { j["transform"]["euler"] = degrees; return *this; }
    Object& scale(std::initializer_list<float> s) { j["transform"]["scale"] = s; return *this; }
    Object& at(Vec3 p) { j["transform"]["position"] = {p.x, p.y, p.z}; return *this; }
    Object& euler(Vec3 degrees) { j["transform"]["euler"] = {degrees.x, degrees.y, degrees.z}; return *this; }
    Object& add(json c) { j["components"].push_back(std::move(c)); return *this; }
    operator json() const& { return j; }
    operator json() && { return std::move(j); }
};

inline Object object(const std::string& id, json components = json::array(), bool active = true) {
    return Object{json{{"id", id}, {"active", active}, {"components", std::move(components)}}};
}

// {"prefab": name, "id": id, "parent": parent, "overrides": {...}}.
inline json instance(const std::string& prefab, const std::string& id, const std::string& parent = {},
                     json overrides = json::object()) {
    json i{{"prefab", prefab}, {"id", id}};
    if (!parent.empty()) i["parent"] = parent;
    if (!overrides.empty()) i["overrides"] = std::move(overrides);
    return i;
}

// A whole scene document.
inline json sceneDoc(json objects, std::vector<std::string> layers = {"Default"}, int buildIndex = -1,
                     json ignoreLayers = json::array()) {
    json doc = json::object();
    if (buildIndex >= 0) doc["buildIndex"] = buildIndex;
    doc["layers"] = std::move(layers);
    if (!ignoreLayers.empty()) doc["ignoreLayers"] = std::move(ignoreLayers);
    doc["objects"] = std::move(objects);
    return doc;
}

}  // namespace platform::build
