#include "platform/scene_io/state_dump.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/core/engine.h"

namespace platform {

namespace {

double round6(double v) {
    if (!std::isfinite(v) || std::fabs(v) >= 1e12) return v;
    double r = std::round(v * 1e6) / 1e6;
    return r == 0 ? 0.0 : r;  // also turns -0 into 0
}

json vec3(Vec3 v) { return json::array({round6(v.x), round6(v.y), round6(v.z)}); }

std::string layerName(const GameObject& o) {
    const std::string& n = o.scene().layerName(o.layer);
    return n.empty() ? std::to_string(o.layer) : n;  // a kept object outside its scene's layer table
}

json objectEntry(GameObject& o) {
    json e = json::object();
    e["id"] = o.id;
    e["name"] = o.name;
    e["tag"] = o.tag;
    e["layer"] = layerName(o);
    e["activeSelf"] = o.activeSelf();
    Transform* p = o.transform().parent();
    e["parent"] = p ? json(p->gameObject().id) : json(nullptr);
    e["position"] = vec3(o.transform().position());
    e["euler"] = vec3(o.transform().eulerAngles());
    json comps = json::array();
    for (auto& c : o.components())
        comps.push_back(json{{"type", c->typeName()}, {"enabled", c->enabled()}, {"fields", writeFields(*c)}});
    e["components"] = std::move(comps);
    return e;
}

}  // namespace

void roundFloats(json& j) {
    if (j.is_number_float()) {
        j = round6(j.get<double>());
        return;
    }
    if (j.is_object() || j.is_array())
        for (json& v : j) roundFloats(v);
}

json stateDump(Engine& engine) {
    json root = json::object();
    root["frame"] = engine.time().frameCount;
    root["time"] = engine.time().time;
    root["scene"] = engine.scene().buildIndex;
    json objects = json::array();
    engine.forEachObject([&](GameObject& o) { objects.push_back(objectEntry(o)); });
    root["objects"] = std::move(objects);
    root["log"] = engine.log().lines();
    root["sounds"] = json::array();
    root["vibrations"] = json::array();
    engine.dumpServices(root);
    roundFloats(root);
    return root;
}

std::string stateDumpText(Engine& engine) {
    // Replace, not throw, on bad UTF-8 in a log line or name: a dump must always come out.
    return stateDump(engine).dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool writeStateDump(Engine& engine, const std::string& path, std::string* error) {
    const std::string text = stateDumpText(engine);
    // Write beside it, then rename, so a reader never sees half a dump.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out || !(out << text) || !(out.flush())) {
            if (error) *error = path + ": cannot write: " + std::strerror(errno);
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        if (error) *error = path + ": cannot write: " + std::strerror(errno);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
