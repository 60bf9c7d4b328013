// The engine's component types, listed once (as platform/schedule.cpp lists the services): every
// Engine registers them, so a scene can name them. A type missing here is an unknown type to
// scene files; a test checks every reflected type of src/ against the lists.
#include "platform/anim/animator.h"
#include "platform/anim/pose_part.h"
#include "platform/audio/audio.h"
#include "platform/core/type_builder.h"
#include "platform/fx/particle_system.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"
#include "platform/ui/widgets.h"

namespace platform {

void registerEngineTypes() {
    registerType<Animator>();
    registerType<PosePart>();
    registerType<AudioSource>();
    registerType<ParticleSystem>();
    registerType<NavMeshAgent>();
    registerType<NavMeshSurface>();
    registerType<CharacterController>();
    registerType<Collider>();
    registerType<BoxCollider>();
    registerType<SphereCollider>();
    registerType<CapsuleCollider>();
    registerType<MeshCollider>();
    registerType<Rigidbody>();
    registerType<Renderer>();
    registerType<MeshRenderer>();
    registerType<SkinnedMeshRenderer>();
    registerType<Camera>();
    registerType<Text>();
    registerType<Image>();
    registerType<Slider>();
    registerType<Button>();
    registerType<Joystick>();
}

}  // namespace platform
