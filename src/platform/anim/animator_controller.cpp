/*
 * Turns the JSON tree of one controller into an AnimatorController, checking it on the way.
 * Parameters are read before layers, and within a layer states before transitions, because names
 * are resolved to indices into lists that must already be filled. Each reader gets a `where` path
 * and hands a longer one down, so an error can name its exact place. The first misfit throws a
 * ControllerError, which parseAnimatorController turns into a failed status: the caller gets a
 * complete controller or none.
 */
#include "platform/anim/animator_controller.h"
#include "platform/core/json_text.h"
#include "platform/core/type_builder.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace platform {

using json = nlohmann::ordered_json;

namespace {

// A controller that does not fit the format, thrown from any depth of the reading and given back
// as a status by parseAnimatorController.
struct ControllerError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An empty `where` is the top level of the file; the message then goes out without a leading ": ".
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw ControllerError(where.empty() ? what : where + ": " + what);
}

// at("layers[0]", "name") gives "layers[0].name"; at("", "layers") gives plain "layers", with no
// leading dot.
std::string at(const std::string& where, const char* key) { return where.empty() ? key : where + "." + key; }

std::string kindOf(const json& j) { return jsonKind(j); }

// Objects accept only the keys listed (plus "comment"), so a misspelt key is an error, not a silent default.
void onlyKeys(const json& j, const std::string& where, std::initializer_list<const char*> keys) {
    // The readers call onlyKeys before anything else, so their later key lookups can rely on j
    // being an object.
    if (!j.is_object()) fail(where, "expected an object, found " + kindOf(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "comment") continue;
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
            fail(where, "unknown key '" + it.key() + "'");
    }
}

const json& need(const json& j, const char* key, const std::string& where) {
    // Looking up an absent key with [] on a const object is not allowed, so presence is tested
    // first.
    if (!j.contains(key)) fail(where, std::string("missing '") + key + "'");
    return j[key];
}

// A missing key is reported against the enclosing object, a wrong value against the key itself.
std::string needString(const json& j, const char* key, const std::string& where) {
    const json& v = need(j, key, where);
    if (!v.is_string() || v.get<std::string>().empty())
        fail(at(where, key), "expected a non-empty string, found " + kindOf(v));
    return v.get<std::string>();
}

// Takes the value already looked up, so `where` must include its key. Whole numbers pass too, as 2
// does for 2.0.
float needNumber(const json& v, const std::string& where) {
    if (!v.is_number()) fail(where, "expected a number, found " + kindOf(v));
    float f = 0;
    if (!jsonToFloat(v, f)) fail(where, "the number " + jsonPreview(v) + " is beyond the range of a float");
    return f;
}

const json& listAt(const json& j, const char* key, const std::string& where, bool required) {
    // Static because the function returns a reference: an absent optional list must outlive the
    // call.
    static const json empty = json::array();
    if (!j.contains(key)) {
        if (required) fail(where, std::string("missing '") + key + "'");
        return empty;
    }
    const json& v = j[key];
    if (!v.is_array()) fail(at(where, key), "expected a list, found " + kindOf(v));
    return v;
}

AnimatorParameter readParameter(const json& j, const std::string& where) {
    onlyKeys(j, where, {"name", "type", "default"});
    AnimatorParameter p;
    p.name = needString(j, "name", where);
    const std::string type = needString(j, "type", where);
    // Points into j, or is null when no default is given; the parameter then keeps its initial 0
    // or false.
    const json* def = j.contains("default") ? &j["default"] : nullptr;
    const std::string dwhere = where + ".default";
    if (type == "float") {
        p.kind = ParameterKind::Float;
        if (def) p.f = needNumber(*def, dwhere);
    } else if (type == "int") {
        p.kind = ParameterKind::Int;
        // Tested before the conversion so that each mistake gets its own message: 1.5 is not a
        // whole number, 3000000000 is one but does not fit 32 bits.
        if (def && !def->is_number_integer()) fail(dwhere, "expected a whole number, found " + kindOf(*def));
        if (def && !jsonToInt32(*def, p.i)) fail(dwhere, jsonPreview(*def) + " is beyond the 32-bit range");
    } else if (type == "bool") {
        p.kind = ParameterKind::Bool;
        if (def && !def->is_boolean()) fail(dwhere, "expected a boolean, found " + kindOf(*def));
        if (def) p.b = def->get<bool>();
    } else if (type == "trigger") {
        p.kind = ParameterKind::Trigger;
        if (def) fail(dwhere, "a trigger has no default: it always starts unset");
    } else {
        fail(where + ".type", "unknown parameter type '" + type + "' (float, int, bool or trigger)");
    }
    return p;
}

AnimatorState readState(const json& j, const std::string& where) {
    onlyKeys(j, where, {"name", "length", "loop", "events"});
    AnimatorState s;
    s.name = needString(j, "name", where);
    s.length = needNumber(need(j, "length", where), where + ".length");
    // Normalised time divides by the length, so 0 must not get through.
    if (s.length <= 0) fail(where + ".length", "must be above 0 seconds");
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) fail(where + ".loop", "expected a boolean, found " + kindOf(j["loop"]));
        s.loop = j["loop"].get<bool>();
    }
    const json& events = listAt(j, "events", where, false);
    for (size_t i = 0; i < events.size(); ++i) {
        const std::string ew = where + ".events[" + std::to_string(i) + "]";
        onlyKeys(events[i], ew, {"time", "operation"});
        AnimationEvent e;
        e.time = needNumber(need(events[i], "time", ew), ew + ".time");
        e.operation = needString(events[i], "operation", ew);
        // Both ends are allowed: in a state of length 1.0, events at 0 and at 1.0 pass.
        if (e.time < 0 || e.time > s.length) fail(ew + ".time", "must lie within the state's length");
        // In a looping state the end of one pass is the start of the next.
        if (s.loop && e.time >= s.length) e.time = 0;
        s.events.push_back(std::move(e));
    }
    // Sorted only after the wrap above, which can move an event to the front: with loop and length
    // 2.0, events at 0.5 and 2.0 become 0.5 and 0, then 0 and 0.5. The stable sort keeps file
    // order among events at the same time.
    std::stable_sort(s.events.begin(), s.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
    return s;
}

// Needs c.parameters complete, since the condition stores an index into it instead of the name.
// The parameter's kind then decides which modes are accepted and which threshold field is filled.
AnimatorCondition readCondition(const json& j, const AnimatorController& c, const std::string& where) {
    onlyKeys(j, where, {"parameter", "mode", "threshold"});
    AnimatorCondition cond;
    const std::string pname = needString(j, "parameter", where);
    cond.parameter = c.parameterIndex(pname);
    if (cond.parameter < 0) fail(where + ".parameter", "unknown parameter '" + pname + "'");
    const ParameterKind kind = c.parameters[cond.parameter].kind;
    const std::string mode = needString(j, "mode", where);
    struct ModeName { const char* name; ConditionMode mode; };
    static const ModeName modes[] = {{"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},
                                     {"equals", ConditionMode::Equals},   {"notEqual", ConditionMode::NotEqual},
                                     {"if", ConditionMode::If},           {"ifNot", ConditionMode::IfNot}};
    auto m = std::find_if(std::begin(modes), std::end(modes), [&](auto& x) { return mode == x.name; });
    if (m == std::end(modes)) fail(where + ".mode", "unknown mode '" + mode + "'");
    cond.mode = m->mode;
    // True for the four modes that need a threshold. It serves both the check against the
    // parameter's kind and the threshold rules below.
    const bool compares = cond.mode != ConditionMode::If && cond.mode != ConditionMode::IfNot;
    bool fits = false;
    // Floats take no equality test, ints take all four comparisons, bools and triggers only if and
    // ifNot. So "equals" passes for an int but fails for a float, and "if" fails for both.
    switch (kind) {
        case ParameterKind::Float: fits = cond.mode == ConditionMode::Greater || cond.mode == ConditionMode::Less; break;
        case ParameterKind::Int: fits = compares; break;
        case ParameterKind::Bool:
        case ParameterKind::Trigger: fits = !compares; break;
    }
    if (!fits)
        fail(where + ".mode", "'" + mode + "' does not apply to the " + parameterKindName(kind) + " '" + pname + "'");
    // Only the field matching the parameter's kind is written; the other threshold stays 0.
    if (compares) {
        const json& th = need(j, "threshold", where);
        if (kind == ParameterKind::Int) {
            if (!th.is_number_integer()) fail(where + ".threshold", "expected a whole number, found " + kindOf(th));
            if (!jsonToInt32(th, cond.intThreshold)) fail(where + ".threshold", jsonPreview(th) + " is beyond the 32-bit range");
        } else {
            cond.threshold = needNumber(th, where + ".threshold");
        }
    } else if (j.contains("threshold")) {
        fail(where + ".threshold", "'" + mode + "' takes no threshold");
    }
    return cond;
}

AnimatorTransition readTransition(const json& j, const AnimatorController& c, const AnimatorLayer& layer,
                                  const std::string& where) {
    onlyKeys(j, where, {"from", "to", "conditions", "exitTime"});
    AnimatorTransition t;
    const std::string from = needString(j, "from", where);
    const std::string to = needString(j, "to", where);
    // -1 means both "any state" and "not found" here, so the next line looks at the text again
    // before it fails. A source of "*" is never looked up as a state name.
    t.from = from == "*" ? -1 : layer.stateIndex(from);
    if (from != "*" && t.from < 0) fail(where + ".from", "unknown state '" + from + "'");
    t.to = layer.stateIndex(to);
    if (t.to < 0) fail(where + ".to", "unknown state '" + to + "'");
    const json& conds = listAt(j, "conditions", where, false);
    for (size_t i = 0; i < conds.size(); ++i)
        t.conditions.push_back(readCondition(conds[i], c, where + ".conditions[" + std::to_string(i) + "]"));
    if (j.contains("exitTime")) {
        // Unknown names have already failed, so a negative index can only mean "*" at this point.
        if (t.from < 0) fail(where + ".exitTime", "a transition from any state has no exit time");
        t.exitTime = needNumber(j["exitTime"], where + ".exitTime");
        // A negative value would read as "no exit time", the meaning of the initial -1; 0 counts
        // as a real exit time.
        if (t.exitTime < 0) fail(where + ".exitTime", "must be 0 or more (normalised time)");
    }
    // Without either it would fire on every update.
    if (t.conditions.empty() && t.exitTime < 0) fail(where, "needs conditions, an exit time, or both");
    return t;
}

AnimatorLayer readLayer(const json& j, const AnimatorController& c, const std::string& where) {
    onlyKeys(j, where, {"name", "defaultState", "states", "transitions"});
    AnimatorLayer layer;
    layer.name = needString(j, "name", where);
    const json& states = listAt(j, "states", where, true);
    if (states.empty()) fail(where + ".states", "a layer needs at least one state");
    for (size_t i = 0; i < states.size(); ++i) {
        AnimatorState s = readState(states[i], where + ".states[" + std::to_string(i) + "]");
        // Looks only at the states added so far, so the later of two equal names is reported.
        // Names must be unique because stateIndex returns the first match.
        if (layer.stateIndex(s.name) >= 0)
            fail(where + ".states[" + std::to_string(i) + "]", "duplicate state '" + s.name + "'");
        layer.states.push_back(std::move(s));
    }
    const std::string def = needString(j, "defaultState", where);
    layer.defaultState = layer.stateIndex(def);
    if (layer.defaultState < 0) fail(where + ".defaultState", "unknown state '" + def + "'");
    const json& transitions = listAt(j, "transitions", where, false);
    // One list per state, empty for a state without transitions of its own, so that a valid state
    // index is also a valid index here.
    layer.fromState.resize(layer.states.size());
    for (size_t i = 0; i < transitions.size(); ++i) {
        AnimatorTransition t = readTransition(transitions[i], c, layer, where + ".transitions[" + std::to_string(i) + "]");
        // Taken before the push_back, so it is the position this transition will get. Each one
        // lands in exactly one list, in file order: sources A, *, A with A as state 0 give
        // fromState[0] = {0, 2} and anyState = {1}.
        const int index = static_cast<int>(layer.transitions.size());
        if (t.from < 0) layer.anyState.push_back(index);
        else layer.fromState[t.from].push_back(index);
        layer.transitions.push_back(std::move(t));
    }
    return layer;
}

}  // namespace

// A linear search for the exact name. It also runs while the layer is still being filled, and then
// sees only the states added so far.
int AnimatorLayer::stateIndex(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::parameterIndex(const std::string& n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

const char* parameterKindName(ParameterKind k) {
    switch (k) {
        case ParameterKind::Float: return "float";
        case ParameterKind::Int: return "int";
        case ParameterKind::Bool: return "bool";
        case ParameterKind::Trigger: return "trigger";
    }
    // Reached only by a value outside the four enumerators.
    return "?";
}

namespace {

AnimatorController readController(const json& j, const std::string& name) {
    onlyKeys(j, "", {"parameters", "layers"});
    AnimatorController c;
    c.name = name;
    // A controller may do without parameters, but its conditions then have nothing to refer to and
    // fail. Layers are required.
    const json& params = listAt(j, "parameters", "", false);
    for (size_t i = 0; i < params.size(); ++i) {
        const std::string where = "parameters[" + std::to_string(i) + "]";
        AnimatorParameter p = readParameter(params[i], where);
        if (c.parameterIndex(p.name) >= 0) fail(where, "duplicate parameter '" + p.name + "'");
        c.parameters.push_back(std::move(p));
    }
    const json& layers = listAt(j, "layers", "", true);
    if (layers.empty()) fail("layers", "a controller needs at least one layer");
    for (size_t i = 0; i < layers.size(); ++i) {
        const std::string where = "layers[" + std::to_string(i) + "]";
        AnimatorLayer layer = readLayer(layers[i], c, where);
        // The layer has been read in full by now, so a mistake inside it is reported ahead of its
        // duplicate name.
        for (auto& other : c.layers)
            if (other.name == layer.name) fail(where, "duplicate layer '" + layer.name + "'");
        c.layers.push_back(std::move(layer));
    }
    return c;
}

}  // namespace

// `name` becomes the controller's name and also labels the failure. Only ControllerError is
// caught; other exceptions pass through.
Result<AnimatorController> parseAnimatorController(const json& j, const std::string& name) {
    try {
        return readController(j, name);
    } catch (const ControllerError& e) {
        return Status::failure(Fault::Invalid, name, e.what());
    }
}

}  // namespace platform
