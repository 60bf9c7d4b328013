// Window input: the window as an input source. Collects what a person does between two frames
// (the stick from mouse, touch, keys and controller; button clicks on the HUD; key presses) and
// hands it to the loop as one FrameInput per frame. Knows no window library: the SDL side feeds
// it events in pixel coordinates.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/hud/hud_layout.h"
#include "platform/core/input_source.h"
#include "app/window/stick_mapper.h"

namespace app {

using platform::InputSource;

class WindowInput : public InputSource {
public:
    platform::FrameInput next(platform::Engine& engine, int64_t frame) override;

    void setFrameTime(float seconds) { frameTime_ = seconds; }
    void setLayout(const HudLayout& layout);
    const HudLayout& layout() const { return layout_; }
    StickMapper& stick() { return stick_; }
    const StickMapper& stick() const { return stick_; }

    // A pointer (mouse button or finger) in pixels. A press that starts on a visible HUD button
    // presses it when it ends on that button (a click); anything else may start a drag.
    void pointerDown(platform::Engine& engine, int64_t pointer, float x, float y);
    void pointerMove(int64_t pointer, float x, float y);
    void pointerUp(platform::Engine& engine, int64_t pointer, float x, float y);
    // A key went down (not a repeat): its name as the game tests it, e.g. "R".
    void keyDown(const std::string& name) { keys_.push_back(name); }
    // Space, Enter or the controller's A: presses the topmost button on screen, if one shows.
    void confirm(platform::Engine& engine);
    // Where the mouse was last seen, in pixels (for hover); negative before it moved.
    float pointerX() const { return pointerX_; }
    float pointerY() const { return pointerY_; }
    // Object ids of the buttons a pointer went down on and still holds (they show pressed).
    std::vector<std::string> heldButtons() const;
    // Button presses made since the last call (each one clicks).
    int takeClicks() { return std::exchange(clicks_, 0); }

private:
    StickMapper stick_;
    HudLayout layout_;
    float frameTime_ = 1.0f / 60.0f;
    struct Held { int64_t pointer; std::string button; };
    std::vector<Held> held_;  // pointers that went down on a button
    std::vector<std::string> presses_, keys_;
    int clicks_ = 0;
    float pointerX_ = -1, pointerY_ = -1;
};

}  // namespace app
