/*
 * Pointer, pad and key state is stored as it arrives, and read() turns it into one pair of axes: a
 * drag wins over the pad, and the pad over the keys. pointerDown sets origin and knob together,
 * pointerMove shifts the knob alone, and release leaves both where they were.
 */
#include "app/window/stick_mapper.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// Scales (x, y) into the unit disc.
void clampToDisc(float& x, float& y) {
    float len = std::sqrt(x * x + y * y);
    // Shorter vectors stay as they are, so a partial tilt survives and (0, 0) is never divided by
    // zero; (1, 1) becomes about (0.71, 0.71).
    if (len > 1) {
        x /= len;
        y /= len;
    }
}

}  // namespace

void StickMapper::setScreen(float width, float height) {
    width_ = std::max(width, 1.0f);
    height_ = std::max(height, 1.0f);
}

bool StickMapper::inDragArea(float x, float y) const {
    return x >= 0 && x <= width_ * 2 / 3 && y >= height_ / 3 && y <= height_;
}

bool StickMapper::pointerDown(int64_t pointer, float x, float y) {
    if (dragging_ || !inDragArea(x, y)) return false;
    dragging_ = true;
    newTouch_ = true;  // even when a release and this press fall between two frames
    pointer_ = pointer;
    ox_ = kx_ = x;
    oy_ = ky_ = y;
    return true;
}

void StickMapper::pointerMove(int64_t pointer, float x, float y) {
    if (!dragging_ || pointer != pointer_) return;
    // With radius 90, a pointer 180 pixels right of the origin gives dx 2, cut to 1, so the knob
    // stops 90 pixels out.
    float dx = (x - ox_) / radius_, dy = (y - oy_) / radius_;
    clampToDisc(dx, dy);
    kx_ = ox_ + dx * radius_;
    ky_ = oy_ + dy * radius_;
}

void StickMapper::pointerUp(int64_t pointer) {
    if (dragging_ && pointer == pointer_) release();
}

void StickMapper::release() {
    dragging_ = false;
    pointer_ = -1;
}

void StickMapper::setPad(float x, float y) {
    // std::clamp would let NaN through, so non-finite values count as centred.
    padX_ = std::isfinite(x) ? std::clamp(x, -1.0f, 1.0f) : 0;
    padY_ = std::isfinite(y) ? std::clamp(y, -1.0f, 1.0f) : 0;
}

platform::StickInput StickMapper::read() {
    float h = 0, v = 0;
    bool held = false;
    if (dragging_) {
        h = (kx_ - ox_) / radius_;
        v = (oy_ - ky_) / radius_;  // screen y grows downwards
        held = true;
    } else if (padX_ * padX_ + padY_ * padY_ > kPadDeadZone * kPadDeadZone) {
        h = padX_;
        v = -padY_;
        held = true;
    } else if (keys_.left != keys_.right || keys_.up != keys_.down) {
        // Opposite keys cancel: left and right together give 0.
        h = float(keys_.right) - float(keys_.left);
        v = float(keys_.up) - float(keys_.down);
        held = true;
    }
    clampToDisc(h, v);
    // Going from drag to pad or keys with no untouched read between keeps the id.
    if (held && (!wasHeld_ || newTouch_)) ++touchId_;
    newTouch_ = false;
    wasHeld_ = held;
    return platform::StickInput{h, v, held, touchId_};
}

}  // namespace app
