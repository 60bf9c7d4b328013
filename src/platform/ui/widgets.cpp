/*
 * Holds the reflection tables of the widgets and the logic behind the slider, the button and the
 * stick. A press passes three checks (pressable, target, known operation) before the operation is
 * called through the target's type information. The joystick stores no axis values: each query
 * reads the engine's current input again and first asks accepts, which compares the touch id with
 * the one noted in OnEnable.
 */
#include "platform/core/type_builder.h"
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/engine.h"

namespace platform {

void UiRect::reflect(FieldTable<UiRect>& t) {
    t.field("anchorX", &UiRect::anchorX)
        .field("anchorY", &UiRect::anchorY)
        .field("x", &UiRect::x)
        .field("y", &UiRect::y)
        .field("width", &UiRect::width)
        .field("height", &UiRect::height);
}

PLATFORM_REFLECT(Text) {
    t.field("text", &Text::text).field("color", &Text::color).field("fontSize", &Text::fontSize);
    t.field<UiRect>("rect", &Text::rect);
}

PLATFORM_REFLECT(Image) {
    t.field("color", &Image::color).field("fillAmount", &Image::fillAmount);
    t.field<UiRect>("rect", &Image::rect);
}

PLATFORM_REFLECT(Slider) {
    t.field("minValue", &Slider::minValue).field("maxValue", &Slider::maxValue).field("value", &Slider::value);
    t.field<UiRect>("rect", &Slider::rect);
}

PLATFORM_REFLECT(Button) {
    t.field("target", &Button::target).field("operation", &Button::operation);
    t.field<UiRect>("rect", &Button::rect);
}

PLATFORM_REFLECT(Joystick) { t.field<UiRect>("rect", &Joystick::rect); }

// ---- Slider ----

float Slider::normalizedValue() const {
    float range = maxValue - minValue;
    // Written as a negated comparison so that a NaN range ends here as well as a zero one. A
    // reversed range is allowed: min 10, max 0 and value 4 give -6 / -10 = 0.6.
    if (!(std::fabs(range) > 0)) return 0;
    float n = (value - minValue) / range;
    // std::clamp would let a NaN through, for example from a NaN value, so that case is answered
    // first.
    return std::isnan(n) ? 0 : std::clamp(n, 0.0f, 1.0f);
}

// ---- Button ----

bool Button::press() {
    Log& log = gameObject().engine().log();
    if (!isPressable()) {
        log.warning("button '" + gameObject().id + "' is hidden or disabled: press ignored");
        return false;
    }
    if (!target) {
        log.warning("button '" + gameObject().id + "' has no target: press ignored");
        return false;
    }
    const OperationInfo* op = target->type().operation(operation);
    if (!op) {
        log.warning("button '" + gameObject().id + "': " + target->typeName() + " has no operation '" + operation +
                    "': press ignored");
        return false;
    }
    try {
        op->call(*target);
    } catch (const std::exception& e) {
        // A std::exception stops here and the press still returns true, because the operation was
        // started.
        log.error("button '" + gameObject().id + "': " + operation + " failed: " + e.what());
    }
    return true;
}

// ---- Joystick ----

namespace {
float axis(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f); }
}  // namespace

void Joystick::OnEnable() {
    // The touch in progress now (if any) began before this joystick was there to take it.
    gateTouch_ = gameObject().engine().input().stick.touchId;
}

bool Joystick::accepts() const {
    // Strictly greater: enabled during touch 3, the joystick refuses touch 3 and accepts touch 4.
    return isActiveAndEnabled() && gameObject().engine().input().stick.touchId > gateTouch_;
}

float Joystick::horizontal() const { return accepts() ? axis(gameObject().engine().input().stick.h) : 0.0f; }
float Joystick::vertical() const { return accepts() ? axis(gameObject().engine().input().stick.v) : 0.0f; }
bool Joystick::isTouched() const { return accepts() && gameObject().engine().input().stick.held; }

}  // namespace platform
