// armyMemberSpwanner: the spawner of the home island; spawns one pooled warrior every
// floatWaitTimer seconds and shows the countdown on the timer ring.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {
class GameObject;
class Image;
class Transform;
}  // namespace platform
class WarriorManager;

class armyMemberSpwanner : public platform::Behaviour {
    PLATFORM_COMPONENT(armyMemberSpwanner)
public:
    WarriorManager* armyManager = nullptr;          // cached at first frame
    platform::GameObject* objectWaitTimer = nullptr; // the timer ring; hidden at war
    float floatWaitTimer = 0;                        // spawn period, seconds; must be above 0
    float currrentTimer = 1;                         // seconds left until the next spawn
    platform::Transform* spwanPosition = nullptr;    // where new warriors are placed
    platform::Image* imageWaitTimer = nullptr;       // the ring's fill image, cached at first frame

    void Start() override;
    void Update() override;

private:
    bool canSpawn() const;  // a warrior in the pool, a free slot, no war, a countdown running
    void countDown();       // ring shown, timer and fill advanced, ring turned to the camera
    void faceCamera();
    void spawn();
};

// Design notes
// - While the war flag is set the ring is hidden and the countdown holds its value; while the pool
//   or the free-slot list is empty the countdown holds and the ring keeps its last look.
// - floatWaitTimer must be above 0: after a spawn the countdown restarts from it (a period of 0
//   would stop spawning for good) and the fill divides by it.
