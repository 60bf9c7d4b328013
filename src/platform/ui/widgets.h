// UI widget state: what the HUD shows and what a person (or script) can press. The client draws them.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace platform {

class Text : public Component {
    PLATFORM_COMPONENT(Text)
public:
    std::string text;
};

class Image : public Component {
    PLATFORM_COMPONENT(Image)
public:
    Color color = Color::white();
    float fillAmount = 1.0f;  // 0..1
};

class Slider : public Component {
    PLATFORM_COMPONENT(Slider)
public:
    float minValue = 0, maxValue = 1, value = 0;
};

// A button calls `operation` on `target` when pressed while its object is active in the hierarchy.
class Button : public Component {
    PLATFORM_COMPONENT(Button)
public:
    Component* target = nullptr;
    std::string operation;
    // Presses the button as a person would; false (and a warning) when its object is hidden.
    bool press();
};

// The on-screen stick. Reads (0, 0) while disabled; after being enabled it reads only a touch
// that began after that.
class Joystick : public Component {
    PLATFORM_COMPONENT(Joystick)
public:
    float horizontal() const;
    float vertical() const;
    void OnEnable() override;

private:
    uint32_t firstTouch_ = 0;
};

}  // namespace platform
