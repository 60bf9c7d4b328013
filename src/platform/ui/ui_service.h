// UI service: delivers the frame's button presses (FrameInput::presses) at the input phase.
#pragma once

#include <string>

#include "platform/core/engine.h"

namespace platform {

class Button;

class UiService : public Service {
public:
    explicit UiService(Engine& engine) : engine_(engine) {}
    void step(Phase phase, float dt) override;

    // A press names a button by its object's id or by its bound operation's name. The id wins;
    // among buttons bound to the operation, the first pressable one in scene order (kept objects
    // first) is pressed. A press that finds only hidden buttons presses the first of them, which
    // logs the warning; a press naming no button logs one warning. Returns whether an operation ran.
    bool press(const std::string& name);
    // The button a press of `name` reaches, or null when it names none.
    Button* find(const std::string& name) const;

private:
    Engine& engine_;
};

}  // namespace platform
