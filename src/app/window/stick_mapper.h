// Stick mapper: turns what a person does (a drag with the mouse or a finger, WASD or the arrow
// keys, a game controller's left stick) into the one on-screen joystick's axes. Knows no window
// library: the window feeds it pixel coordinates and key states.
//
// A drag starts only in the lower-left two thirds of the screen (x within the left two thirds,
// y within the lower two thirds); where it starts is the stick's centre, and the knob follows the
// pointer up to `radius` pixels away. Keys and the controller stick feed the same axes while no
// drag is on. Each time the stick goes from untouched to touched, the touch id grows by one, which
// is how the engine's joystick tells a new touch from one held through a disabled time.
#pragma once

#include <cstdint>

#include "platform/core/engine.h"

namespace app {

struct StickKeys {
    bool left = false, right = false, up = false, down = false;
};

class StickMapper {
public:
    void setScreen(float width, float height);
    // Pixels from the centre at which an axis reaches 1. Scales with the window (see HUD layout).
    void setRadius(float pixels) { radius_ = pixels > 1 ? pixels : 1; }
    float radius() const { return radius_; }

    // True when (x, y), in pixels with (0, 0) top left, lies in the drag area.
    bool inDragArea(float x, float y) const;
    // A pointer (mouse button or finger) went down. Returns whether the stick took it: only in
    // the drag area, and only while no other pointer drags it.
    bool pointerDown(int64_t pointer, float x, float y);
    void pointerMove(int64_t pointer, float x, float y);
    void pointerUp(int64_t pointer);
    // Forgets the drag (the window lost focus, say).
    void release();

    void setKeys(StickKeys keys) { keys_ = keys; }
    // Controller left stick, each axis in [-1, 1] with +y down as SDL reports it.
    void setPad(float x, float y);

    // The stick for this frame. Call once per frame: it advances the touch id.
    platform::StickInput read();

    // For drawing: is a drag on, where it began and where the knob is, in pixels.
    bool dragging() const { return dragging_; }
    float originX() const { return ox_; }
    float originY() const { return oy_; }
    float knobX() const { return kx_; }
    float knobY() const { return ky_; }

    static constexpr float kPadDeadZone = 0.2f;

private:
    float width_ = 1280, height_ = 720, radius_ = 90;
    bool dragging_ = false;
    int64_t pointer_ = -1;
    float ox_ = 0, oy_ = 0, kx_ = 0, ky_ = 0;
    StickKeys keys_;
    float padX_ = 0, padY_ = 0;
    bool wasHeld_ = false;
    bool newTouch_ = false;
    uint32_t touchId_ = 0;
};

}  // namespace app
