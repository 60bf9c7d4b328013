/*
 * Steers a warrior towards whatever DestinationToMove points at and carries isMoving and isReched
 * from one frame to the next. Arrival needs both nearness and a warrior that stood still at the
 * end of the previous step. The frame after that starts the turn to the slot's facing, and the end
 * of the turn clears the arrival and shows the aura.
 */
#include "game/army/aMemberMove.h"

#include "game/army/waitingArea.h"
#include "platform/anim/animator.h"
#include "platform/core/type_builder.h"
#include "platform/fx/particle_system.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/tween/tween.h"
#include "game/state/vocabulary.h"

PLATFORM_REFLECT(aMemberMove) {
    t.field("agent", &aMemberMove::agent)
        .field("anime", &aMemberMove::anime).required()
        .field("DestinationToMove", &aMemberMove::DestinationToMove)
        .field("aura", &aMemberMove::aura).required()
        .field("rotationFace", &aMemberMove::rotationFace)
        .field("stoppingDistance", &aMemberMove::stoppingDistance)
        .field("followingPlayer", &aMemberMove::followingPlayer)
        .field("isMoving", &aMemberMove::isMoving)
        .field("isReched", &aMemberMove::isReched);
    t.operation("moveAgent", &aMemberMove::moveAgent);
}

void aMemberMove::Awake() { agent = gameObject().getComponent<platform::NavMeshAgent>(); }

void aMemberMove::Start() {
    if (agent) agent->stoppingDistance = stoppingDistance;
}

void aMemberMove::Update() { moveAgent(); }

void aMemberMove::moveAgent() {
    runAnimation();
    turnAtSlot();
    followAndArrive();   // reads isMoving as the previous frame left it
    if (isMoving) isReched = false;
    // Double precision: the float nearest 0.1 counts as moving.
    isMoving = static_cast<double>(agentSpeed()) > 0.1;
    stopAuraWhileFollowing();
}

float aMemberMove::agentSpeed() const { return agent ? agent->velocity().length() : 0.0f; }

void aMemberMove::runAnimation() {
    if (!anime) return;
    anime->setFloat(vocab::param::speed, agentSpeed());
}

// Runs on every frame that starts arrived at a slot, so turns overlap; they all aim at the same yaw.
void aMemberMove::turnAtSlot() {
    if (!isReched || !DestinationToMove) return;
    const waitingArea* slot = DestinationToMove->gameObject().getComponent<waitingArea>();
    if (!slot) return;
    try {
        rotationFace = slot->rotatingFace;
        platform::tween::rotate(transform(), {0, rotationFace, 0}, 0.3f, platform::Space::World).onComplete([this] {
            isReched = false;
            if (aura) aura->setActive(true);
        });
    } catch (...) {
        // A turn that cannot start is skipped; steering still runs this frame.
    }
}

void aMemberMove::followAndArrive() {
    if (!DestinationToMove) return;
    platform::Vec3 target = DestinationToMove->position();
    // Sent again every frame, so a hero or enemy that moves is pursued to its current position.
    if (agent) agent->setDestination(target);
    float d = platform::distance(transform().position(), target);
    // With the default stoppingDistance of 3 arrival counts within 4 units; with the 0 set at
    // spawning, within 1. The isMoving test keeps a warrior that is still walking from arriving
    // early.
    if (d <= stoppingDistance + 1 && !isMoving) isReched = true;
}

// Repeated each frame, so it also stops an aura shown by a turn that began before followingPlayer
// was set.
void aMemberMove::stopAuraWhileFollowing() {
    if (!followingPlayer || !aura) return;
    if (auto* fx = aura->getComponent<platform::ParticleSystem>()) fx->stop();
}
