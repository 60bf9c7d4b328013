/*
 * Events gather here between frames, and next() drains them into one FrameInput. A pointer that
 * goes down on a button is kept in held_ and starts no drag; its press is queued only if the
 * release finds the same button under it.
 */
#include "app/window/window_input.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace app {

void WindowInput::setLayout(const HudLayout& layout) {
    layout_ = layout;
    stick_.setScreen(layout.width, layout.height);
    // At scale 2 the stick needs 180 pixels of travel for full tilt.
    stick_.setRadius(90 * layout.scale);
}

void WindowInput::pointerDown(platform::Engine& engine, int64_t pointer, float x, float y) {
    if (platform::Button* b = buttonAt(engine, layout_, x, y)) {
        // The id is kept instead of the Button pointer, so nothing dangles if the object is
        // destroyed before the release.
        held_.push_back({pointer, b->gameObject().id});
        return;
    }
    stick_.pointerDown(pointer, x, y);
}

void WindowInput::pointerMove(int64_t pointer, float x, float y) {
    pointerX_ = x;
    pointerY_ = y;
    stick_.pointerMove(pointer, x, y);
}

void WindowInput::pointerUp(platform::Engine& engine, int64_t pointer, float x, float y) {
    // Safe to call for a button's pointer too, as the stick ignores pointers other than the one
    // dragging it.
    stick_.pointerUp(pointer);
    auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.pointer == pointer; });
    if (it == held_.end()) return;
    platform::Button* b = buttonAt(engine, layout_, x, y);
    if (b && b->gameObject().id == it->button) {
        presses_.push_back(it->button);
        ++clicks_;
    }
    held_.erase(it);
}

void WindowInput::confirm(platform::Engine& engine) {
    if (platform::Button* b = topButton(engine)) {
        presses_.push_back(b->gameObject().id);
        ++clicks_;
    }
}

std::vector<std::string> WindowInput::heldButtons() const {
    std::vector<std::string> labels;
    for (const Held& h : held_) labels.push_back(h.button);
    return labels;
}

platform::FrameInput WindowInput::next(platform::Engine& /*engine*/, int64_t /*frame*/) {
    platform::FrameInput in;
    in.deltaTime = frameTime_;
    in.stick = stick_.read();
    // Swapping empties the queue as it hands it over, so a press reaches one frame only; clicks_
    // is counted apart and reset by takeClicks().
    in.presses.swap(presses_);
    in.keysDown.swap(keys_);
    return in;
}

}  // namespace app
