// BoatControl: the boat's free-seat list, kept every frame from the seats' flags, and its
// passenger list (written by boarding and landing only).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

class BoatControl : public platform::Behaviour {
    PLATFORM_COMPONENT(BoatControl)
public:
    // The boat's BoatControl from its first frame on; cleared when its scene unloads.
    static BoatControl* instance;

    // Free seats in the order found free (child order at first, later frees appended);
    // boarding takes the last. A free seat stays listed when its object is deactivated.
    std::vector<platform::Transform*> BoatSeattingPosition;
    std::vector<platform::GameObject*> aMan;       // passengers, seated or being seated
    platform::Transform* Parant = nullptr;          // seat parent: each direct child is a seat
    platform::Transform* DriverPosition = nullptr;  // the hero's seat

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void trackFreeSeats();
};
