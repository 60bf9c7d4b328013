// UI widget state: what the HUD shows and what a person (or script) can press. The client draws
// them; this layer keeps their state, dispatches presses (UiService) and reads the stick.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace platform {

// Where a widget sits on screen, for the client's layout. Reference screen 1280 x 720 pixels,
// scaled uniformly by the client to the real one. Scene field "rect".
struct UiRect {
    float anchorX = 0.5f, anchorY = 0.5f;  // point of the screen the widget hangs from, 0..1; (0, 0) top left
    float x = 0, y = 0;                    // offset of the widget's centre from the anchor, reference pixels (+y down)
    float width = 160, height = 40;        // reference pixels, >= 0
    static void reflect(FieldTable<UiRect>& t);
};

// Common part of every widget: its place on screen.
class Widget : public Component {
public:
    UiRect rect;
};

class Text : public Widget {
    PLATFORM_COMPONENT(Text)
public:
    std::string text;
    Color color = Color::white();
    int fontSize = 24;  // reference pixels
};

class Image : public Widget {
    PLATFORM_COMPONENT(Image)
public:
    Color color = Color::white();
    float fillAmount = 1.0f;  // 0..1; the client clamps when drawing
};

class Slider : public Widget {
    PLATFORM_COMPONENT(Slider)
public:
    float minValue = 0, maxValue = 1, value = 0;
    // value mapped to 0..1 and clamped; 0 when the range is empty.
    float normalizedValue() const;
};

// A button calls `operation` on `target` when pressed while its object is active in the
// hierarchy and the button itself is enabled.
class Button : public Widget {
    PLATFORM_COMPONENT(Button)
public:
    Component* target = nullptr;
    std::string operation;  // a no-argument operation of target's type (see reflect.h)
    // Presses the button as a person would. Returns whether the operation ran. A press on a hidden
    // or disabled button, or on one without a target or with an unknown operation, does nothing
    // and logs one warning line naming the button. An exception thrown by the operation is logged
    // as an error.
    bool press();
    bool isPressable() const { return isActiveAndEnabled(); }
};

// The on-screen stick. Reads FrameInput::stick of the current frame, each axis clamped to
// [-1, 1] (a non-number reads 0). Reads (0, 0) while disabled or hidden. After each enabling, the
// first one included, it reads (0, 0) until a touch begins that is newer than the one current at
// enabling (StickInput::touchId greater than it then), so a finger that was already down does not
// steer. At the start of a run no touch is current, so the first touch counts.
class Joystick : public Widget {
    PLATFORM_COMPONENT(Joystick)
public:
    float horizontal() const;
    float vertical() const;
    // True while a touch that this joystick accepts is on it.
    bool isTouched() const;
    void OnEnable() override;

private:
    bool accepts() const;
    uint32_t gateTouch_ = 0;     // only touches newer than this one count
};

}  // namespace platform
