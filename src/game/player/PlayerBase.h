// PlayerBase: the healing zone of the home island; refills the hero's hit points within range.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace platform {
class Transform;
}

class PlayerBase : public platform::Behaviour {
    PLATFORM_COMPONENT(PlayerBase)
public:
    float HealingRange = 0;                                  // radius around this object, units
    platform::Vec3 Offset{0, 0, 0};                          // not read
    platform::Color healingColor = platform::Color::clear(); // not read
    platform::Transform* pc = nullptr;                       // the hero, taken at first frame

    void Start() override;
    void Update() override;

private:
    // Refills the hero at once, every frame he is within HealingRange (the edge included).
    void heal();
};
