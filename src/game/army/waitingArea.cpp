#include "game/army/waitingArea.h"

#include "game/army/WarriorManager.h"
#include "platform/core/game_object.h"
#include "platform/core/object_list.h"
#include "platform/core/type_builder.h"

PLATFORM_REFLECT(waitingArea) {
    t.field("wManager", &waitingArea::wManager)
        .field("isOccupied", &waitingArea::isOccupied)
        .field("rotatingFace", &waitingArea::rotatingFace);
}

void waitingArea::Start() { wManager = WarriorManager::instance; }

// A taken slot leaves the list only here, so takers within one frame all see it first.
void waitingArea::Update() {
    if (!wManager) return;
    platform::GameObject* self = &gameObject();
    const bool listed = platform::list::contains(wManager->Position, self);
    if (!isOccupied && !listed) platform::list::append(wManager->Position, self);
    if (isOccupied && listed) platform::list::remove(wManager->Position, self);
}
