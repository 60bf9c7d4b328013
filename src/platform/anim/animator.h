// Animator: an animation state machine read from assets/animators/<controller>.json, with float,
// bool, integer and trigger parameters, layers, transitions and named events that call operations
// on the components of this object. The AnimationService advances it once per frame.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"
#include "platform/core/type_builder.h"

namespace platform {

struct AnimatorController;
class AnimationService;

// The parameters of one Animator as JSON ({"speed": 0.0, "attack": false, ...}), for state dumps.
struct AnimatorParameterValues {
    json values = json::object();
};

class Animator : public Component {
    PLATFORM_COMPONENT(Animator)
public:
    std::string controller;  // asset name, without extension; empty: no controller
    float speed = 1.0f;      // playback rate; 0 pauses, negative counts as 0

    ~Animator() override;

    // Parameters. A name the controller does not declare, or a call of the wrong kind, logs one
    // warning (per controller and name) and reads as 0 / false. Without a controller (none named,
    // or it failed to load) a set creates the parameter, so set and get still pair up.
    void setFloat(const std::string& name, float v);
    float getFloat(const std::string& name) const;
    void setBool(const std::string& name, bool v);
    bool getBool(const std::string& name) const;
    void setInteger(const std::string& name, int v);
    int getInteger(const std::string& name) const;
    // A trigger stays set until a transition that tests it fires, or until it is reset.
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool getTrigger(const std::string& name) const;

    // Plays a state by name. layer -1: the first layer that has a state of that name.
    // normalizedTime left out: a state that already plays there goes on (no restart), any other
    // starts at time 0; given: always (re)starts at that point (0 = start, 1 = one pass).
    // An unknown state logs one warning and changes nothing.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
    void play(const std::string& state, int layer = -1, float normalizedTime = kKeepTime);

    // The state playing now on `layer`; empty without states or for a layer out of range.
    std::string currentState(int layer = 0) const;
    bool isInState(std::string_view state, int layer = 0) const;
    // Seconds spent in the current state divided by its length (1 = one pass; grows past 1).
    float normalizedTime(int layer = 0) const;
    int layerCount() const;
    bool hasController() const;

    // Reflected views for dumps (and scene files that list them after "controller").
    AnimatorParameterValues parameters() const;
    void setParameters(AnimatorParameterValues v);
    std::vector<std::string> states() const;  // current state of every layer
    void setStates(std::vector<std::string> s);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationService;
    struct Value {
        std::string name;
        ParameterKind kind;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct LayerRun {
        int state = -1;
        double time = 0;          // seconds in the current state
        bool freshStart = true;   // the next step's window includes its start time
        uint32_t generation = 0;  // new on every state change or restart; events stop when it moves
    };

    void ensureLoaded() const;
    void reset();
    void advance(float dt);  // called by the AnimationService
    void advanceLayer(size_t layer, double step);
    int readyTransition(size_t layer) const;
    void enter(size_t layer, int state, double time);
    bool fireEvents(size_t layer, uint32_t generation, double from, double to);
    void invokeEvent(const std::string& operation, const std::string& stateName);
    Value* find(const std::string& name, ParameterKind kind, bool creating);
    const Value* find(const std::string& name, ParameterKind kind) const;
    void warnOnce(const std::string& key, const std::string& message) const;
    AnimationService& service() const;

    std::shared_ptr<const AnimatorController> def_;
    std::vector<Value> values_;
    std::vector<LayerRun> layers_;
    std::string loadedName_;
    bool loaded_ = false;
    bool disabledSinceEnable_ = false;
    uint32_t changes_ = 0;  // source of LayerRun::generation
    AnimationService* registeredWith_ = nullptr;
};

template <> struct FieldCodec<AnimatorParameterValues> {
    static void read(AnimatorParameterValues& v, const json& j, const Scene&);
    static json write(const AnimatorParameterValues& v, const Scene&) { return v.values; }
};

}  // namespace platform

// ---- Controller files ----
//
// assets/animators/NAME.json (the asset root is Engine::assetRoot(), see platform::assetDirectory;
// ). Every object may carry a "comment" key; any other unknown key is an error, and so is a
// reference to a state or parameter that is not declared. A broken or missing file logs one error
// naming the file and the place; the Animator then runs without states.
//
//   { "parameters": [ {"name": "speed",  "type": "float", "default": 0},
//                     {"name": "hangout", "type": "int", "default": 1},
//                     {"name": "isAttacking", "type": "bool"},
//                     {"name": "attack", "type": "trigger"} ],          // triggers take no default
//     "layers": [
//       { "name": "Base", "defaultState": "Unarmed Idle",
//         "states": [ {"name": "Unarmed Idle", "length": 2.0, "loop": true},
//                     {"name": "Swing", "length": 1.0,
//                      "events": [ {"time": 0.5, "operation": "reduceHP"} ]} ],
//         "transitions": [
//           {"from": "Unarmed Idle", "to": "Swing",
//            "conditions": [ {"parameter": "attack", "mode": "if"} ]},
//           {"from": "Swing", "to": "Unarmed Idle", "exitTime": 1.0},
//           {"from": "*", "to": "Run",
//            "conditions": [ {"parameter": "speed", "mode": "greater", "threshold": 0.1} ]} ] } ] }
//
// Modes: "greater"/"less" for floats and ints, "equals"/"notEqual" for ints, "if"/"ifNot" for
// bools and triggers. "from": "*" means from any state (never into the state already playing).
//
// One update of a layer, with step = frame time x speed:
//   1. Transitions: those from any state first, then the current state's, in file order; the first
//      whose conditions all hold and whose exit time (if any) the state has reached fires. It is
//      instant: the target starts at time 0 and the triggers it tested are consumed. At most one
//      transition per layer per update. An exit time is normalised (1.0 = the end of one pass) and,
//      once reached, stays reached for as long as the state plays.
//   2. Time: the (possibly new) state advances by step, and every event whose time lies in the
//      step's window [from, to) fires, in time order: the named operation is called on every
//      component of this object that has it (disabled ones too, as animation events do). An event
//      at a state's time 0 fires in the first update after the state is entered; an event at the
//      exact end of a step (within 10 µs) fires in that step. A non-looping state fires each event
//      once per pass through it; a looping state fires them again on every loop. If an event changes
//      the layer's state or deactivates the object, the rest of that step's events are dropped.
// Layers update in file order; parameters are shared between them. play() requests take effect at
// once and are seen by the next update. When the object is activated again after a deactivation
// (or the Animator re-enabled), the Animator restarts: default states, default parameters.
