#include "platform/scene_io/state_dump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/storage/files.h"
#include "platform/core/service_dump.h"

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

// World poses of many objects, each object's worked out once from its parent's: a dump of a deep
// hierarchy costs its size, not its size times its depth.
class PoseCache {
public:
    const WorldPose& of(const Transform& t) {
        chain_.clear();
        const WorldPose* above = nullptr;
        for (const Transform* a = &t; a; a = a->parent()) {
            auto known = poses_.find(a);
            if (known != poses_.end()) {
                above = &known->second;
                break;
            }
            chain_.push_back(a);
        }
        for (auto c = chain_.rbegin(); c != chain_.rend(); ++c) above = &(poses_[*c] = (*c)->worldPoseUnder(above));
        return *above;
    }

private:
    std::unordered_map<const Transform*, WorldPose> poses_;  // looked up only, never walked
    std::vector<const Transform*> chain_;
};

json objectEntry(GameObject& o, PoseCache& poses) {
    json e = json::object();
    e["id"] = o.id;
    e["name"] = o.name;
    e["tag"] = o.tag;
    e["layer"] = layerName(o);
    e["activeSelf"] = o.activeSelf();
    Transform* p = o.transform().parent();
    e["parent"] = p ? json(p->gameObject().id) : json(nullptr);
    const WorldPose& pose = poses.of(o.transform());
    e["position"] = vec3(pose.position);
    e["euler"] = vec3(pose.rotation.toEuler());
    json comps = json::array();
    for (auto& c : o.components())
        comps.push_back(json{{"type", c->typeName()}, {"enabled", c->enabled()}, {"fields", writeFields(*c, false)}});
    e["components"] = std::move(comps);
    return e;
}

bool isNumeric(const json& j) {
    return std::all_of(j.begin(), j.end(), [](const json& e) { return e.is_number() || e.is_boolean() || e.is_null(); });
}

// Two-space indent, but a list of numbers stays on one line ("position": [0.0, 90.0, 0.0]),
// which keeps a dump of many objects readable; strings (log lines, ids) get a line each.
void print(const json& j, int depth, std::string& out) {
    // Bad UTF-8 in a log line or a name is replaced, not thrown: a dump must always come out.
    auto scalar = [&](const json& v) { out += v.dump(-1, ' ', false, json::error_handler_t::replace); };
    auto newline = [&](int d) { out += '\n' + std::string(static_cast<size_t>(2 * d), ' '); };
    if (!j.is_structured() || j.empty()) return scalar(j);
    if (j.is_array() && isNumeric(j)) {
        out += '[';
        for (size_t i = 0; i < j.size(); ++i) {
            if (i) out += ", ";
            scalar(j[i]);
        }
        out += ']';
        return;
    }
    out += j.is_array() ? '[' : '{';
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ',';
        first = false;
        newline(depth + 1);
        if (j.is_object()) {
            scalar(json(it.key()));
            out += ": ";
        }
        print(*it, depth + 1, out);
    }
    newline(depth);
    out += j.is_array() ? ']' : '}';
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
    PoseCache poses;
    engine.forEachObject([&](GameObject& o) { objects.push_back(objectEntry(o, poses)); });
    root["objects"] = std::move(objects);
    root["log"] = engine.log().lines();
    root["sounds"] = json::array();
    root["vibrations"] = json::array();
    ServiceDump services{root};
    engine.dumpServices(services);
    roundFloats(root);
    return root;
}

std::string stateDumpText(Engine& engine) {
    std::string out;
    print(stateDump(engine), 0, out);
    return out + "\n";
}

Status writeStateDump(Engine& engine, const std::string& path) {
    // Beside it, then renamed, so a reader never sees half a dump.
    return writeOutputFile(path, stateDumpText(engine));
}

}  // namespace platform
