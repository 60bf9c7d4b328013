/*
 * Publishes five members of afkWManager to reflection, under keys that match the members letter
 * for letter.
 */
#include "garrison/afkWManager.h"

PLATFORM_REFLECT(afkWManager) {
    t.field("afkPosition", &afkWManager::afkPosition)
        .field("afkWarrior", &afkWManager::afkWarrior)
        .field("activeAfkWarrior", &afkWManager::activeAfkWarrior)
        .field("afkList", &afkWManager::afkList)
        .field("activeListCount", &afkWManager::activeListCount);
}
