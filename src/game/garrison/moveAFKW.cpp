#include "game/garrison/moveAFKW.h"

#include "game/garrison/afkPositionControl.h"
#include "game/garrison/afkWManager.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/object_list.h"
#include "platform/core/type_builder.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/tween/tween.h"
#include "game/state/vocabulary.h"

PLATFORM_REFLECT(moveAFKW) {
    t.field("agent", &moveAFKW::agent)
        .field("awm", &moveAFKW::awm).required()
        .field("destinationPosition", &moveAFKW::destinationPosition)
        .field("anime", &moveAFKW::anime).required()
        .field("isOccupied", &moveAFKW::isOccupied)
        .field("isReched", &moveAFKW::isReched)
        .field("isMoving", &moveAFKW::isMoving);
}

void moveAFKW::OnEnable() {
    if (!awm || awm->afkPosition.empty()) return;
    platform::Transform* spot = awm->afkPosition.front();
    auto* place = spot->gameObject().getComponent<afkPositionControl>();
    if (place && place->isOccupied) return;
    platform::list::remove(awm->afkPosition, spot);
    if (place) place->isOccupied = true;
    destinationPosition = spot;
}

void moveAFKW::Start() { agent = gameObject().getComponent<platform::NavMeshAgent>(); }

void moveAFKW::Update() {
    // Once stopped, "speed" keeps the last value written: the first one of 0.1 or less.
    if (isMoving && anime) anime->setFloat(vocab::param::speed, agentSpeed());
    if (anime) anime->setBool(vocab::param::isreached, isReched);
    walkToSpot();  // reads isMoving as the previous frame left it
    isMoving = agentSpeed() > 0.1f;
    // Drawn anew every frame; the controller picks the idle variant from whatever it holds.
    if (isReched && anime) anime->setInteger(vocab::param::hangout, platform::Engine::current().random().rangeInt(1, 3));
}

float moveAFKW::agentSpeed() const { return agent ? agent->velocity().length() : 0.0f; }

void moveAFKW::walkToSpot() {
    if (!destinationPosition) return;
    platform::Vec3 spot = destinationPosition->position();
    // Shown where a survivor stood off the walkable ground (a landing deck, say), it could never
    // walk: it is set down on its spot instead.
    if (agent && !agent->isOnNavMesh()) agent->warp(spot);
    if (agent) agent->setDestination(spot);
    float reach = (agent ? agent->stoppingDistance : 0.0f) + 1;
    if (platform::distance(transform().position(), spot) > reach || isMoving || isReched) return;
    isReched = true;
    auto* place = destinationPosition->gameObject().getComponent<afkPositionControl>();
    float yaw = place ? place->rotatingFace : 90.0f;
    platform::tween::rotate(transform(), {0, yaw, 0}, 0.3f, platform::Space::World);
}
