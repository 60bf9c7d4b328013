/*
 * Keeps the manager's free list in step with isOccupied by polling: each frame the spot takes
 * itself out or puts itself in.
 */
#include "game/garrison/afkPositionControl.h"

#include "game/garrison/afkWManager.h"
#include "platform/core/engine.h"
#include "platform/core/object_list.h"
#include "platform/core/type_builder.h"

PLATFORM_REFLECT(afkPositionControl) {
    t.field("afkWManager", &afkPositionControl::afkWManager).required()
        .field("isOccupied", &afkPositionControl::isOccupied)
        .field("rotatingFace", &afkPositionControl::rotatingFace);
}

void afkPositionControl::Start() {
    rotatingFace = static_cast<float>(platform::Engine::current().random().rangeInt(-360, 360));
}

void afkPositionControl::Update() {
    if (!afkWManager) return;
    // A reference, so the edits below reach the manager's own list.
    std::vector<platform::Transform*>& free = afkWManager->afkPosition;
    // The contains test keeps a spot that stays free for many frames from being listed again.
    if (isOccupied)
        platform::list::remove(free, &transform());
    else if (!platform::list::contains(free, &transform()))
        platform::list::append(free, &transform());
}
