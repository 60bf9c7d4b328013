/*
 * Reads pose files into a PoseSet and computes bone matrices from it. parsePoseSet() runs the
 * strict reader, whose helpers throw PoseError from any depth, and turns that into a failed
 * status. evaluatePose() first builds a matrix for each bone on its own, then multiplies them
 * along the "follows" chains. It does not check those chains again: it relies on the reader having
 * refused unknown bones and loops, so a set filled in any other way must keep the same rules.
 */
#include "app/render/pose_set.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace app {

using platform::json;
using platform::Quat;
using platform::Vec3;

namespace {

// A full turn in radians; phases are counted in cycles and multiplied by this.
constexpr float kTau = 6.2831853f;

// A pose file that cannot be used, thrown from any depth of the reading and given back as a
// status by parsePoseSet.
struct PoseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Never returns, so callers can go on as if their check had passed. Messages read like "source:
// bones.head.pivot: expected [x, y, z]".
[[noreturn]] void fail(const std::string& source, const std::string& where, const std::string& what) {
    throw PoseError(source + ": " + where + ": " + what);
}

float number(const json& j, const std::string& source, const std::string& where) {
    if (!j.is_number()) fail(source, where, "expected a number");
    float v = j.get<float>();
    // Tested after narrowing to float, so a number that fits a double but not a float, such as
    // 1e300, is refused too.
    if (!std::isfinite(v)) fail(source, where, "expected a finite number");
    return v;
}

Vec3 vec3(const json& j, const std::string& source, const std::string& where) {
    if (!j.is_array() || j.size() != 3) fail(source, where, "expected [x, y, z]");
    return {number(j[0], source, where), number(j[1], source, where), number(j[2], source, where)};
}

// Refuses misspelt fields instead of ignoring them. It also makes sure j is an object, so callers
// can look up keys straight after.
void onlyKeys(const json& j, std::initializer_list<const char*> keys, const std::string& source, const std::string& where) {
    if (!j.is_object()) fail(source, where, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
            fail(source, where, "unknown key '" + it.key() + "'");
}

// Fields that are absent keep BoneMotion's defaults, which add no movement.
BoneMotion parseMotion(const json& j, const std::string& source, const std::string& where) {
    onlyKeys(j, {"rotate", "move", "swing", "bob", "phase", "keys"}, source, where);
    BoneMotion m;
    if (j.contains("rotate")) m.rotate = vec3(j["rotate"], source, where + ".rotate");
    if (j.contains("move")) m.move = vec3(j["move"], source, where + ".move");
    if (j.contains("swing")) m.swing = vec3(j["swing"], source, where + ".swing");
    if (j.contains("bob")) m.bob = number(j["bob"], source, where + ".bob");
    if (j.contains("phase")) m.phase = number(j["phase"], source, where + ".phase");
    if (j.contains("keys")) {
        if (!j["keys"].is_array()) fail(source, where + ".keys", "expected a list of [time, x, y, z]");
        float last = -1;
        for (const json& k : j["keys"]) {
            if (!k.is_array() || k.size() != 4) fail(source, where + ".keys", "expected [time, x, y, z]");
            std::array<float, 4> key{};
            for (size_t i = 0; i < 4; ++i) key[i] = number(k[i], source, where + ".keys");
            // sampleKeys() takes the first key at or after the time, so the order matters. Equal
            // times are allowed and make a jump from one rotation to the next.
            if (key[0] < last) fail(source, where + ".keys", "times must not go back");
            last = key[0];
            m.keys.push_back(key);
        }
    }
    return m;
}

// Holds the first key before its time and the last one after it. In between, with keys of 0
// degrees at 0 s and -150 at 0.4 s, t = 0.1 gives u = 0.25, eased to 0.156, so about -23 degrees.
Vec3 sampleKeys(const std::vector<std::array<float, 4>>& keys, float t) {
    if (keys.empty()) return {};
    if (t <= keys.front()[0]) return {keys.front()[1], keys.front()[2], keys.front()[3]};
    for (size_t i = 1; i < keys.size(); ++i) {
        const auto &a = keys[i - 1], &b = keys[i];
        if (t > b[0]) continue;
        float span = b[0] - a[0];
        float u = span > 0 ? (t - a[0]) / span : 1;
        u = u * u * (3 - 2 * u);  // eased, so a swing accelerates into the blow
        return {a[1] + (b[1] - a[1]) * u, a[2] + (b[2] - a[2]) * u, a[3] + (b[3] - a[3]) * u};
    }
    return {keys.back()[1], keys.back()[2], keys.back()[3]};
}

// The order of reading matters: bones come before states, whose motions must name known bones, and
// states come before "hit" and "riding", which must name known states.
PoseSet readPoseSet(const json& doc, const std::string& source) {
    onlyKeys(doc, {"comment", "height", "hit", "dust", "palette", "bones", "states", "ridingOn", "riding"}, source, "file");
    PoseSet set;
    if (doc.contains("height")) set.height = number(doc["height"], source, "height");
    if (doc.contains("dust")) {
        const json& d = doc["dust"];
        onlyKeys(d, {"color", "count", "speed", "size", "minSpeed"}, source, "dust");
        if (d.contains("color")) {
            if (!d["color"].is_array() || d["color"].size() != 4) fail(source, "dust.color", "expected [r, g, b, a]");
            set.dust.color = {number(d["color"][0], source, "dust.color"), number(d["color"][1], source, "dust.color"),
                              number(d["color"][2], source, "dust.color"), number(d["color"][3], source, "dust.color")};
        }
        // The fraction is dropped, then the range applied: 4.7 gives 4, 50 gives 32.
        if (d.contains("count")) set.dust.count = std::clamp(int(number(d["count"], source, "dust.count")), 0, 32);
        if (d.contains("speed")) set.dust.speed = number(d["speed"], source, "dust.speed");
        if (d.contains("size")) set.dust.size = number(d["size"], source, "dust.size");
        if (d.contains("minSpeed")) set.dust.minSpeed = number(d["minSpeed"], source, "dust.minSpeed");
    }
    // An absent section is read as an empty object, so the loop below has nothing to do.
    const json bones = doc.contains("bones") ? doc["bones"] : json::object();
    if (!bones.is_object()) fail(source, "bones", "expected an object");
    for (auto it = bones.begin(); it != bones.end(); ++it) {
        const std::string where = "bones." + it.key();
        onlyKeys(it.value(), {"pivot", "follows"}, source, where);
        BoneDef b;
        if (it.value().contains("pivot")) b.pivot = vec3(it.value()["pivot"], source, where + ".pivot");
        if (it.value().contains("follows")) {
            if (!it.value()["follows"].is_string()) fail(source, where + ".follows", "expected a bone name");
            b.follows = it.value()["follows"].get<std::string>();
        }
        set.bones[it.key()] = b;
    }
    // Every chain must end at a bone without "follows": no unknown names, no loops.
    for (const auto& [name, b] : set.bones) {
        std::string at = name;
        for (size_t steps = 0; !set.bones.at(at).follows.empty(); ++steps) {
            at = set.bones.at(at).follows;
            if (!set.bones.count(at)) fail(source, "bones." + name + ".follows", "no bone '" + at + "'");
            // A chain without repeats cannot have more steps than there are bones. With two bones
            // following each other, steps reaches 3 and the file is refused.
            if (steps > set.bones.size()) fail(source, "bones." + name + ".follows", "bones follow each other in a loop");
        }
    }
    const json states = doc.contains("states") ? doc["states"] : json::object();
    if (!states.is_object()) fail(source, "states", "expected an object");
    for (auto it = states.begin(); it != states.end(); ++it) {
        const std::string where = "states." + it.key();
        onlyKeys(it.value(), {"comment", "cycle", "stride", "fullSpeed", "length", "fadeOut", "bones"}, source, where);
        PoseState s;
        const json& v = it.value();
        if (v.contains("cycle")) s.cycle = number(v["cycle"], source, where + ".cycle");
        if (v.contains("stride")) s.stride = number(v["stride"], source, where + ".stride");
        if (v.contains("fullSpeed")) s.fullSpeed = number(v["fullSpeed"], source, where + ".fullSpeed");
        if (v.contains("length")) s.length = number(v["length"], source, where + ".length");
        if (v.contains("fadeOut")) s.fadeOut = number(v["fadeOut"], source, where + ".fadeOut");
        // Checked once all five are read, so defaults and given values pass the same test.
        if (s.cycle <= 0 || s.stride < 0 || s.fullSpeed < 0 || s.length < 0 || s.fadeOut < 0)
            fail(source, where, "cycle must be above 0; stride, fullSpeed, length and fadeOut not below 0");
        const json b = v.contains("bones") ? v["bones"] : json::object();
        if (!b.is_object()) fail(source, where + ".bones", "expected an object");
        for (auto bit = b.begin(); bit != b.end(); ++bit) {
            // "root" needs no entry under "bones": evaluatePose() always supplies it, with its
            // pivot at the origin.
            if (bit.key() != "root" && !set.bones.count(bit.key())) fail(source, where + ".bones", "no bone '" + bit.key() + "'");
            s.bones[bit.key()] = parseMotion(bit.value(), source, where + ".bones." + bit.key());
        }
        set.states[it.key()] = std::move(s);
    }
    if (doc.contains("ridingOn")) {
        if (!doc["ridingOn"].is_array()) fail(source, "ridingOn", "expected a list of component type names");
        for (const json& n : doc["ridingOn"]) {
            if (!n.is_string()) fail(source, "ridingOn", "expected a list of component type names");
            set.ridingOn.push_back(n.get<std::string>());
        }
    }
    if (doc.contains("palette")) {
        const json& p = doc["palette"];
        if (!p.is_object()) fail(source, "palette", "expected an object of material name -> [r, g, b, a]");
        for (auto it = p.begin(); it != p.end(); ++it) {
            if (!it.value().is_array() || it.value().size() != 4) fail(source, "palette." + it.key(), "expected [r, g, b, a]");
            const json& c = it.value();
            const std::string w = "palette." + it.key();
            set.palette[it.key()] = {number(c[0], source, w), number(c[1], source, w), number(c[2], source, w), number(c[3], source, w)};
        }
    }
    if (doc.contains("hit")) {
        // The type is tested first because get<std::string>() would throw a json error, which
        // parsePoseSet() does not catch.
        if (!doc["hit"].is_string() || !set.states.count(doc["hit"].get<std::string>()))
            fail(source, "hit", "expected the name of one of the states");
        set.hit = doc["hit"].get<std::string>();
    }
    if (doc.contains("riding")) {
        if (!doc["riding"].is_string() || !set.states.count(doc["riding"].get<std::string>()))
            fail(source, "riding", "expected the name of one of the states");
        set.riding = doc["riding"].get<std::string>();
    }
    return set;
}

}  // namespace

// Only PoseError becomes a failed status; other exceptions pass through to the caller.
platform::Result<PoseSet> parsePoseSet(const json& doc, const std::string& source) {
    try {
        return readPoseSet(doc, source);
    } catch (const PoseError& e) {
        return platform::Status::failure(platform::Fault::Invalid, source, e.what());
    }
}

std::map<std::string, Mat4> evaluatePose(const PoseSet& set, const std::string& state, const PoseTime& t) {
    std::map<std::string, Mat4> local;
    auto st = set.states.find(state);
    const PoseState* s = st == set.states.end() ? nullptr : &st->second;
    float gain = 1;
    // Only a state with both stride and fullSpeed scales its swing and bob: speed 2.5 with
    // fullSpeed 5 gives half, and speeds above 5 give no more than the full swing. Other states
    // keep a gain of 1.
    if (s && s->stride > 0 && s->fullSpeed > 0) gain = std::clamp(t.speed / s->fullSpeed, 0.0f, 1.0f);
    float keyTime = t.timeInState;
    // With a length the keys repeat: length 1 at 2.3 s samples 0.3 s, so keys timed after the
    // length are not reached. With length 0 the time runs on and the last key holds.
    if (s && s->length > 0) keyTime = std::fmod(keyTime, s->length);
    auto motionOf = [&](const std::string& bone) -> Mat4 {
        if (!s) return Mat4{};
        auto it = s->bones.find(bone);
        if (it == s->bones.end()) return Mat4{};
        const BoneMotion& m = it->second;
        // Both phases add up in cycles, so two legs with phases 0 and 0.5 swing in opposite
        // directions.
        const float a = kTau * (t.phase + m.phase);
        // The gain scales the swing alone; the fixed rotation and the keys apply in full at any
        // speed.
        Vec3 euler = m.rotate + m.swing * (gain * std::sin(a)) + sampleKeys(m.keys, keyTime);
        // The absolute value of the sine peaks twice per cycle, giving one rise for each step of a
        // two-step stride.
        Vec3 move = m.move + Vec3{0, m.bob * gain * std::fabs(std::sin(a)), 0};
        Vec3 pivot = bone == "root" ? Vec3{} : set.bones.at(bone).pivot;
        // Read from the right: bring the pivot to the origin, turn, then put it back shifted by
        // move. A point at the pivot therefore ends at pivot + move, whatever the rotation.
        return Mat4::translation(pivot + move) * Mat4::rotation(Quat::euler(euler.x, euler.y, euler.z)) * Mat4::translation(-pivot);
    };
    local["root"] = motionOf("root");
    // All the single matrices are made before any chaining, because the map goes by name and a
    // bone may come ahead of the one it follows.
    for (const auto& [name, b] : set.bones) local[name] = motionOf(name);
    // Each bone carries what follows it, the root carries everything.
    std::map<std::string, Mat4> out;
    out["root"] = local["root"];
    for (const auto& [name, b] : set.bones) {
        // Runs from the bone up to the one that follows nothing. It ends only because the chains
        // hold no loop.
        std::vector<std::string> chain{name};
        while (!set.bones.at(chain.back()).follows.empty()) chain.push_back(set.bones.at(chain.back()).follows);
        Mat4 m = local["root"];
        // Walked backwards so the outermost bone multiplies first: a head that follows the body
        // gets root * body * head, and so turns with the body before its own motion is added.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) m = m * local[*it];
        out[name] = m;
    }
    return out;
}

}  // namespace app
