// AnimatorController: the parsed, read-only form of one controller file
// (assets/animators/NAME.json, format at the end of animator.h). Shared by every Animator that
// names it; the AnimationService loads each one once per engine.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"
#include "platform/core/status.h"

namespace platform {

enum class ParameterKind { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    ParameterKind kind = ParameterKind::Float;
    float f = 0;     // default of a float
    int i = 0;       // default of an int
    bool b = false;  // default of a bool (triggers always start unset)
};

enum class ConditionMode { Greater, Less, Equals, NotEqual, If, IfNot };

struct AnimatorCondition {
    int parameter = -1;  // index into AnimatorController::parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;  // floats
    int intThreshold = 0; // ints
};

struct AnimationEvent {
    float time = 0;         // seconds into the state, [0, length]
    std::string operation;  // called on every component of the Animator's object that has it
};

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds of one pass, > 0
    bool loop = false;
    std::vector<AnimationEvent> events;  // sorted by time
};

struct AnimatorTransition {
    int from = -1;  // state index; -1 for "from any state"
    int to = 0;
    std::vector<AnimatorCondition> conditions;  // all must hold
    float exitTime = -1;  // normalised time the source must have reached; < 0 for none
};

struct AnimatorLayer {
    std::string name;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<int> anyState;                  // transition indices from any state, file order
    std::vector<std::vector<int>> fromState;    // per state: its own transition indices, file order

    int stateIndex(const std::string& n) const;  // -1 when absent
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    int parameterIndex(const std::string& n) const;  // -1 when absent
};

// Parses and checks a controller. A controller that does not fit the format fails with one line
// naming the place ("layers[0].states[1]: unknown key 'moton'").
Result<AnimatorController> parseAnimatorController(const nlohmann::ordered_json& j, const std::string& name);

const char* parameterKindName(ParameterKind k);

}  // namespace platform
