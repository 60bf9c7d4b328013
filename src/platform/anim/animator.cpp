/*
 * Plays an AnimatorController on one object: parameters select transitions, each layer runs its
 * own clock, and events go to the object's components. Parameter and state calls reach
 * ensureLoaded, which builds values_ and layers_ from the shared definition def_ on first use or
 * after the controller name changes. Between OnEnable and OnDisable the service calls advance,
 * which handles the layers in order. Event receivers can change this Animator in mid-step, so
 * enter and reset stamp layers with a new generation that fireEvents compares.
 */
#include "platform/anim/animator.h"
#include "platform/core/json_text.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/anim/animation_service.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace platform {

PLATFORM_REFLECT(Animator) {
    t.field("controller", &Animator::controller);
    t.field("speed", &Animator::speed);
    // The setters of parameters and states write into the tables of the controller named at that
    // moment. Set controller first, or the later load clears what they wrote.
    t.property("parameters", &Animator::parameters, &Animator::setParameters);
    t.property("states", &Animator::states, &Animator::setStates);
}

namespace {
// Tolerance for times that float frame steps only nearly reach (50 steps of 0.02 s fall short of 1 s).
constexpr double kTimeEpsilon = 1e-5;
// Bound on the loops one step may fire events for (a huge step over a very short looping state).
constexpr int kMaxPassesPerStep = 64;
}  // namespace

// Takes the pointer out of the service's list before it dangles; after OnDisable registeredWith_
// is null and nothing is left to do.
Animator::~Animator() {
    if (registeredWith_) registeredWith_->remove(*this);
}

AnimationService& Animator::service() const {
    AnimationService* s = gameObject().engine().get<AnimationService>();
    assert(s && "no AnimationService: the engine installs it; is anim/animation_service.cpp linked?");
    return *s;
}

// The key holds the controller name but not the object, so many fighters sharing one controller
// give one warning per problem, naming the first object that met it.
void Animator::warnOnce(const std::string& key, const std::string& message) const {
    service().warnOnce("animator/" + loadedName_ + "/" + key, message);
}

// ---- loading and restarting ----

void Animator::ensureLoaded() const {
    if (loaded_ && loadedName_ == controller) return;
    // Loading fills the runtime state lazily so that const queries work before Awake.
    auto* self = const_cast<Animator*>(this);
    // Both marks are set whatever the lookup returns, so a controller that fails to load is not
    // requested again until the name changes.
    self->loaded_ = true;
    self->loadedName_ = controller;
    // An empty name means no controller and is not passed on, since the service would log it as an
    // error.
    self->def_ = controller.empty() ? nullptr : service().controller(controller);
    self->reset();
}

void Animator::reset() {
    values_.clear();
    layers_.clear();
    if (!def_) return;
    // Keeps the definition's order, because transition conditions address values_ by index.
    for (auto& p : def_->parameters) values_.push_back(Value{p.name, p.kind, p.f, p.i, p.b});
    for (auto& l : def_->layers) {
        LayerRun run;
        run.state = l.defaultState;
        // changes_ runs on across resets, so a restarted layer differs from the one an event loop
        // may still be working on.
        run.generation = ++changes_;
        layers_.push_back(run);
    }
}

void Animator::Awake() { ensureLoaded(); }

void Animator::OnEnable() {
    ensureLoaded();
    // Back from a deactivation: start over, as the controller would on a fresh object.
    if (disabledSinceEnable_) {
        // Only a re-enable resets. On the first enable, parameters and states set beforehand are
        // kept.
        disabledSinceEnable_ = false;
        reset();
    }
    AnimationService& s = service();
    s.add(*this);
    registeredWith_ = &s;
}

// Leaves parameters and states in place, so they can still be read while disabled; the reset waits
// for the next OnEnable.
void Animator::OnDisable() {
    disabledSinceEnable_ = true;
    if (registeredWith_) registeredWith_->remove(*this);
    registeredWith_ = nullptr;
}

// ---- parameters ----

Animator::Value* Animator::find(const std::string& name, ParameterKind kind, bool creating) {
    // The result points into values_ and holds only until that table grows or is rebuilt, so
    // callers use it at once. On null the setters do nothing and the getters return zero or false.
    ensureLoaded();
    for (auto& v : values_) {
        if (v.name != name) continue;
        if (v.kind == kind) return &v;
        warnOnce("kind/" + name, "animator '" + loadedName_ + "' on '" + gameObject().name + "': parameter '" + name +
                                     "' is a " + parameterKindName(v.kind) + ", not a " + parameterKindName(kind));
        return nullptr;
    }
    // Without a controller nothing is declared, so a setter creates the parameter with its own
    // kind.
    if (creating && !def_) {
        values_.push_back(Value{name, kind});
        return &values_.back();
    }
    warnOnce("unknown/" + name,
             "animator '" + loadedName_ + "' on '" + gameObject().name + "': unknown parameter '" + name + "'");
    return nullptr;
}

const Animator::Value* Animator::find(const std::string& name, ParameterKind kind) const {
    // Passing false for creating means a getter never adds a parameter, though it may load the
    // controller or log a warning.
    return const_cast<Animator*>(this)->find(name, kind, false);
}

void Animator::setFloat(const std::string& name, float v) {
    if (Value* p = find(name, ParameterKind::Float, true)) p->f = v;
}
float Animator::getFloat(const std::string& name) const {
    const Value* p = find(name, ParameterKind::Float);
    return p ? p->f : 0.0f;
}
void Animator::setBool(const std::string& name, bool v) {
    if (Value* p = find(name, ParameterKind::Bool, true)) p->b = v;
}
bool Animator::getBool(const std::string& name) const {
    const Value* p = find(name, ParameterKind::Bool);
    return p && p->b;
}
void Animator::setInteger(const std::string& name, int v) {
    if (Value* p = find(name, ParameterKind::Int, true)) p->i = v;
}
int Animator::getInteger(const std::string& name) const {
    const Value* p = find(name, ParameterKind::Int);
    return p ? p->i : 0;
}
// The trigger stays set until a transition that tests it is taken or resetTrigger clears it;
// reading it does not consume it.
void Animator::setTrigger(const std::string& name) {
    if (Value* p = find(name, ParameterKind::Trigger, true)) p->b = true;
}
void Animator::resetTrigger(const std::string& name) {
    if (Value* p = find(name, ParameterKind::Trigger, true)) p->b = false;
}
bool Animator::getTrigger(const std::string& name) const {
    const Value* p = find(name, ParameterKind::Trigger);
    return p && p->b;
}

// ---- states ----

bool Animator::hasController() const {
    ensureLoaded();
    return def_ != nullptr;
}

int Animator::layerCount() const {
    ensureLoaded();
    return static_cast<int>(layers_.size());
}

std::string Animator::currentState(int layer) const {
    ensureLoaded();
    // layers_ has one entry per layer of def_ and is empty without one, so passing this test also
    // proves that def_ is set.
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    return def_->layers[layer].states[layers_[layer].state].name;
}

// Compared in place: asked every frame by every fighter, a copy of the name would allocate.
bool Animator::isInState(std::string_view state, int layer) const {
    ensureLoaded();
    // Agrees with currentState, which gives an empty name for a layer that does not exist.
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return state.empty();
    return def_->layers[layer].states[layers_[layer].state].name == state;
}

float Animator::normalizedTime(int layer) const {
    ensureLoaded();
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
    const LayerRun& run = layers_[layer];
    // Not wrapped for looping states: 5 s into a state of 2 s gives 2.5, halfway through the third
    // pass.
    return static_cast<float>(run.time / def_->layers[layer].states[run.state].length);
}

void Animator::play(const std::string& state, int layer, float normalizedTime) {
    ensureLoaded();
    int li = -1, si = -1;
    for (int i = 0; i < static_cast<int>(layers_.size()); ++i) {
        // A negative layer searches all layers, and the first one that has the state wins.
        if (layer >= 0 && i != layer) continue;
        si = def_->layers[i].stateIndex(state);
        if (si >= 0) {
            li = i;
            break;
        }
    }
    if (li < 0) {
        warnOnce("state/" + state + "/" + std::to_string(layer),
                 "animator '" + loadedName_ + "' on '" + gameObject().name + "': no state '" + state + "'" +
                     (layer >= 0 ? " on layer " + std::to_string(layer) : ""));
        return;
    }
    // Negative infinity means no start time was asked for: a state already playing runs on, and
    // another starts at 0.
    const bool keep = std::isinf(normalizedTime) && normalizedTime < 0;
    if (keep && layers_[li].state == si) return;  // repeated requests leave a playing state alone
    const double length = def_->layers[li].states[si].length;
    // The start time is a fraction of the length: 0.5 of a 2 s state starts at 1 s, and finite
    // negative values start at 0.
    enter(static_cast<size_t>(li), si, keep ? 0.0 : std::max(0.0, static_cast<double>(normalizedTime)) * length);
}

void Animator::enter(size_t layer, int state, double time) {
    LayerRun& run = layers_[layer];
    run.state = state;
    run.time = time;
    run.freshStart = true;
    // Renewed even when the same state is entered again, so fireEvents notices a restart that the
    // state index alone would not show.
    run.generation = ++changes_;
}

// ---- one update ----

void Animator::advance(float dt) {
    ensureLoaded();
    if (!def_) return;
    // Events may swap the controller or restart this Animator; keep the definition alive meanwhile.
    std::shared_ptr<const AnimatorController> def = def_;
    // A negative speed counts as a pause, so time never runs backwards.
    const double step = std::max(0.0, static_cast<double>(dt) * speed);
    for (size_t li = 0; li < def->layers.size(); ++li) {
        // Tested before each layer, because events of the previous one may have replaced the
        // controller or disabled the Animator.
        if (def_ != def || !isActiveAndEnabled()) return;
        advanceLayer(li, step);
    }
}

void Animator::advanceLayer(size_t li, double step) {
    // 1. one instant transition
    if (int t = readyTransition(li); t >= 0) {
        const AnimatorTransition& tr = def_->layers[li].transitions[t];
        // Only the transition taken consumes its triggers. Layers share values_, so a later layer
        // no longer sees them in this update.
        for (const AnimatorCondition& c : tr.conditions)
            if (values_[c.parameter].kind == ParameterKind::Trigger && c.mode == ConditionMode::If)
                values_[c.parameter].b = false;
        enter(li, tr.to, 0.0);
    }
    // 2. time and events; a paused Animator (speed 0) neither moves nor fires
    if (step <= 0) return;
    LayerRun& run = layers_[li];
    const double from = run.time;
    // Time moves before the events fire, so a receiver that asks for normalizedTime sees the end
    // of the step.
    run.time += step;
    // Receivers may rebuild layers_, so run is not used after the call. On false, freshStart may
    // belong to a newly entered state and must stay set.
    if (fireEvents(li, run.generation, from, from + step)) layers_[li].freshStart = false;
}

int Animator::readyTransition(size_t li) const {
    const AnimatorLayer& layer = def_->layers[li];
    const LayerRun& run = layers_[li];
    auto ready = [&](int index) {
        const AnimatorTransition& t = layer.transitions[index];
        // An any-state transition does not re-enter its own target; otherwise a condition that
        // stays true would restart the state on every update.
        if (t.from < 0 && t.to == run.state) return false;
        // exitTime is a fraction of the length, and negative means none: 0.9 on a 2 s state holds
        // the transition back until 1.8 s.
        if (t.exitTime >= 0 && run.time + kTimeEpsilon < t.exitTime * layer.states[run.state].length) return false;
        // All conditions must hold; with an empty list the exit time alone decides.
        for (const AnimatorCondition& c : t.conditions) {
            const Value& v = values_[c.parameter];
            bool holds = false;
            switch (c.mode) {
                case ConditionMode::Greater: holds = v.kind == ParameterKind::Int ? v.i > c.intThreshold : v.f > c.threshold; break;
                case ConditionMode::Less: holds = v.kind == ParameterKind::Int ? v.i < c.intThreshold : v.f < c.threshold; break;
                case ConditionMode::Equals: holds = v.i == c.intThreshold; break;
                case ConditionMode::NotEqual: holds = v.i != c.intThreshold; break;
                case ConditionMode::If: holds = v.b; break;
                case ConditionMode::IfNot: holds = !v.b; break;
            }
            if (!holds) return false;
        }
        return true;
    };
    // Any-state transitions go before the state's own, and within each list the first ready one
    // wins.
    for (int t : layer.anyState)
        if (ready(t)) return t;
    for (int t : layer.fromState[run.state])
        if (ready(t)) return t;
    return -1;
}

// Fires the events of the layer's state whose times lie in the step [from, to). Returns false when
// an event moved the layer to another state (or took the object away) and the rest was dropped.
bool Animator::fireEvents(size_t li, uint32_t generation, double from, double to) {
    if (def_->layers[li].states[layers_[li].state].events.empty()) return true;
    // Held for the loop: an event's receiver may swap the controller.
    std::shared_ptr<const AnimatorController> def = def_;
    const AnimatorState& s = def->layers[li].states[layers_[li].state];
    // Windows of successive steps are shifted by the same epsilon, so they tile the time line and
    // each event occurrence falls in exactly one; the first window after entering also takes time 0.
    const double lo = from + (layers_[li].freshStart ? -kTimeEpsilon : kTimeEpsilon);
    // For a step from 0.02 to 0.04 the window ends at 0.04001, so an event at 0.04 fires now; the
    // next window starts at 0.04001 and leaves it out.
    const double hi = to + kTimeEpsilon;
    const double L = s.length;
    // With a 1 s loop, a step from 0.95 to 1.05 covers passes 0 and 1: an event at 0.98 fires in
    // the first, one at 0.03 in the second, as 1.03. A state that does not loop has pass 0 only.
    const long long first = s.loop ? static_cast<long long>(std::floor(std::max(lo, 0.0) / L)) : 0;
    const long long last = s.loop ? static_cast<long long>(std::floor(hi / L)) : 0;
    // Time has already moved by the full step, so events beyond the pass limit are dropped, not
    // postponed.
    for (long long pass = first; pass <= last && pass - first < kMaxPassesPerStep; ++pass) {
        const double base = static_cast<double>(pass) * L;
        for (const AnimationEvent& e : s.events) {
            const double at = base + e.time;
            if (at < lo || at >= hi) continue;
            invokeEvent(e.operation, s.name);
            // The bound on li is tested before the layer is indexed, since a receiver may have
            // left fewer layers.
            if (def_ != def || li >= layers_.size() || layers_[li].generation != generation || !isActiveAndEnabled())
                return false;
        }
    }
    return true;
}

void Animator::invokeEvent(const std::string& operation, const std::string& stateName) {
    bool received = false;
    // Index loop: a receiver may add components to this object.
    const auto& comps = gameObject().components();
    // invoke stands left of the || so that every component gets the event, even after one has
    // accepted it.
    for (size_t i = 0; i < comps.size(); ++i) received = comps[i]->invoke(operation) || received;
    if (!received)
        warnOnce("event/" + operation, "animator '" + loadedName_ + "' on '" + gameObject().name + "': event '" +
                                           operation + "' of state '" + stateName + "' has no receiver");
}

// ---- reflected views ----

AnimatorParameterValues Animator::parameters() const {
    ensureLoaded();
    AnimatorParameterValues out;
    for (const Value& v : values_) {
        switch (v.kind) {
            // JSON has no infinity or NaN, so such a value is written as null.
            case ParameterKind::Float: out.values[v.name] = std::isfinite(v.f) ? json(static_cast<double>(v.f)) : json(nullptr); break;
            case ParameterKind::Int: out.values[v.name] = v.i; break;
            case ParameterKind::Bool:
            case ParameterKind::Trigger: out.values[v.name] = v.b; break;
        }
    }
    return out;
}

void Animator::setParameters(AnimatorParameterValues v) {
    ensureLoaded();
    for (auto it = v.values.begin(); it != v.values.end(); ++it) {
        const std::string& name = it.key();
        const json& j = it.value();
        auto declared = std::find_if(values_.begin(), values_.end(), [&](const Value& x) { return x.name == name; });
        // A declared kind decides; otherwise the JSON value does: true gives Bool, 3 gives Int,
        // 3.5 gives Float.
        const ParameterKind kind = declared != values_.end() ? declared->kind
                                   : j.is_boolean()          ? ParameterKind::Bool
                                   : j.is_number_integer()   ? ParameterKind::Int
                                                             : ParameterKind::Float;
        // A Float takes whole numbers too, but an Int refuses 3.0. An undeclared string falls to
        // Float above and is refused here.
        const bool fits = (kind == ParameterKind::Float && j.is_number()) || (kind == ParameterKind::Int && j.is_number_integer()) ||
                          ((kind == ParameterKind::Bool || kind == ParameterKind::Trigger) && j.is_boolean());
        // Values are applied one by one, so those before the bad one stay set when this throws.
        if (!fits) throw FieldError("parameter '" + name + "' is a " + parameterKindName(kind) + ", found " + jsonKind(j));
        switch (kind) {
            case ParameterKind::Float: {
                float f = 0;
                if (!jsonToFloat(j, f)) throw FieldError("parameter '" + name + "': " + jsonPreview(j) + " is beyond the range of a float");
                setFloat(name, f);
                break;
            }
            case ParameterKind::Int: {
                int i = 0;
                if (!jsonToInt32(j, i)) throw FieldError("parameter '" + name + "': " + jsonPreview(j) + " is beyond the 32-bit range");
                setInteger(name, i);
                break;
            }
            case ParameterKind::Bool: setBool(name, j.get<bool>()); break;
            case ParameterKind::Trigger: j.get<bool>() ? setTrigger(name) : resetTrigger(name); break;
        }
    }
}

// Lists one name per layer in layer order, the form setStates takes back.
std::vector<std::string> Animator::states() const {
    ensureLoaded();
    std::vector<std::string> out;
    for (int i = 0; i < static_cast<int>(layers_.size()); ++i) out.push_back(currentState(i));
    return out;
}

void Animator::setStates(std::vector<std::string> s) {
    // The position in the list is the layer; an entry beyond the last layer only logs a warning in
    // play.
    for (size_t i = 0; i < s.size(); ++i) play(s[i], static_cast<int>(i));
}

void FieldCodec<AnimatorParameterValues>::read(AnimatorParameterValues& v, const json& j, const Scene&) {
    // Only the outer shape is tested here; the kind of each value depends on the Animator's
    // controller, so setParameters tests it.
    if (!j.is_object()) throw FieldError("expected an object of parameter values, found " + jsonKind(j));
    v.values = j;
}

}  // namespace platform
