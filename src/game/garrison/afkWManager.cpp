/*
 * Turns the shown garrison into a number and back. saveData collects the active warriors and
 * counts them; loadWarrior activates that many from the hidden pool, and each walker then claims a
 * spot in its OnEnable. activeListCount links the two, so it must hold the saved value before
 * loadWarrior runs.
 */
#include "game/garrison/afkWManager.h"

#include <string>

#include "game/garrison/moveAFKW.h"
#include "platform/core/engine.h"
#include "platform/core/object_list.h"
#include "platform/core/type_builder.h"

PLATFORM_REFLECT(afkWManager) {
    t.field("afkPosition", &afkWManager::afkPosition)
        .field("afkWarrior", &afkWManager::afkWarrior)
        .field("activeAfkWarrior", &afkWManager::activeAfkWarrior)
        .field("afkList", &afkWManager::afkList).required()
        .field("activeListCount", &afkWManager::activeListCount);
    t.operation("saveData", &afkWManager::saveData).operation("loadWarrior", &afkWManager::loadWarrior);
}

void afkWManager::saveData() {
    if (afkList)
        for (platform::Transform* child : afkList->children()) {
            platform::GameObject* w = &child->gameObject();
            // The list outlives the call, so without the contains test a second save would count
            // the same warriors again.
            if (w->activeSelf() && !platform::list::contains(activeAfkWarrior, w)) platform::list::append(activeAfkWarrior, w);
        }
    activeListCount = static_cast<int>(activeAfkWarrior.size());
}

void afkWManager::loadWarrior() {
    int shown = 0;
    // A count of 9 with a pool of 4 stops at 4; a count of -2 never enters the loop and leaves
    // shown at 0.
    for (; shown < activeListCount && !afkWarrior.empty(); ++shown) {
        platform::GameObject* w = afkWarrior.front();
        if (auto* walker = w->getComponent<moveAFKW>()) walker->isOccupied = true;
        platform::list::remove(afkWarrior, w);
        w->setActive(true);
    }
    if (shown == activeListCount) return;
    platform::log().warning("garrison '" + gameObject().id + "': saved count " + std::to_string(activeListCount) +
                            " does not fit its pool; showing " + std::to_string(shown));
    activeListCount = shown;
}
