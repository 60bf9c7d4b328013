// afkWManager: the garrison of one enemy island (on the town-hall object beside TownHallManager):
// hidden garrison warriors, free garrison spots and the count of warriors shown.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

class afkWManager : public platform::Behaviour {
    PLATFORM_COMPONENT(afkWManager)
public:
    std::vector<platform::Transform*> afkPosition;          // free garrison spots, claimed from the front
    std::vector<platform::GameObject*> afkWarrior;          // hidden garrison warriors, taken from the front
    std::vector<platform::GameObject*> activeAfkWarrior;    // garrison warriors found shown; only grows
    platform::Transform* afkList = nullptr;                 // parent of the island's garrison warriors
    int activeListCount = 0;                                // garrison warriors shown; saved per town hall

    // Recounts the shown garrison warriors (active direct children of afkList) into activeListCount.
    void saveData();
    // Shows activeListCount garrison warriors from the front of afkWarrior. A count outside
    // 0..afkWarrior.size() (a damaged or edited save) shows what the pool allows and is corrected
    // to the number shown, so the next save writes the truth.
    void loadWarrior();
};
