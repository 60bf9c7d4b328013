// materialFadeOut: on an object with a skinned mesh renderer; each fadeIN call lowers the alpha
// of the main material, or of all materials, from 1 towards 0. One call per frame fades in one
// second. A defender's death switches on and drives the faders in its hierarchy
// (eMemberControlAi); for the fade to show, the materials must blend by their alpha.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace platform {
class SkinnedMeshRenderer;
}

class materialFadeOut : public platform::Behaviour {
    PLATFORM_COMPONENT(materialFadeOut)
public:
    bool multipleMaterial = false;                  // fade every material, not only the main one
    bool startFadingOut = false;                    // the fade is enabled
    platform::SkinnedMeshRenderer* render = nullptr;// own renderer, looked up at first frame
    float x = 1;                                    // current alpha

    void Start() override;

    // One step of the fade; nothing while startFadingOut is clear. With multipleMaterial the alpha
    // written trails the countdown by one call (the first call writes 1).
    void fadeIN();
};
