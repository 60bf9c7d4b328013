// Animator: an animation state machine read from assets/animators/<controller>.json, with float,
// bool, integer and trigger parameters, layers, transitions and named events that call operations
// on the components of this object.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {

class Animator : public Component {
    PLATFORM_COMPONENT(Animator)
public:
    std::string controller;  // asset name, without extension
    float speed = 1.0f;      // playback rate

    void setFloat(const std::string& name, float v);
    float getFloat(const std::string& name) const;
    void setBool(const std::string& name, bool v);
    bool getBool(const std::string& name) const;
    void setInteger(const std::string& name, int v);
    int getInteger(const std::string& name) const;
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool getTrigger(const std::string& name) const;

    void play(const std::string& state, int layer = 0);
    std::string currentState(int layer = 0) const;
    bool isInState(const std::string& state, int layer = 0) const { return currentState(layer) == state; }
};

}  // namespace platform
