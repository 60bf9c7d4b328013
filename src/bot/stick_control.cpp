#include "bot/stick_control.h"

#include <cmath>

namespace bot {

// The body moves along heading c + 45, c being the heading of (-v, 0, h); so c = yaw - 45.
void axesFor(platform::Vec3 d, float& h, float& v) {
    float yaw = std::atan2(d.x, d.z) * platform::kRad2Deg;
    float c = (yaw - 45.0f) * platform::kDeg2Rad;
    h = std::cos(c);
    v = -std::sin(c);
}

void StickControl::push(platform::Vec3 d) {
    d.y = 0;
    if (d.length() < 1e-4f) {
        release();
        return;
    }
    if (!stick_.held) {
        stick_.held = true;
        ++stick_.touchId;
    }
    axesFor(d, stick_.h, stick_.v);
}

void StickControl::release() {
    stick_.held = false;
    stick_.h = stick_.v = 0;
}

}  // namespace bot
