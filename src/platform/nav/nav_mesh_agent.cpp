/*
 * Passes an agent's wishes on to the navigation service, which does the moving: setDestination and
 * resetPath only change members, while enabling, disabling and warping call the service at once if
 * the engine has one.
 */
#include "platform/core/type_builder.h"
#include "platform/nav/nav_mesh_agent.h"

#include "platform/core/engine.h"
#include "platform/nav/navigation_service.h"

namespace platform {

PLATFORM_REFLECT(NavMeshAgent) {
    t.field("speed", &NavMeshAgent::speed);
    t.field("acceleration", &NavMeshAgent::acceleration);
    t.field("angularSpeed", &NavMeshAgent::angularSpeed);
    t.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    t.field("radius", &NavMeshAgent::radius).range(0, kMaxAgentSize);
    t.field("height", &NavMeshAgent::height).range(0, kMaxAgentSize);
    t.field("isStopped", &NavMeshAgent::isStopped);
}

static NavigationService* navigation(const Component& c) { return c.gameObject().engine().get<NavigationService>(); }

bool NavMeshAgent::setDestination(Vec3 target) {
    destination_ = target;
    hasDestination_ = true;
    return onMesh_;
}

void NavMeshAgent::resetPath() { hasDestination_ = false; }

// The object moves before the service is told, so warpAgent already sees the new position. An
// agent that is not active and enabled is only moved, as OnDisable has removed it from the
// service.
void NavMeshAgent::warp(Vec3 position) {
    transform().setPosition(position);
    if (!isActiveAndEnabled()) return;
    if (NavigationService* nav = navigation(*this)) nav->warpAgent(*this);
}

void NavMeshAgent::OnEnable() {
    if (NavigationService* nav = navigation(*this)) nav->addAgent(*this);
}

void NavMeshAgent::OnDisable() {
    if (NavigationService* nav = navigation(*this)) nav->removeAgent(*this);
}

}  // namespace platform
