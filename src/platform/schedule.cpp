// The schedule: every engine's services, in one list. First what the others read at start, then
// one line per phase of the frame in the order Engine::frame runs them (services sharing a phase
// run in the order listed), then those that run in no phase and only record.
#include "platform/anim/animation_service.h"
#include "platform/audio/audio_service.h"
#include "platform/core/engine.h"
#include "platform/device/vibration.h"
#include "platform/fx/particle_service.h"
#include "platform/nav/navigation_service.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh_library.h"
#include "platform/scene_io/build_list.h"
#include "platform/storage/preferences.h"
#include "platform/timing/sequence.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_service.h"

namespace platform {

void installServices(Engine& e) {
    // Read at start: scene files by build index, named meshes, the preferences store.
    e.setSceneFactory(&readBuildScene);
    e.addService<MeshLibrary>({}, e.assetRoot() + "/meshes");
    installPreferences(e);

    e.addService<UiService>({Phase::Input}, e);               // 2. input: the joystick, button presses
    e.addService<VibrationRecorder>({});                      //    (records the game's vibrations)
    e.addService<PhysicsWorld>({Phase::Physics}, e);          // 4. physics steps, contacts and triggers
    e.addService<SequenceService>({Phase::Sequences}, e);     // 6. timed sequences and delayed calls
    e.addService<TweenService>({Phase::Tweens}, e);           // 7. tweens and their completions
    e.addService<NavigationService>({Phase::Navigation}, e);  // 8. navigation agents,
    e.addService<AnimationService>({Phase::Animation}, e);    //    then animation controllers and their events,
    e.addService<ParticleService>({Phase::Animation}, e);     //    then particles
    e.addService<AudioService>({});                           //    (plays and records one-shot sounds)
}

}  // namespace platform
