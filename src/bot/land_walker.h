// Land walker: walks the hero to a point along the navigation mesh's path, re-planning now and
// then, and side-steps when he makes no progress (a warrior or a wall in the way).
#pragma once

#include <vector>

#include "bot/engine_view.h"
#include "bot/stick_control.h"
#include "platform/core/math.h"

namespace bot {

class LandWalker {
public:
    // One frame: pushes the stick towards `target` and returns false, or lets go and returns
    // true once `from` is within `radius` of it (horizontally), or of the point of the walkable
    // ground nearest it when the target itself lies off the ground (over the water, say).
    bool step(const EngineView& view, platform::Vec3 from, platform::Vec3 target, float radius, StickControl& stick);
    void reset();

private:
    void plan(const EngineView& view, platform::Vec3 from, platform::Vec3 target);
    platform::Vec3 nextCorner(platform::Vec3 from);
    bool stuck(double now, platform::Vec3 from);

    std::vector<platform::Vec3> corners_;
    size_t next_ = 0;
    platform::Vec3 plannedFor_{1e30f, 0, 0};
    double plannedAt_ = -1e9;
    platform::Vec3 progressFrom_{1e30f, 0, 0};
    double progressSince_ = 0;
    double dodgeUntil_ = -1;
    int dodgeSide_ = 1;
};

}  // namespace bot
