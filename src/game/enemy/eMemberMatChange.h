// eMemberMatChange: on each defender; applies the look its Level flags select to its skinned
// meshes once and shows the look's extra object. Every set flag is applied in the same pass, so
// with several set the last one's material wins and each one's extra object shows; with none set
// the pass repeats every frame.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/render/renderer.h"

namespace platform {
class GameObject;
}

class eMemberMatChange : public platform::Behaviour {
    PLATFORM_COMPONENT(eMemberMatChange)
public:
    platform::Material Level_1;                         // material of look 1
    platform::Material Level_2;                         // material of look 2
    platform::Material Level_3;                         // material of look 3
    platform::GameObject* AandPItem_1 = nullptr;        // extra object of look 1
    platform::GameObject* AandPItem_2 = nullptr;        // extra object of look 2
    platform::GameObject* AandPItem_3 = nullptr;        // extra object of look 3
    std::vector<bool> Level;                            // flags selecting looks 1, 2, 3
    std::vector<platform::SkinnedMeshRenderer*> SMR;    // entries 0, 1, 2 receive the material
    bool isMaterialChanged = false;                     // a look was applied; the component stops

    void Update() override;

    // Puts smrmat into material slot i of smr (the list is taken, changed and assigned back).
    // A renderer that is absent or has no slot i is left as it is.
    void materialAdd(platform::SkinnedMeshRenderer* smr, const platform::Material& smrmat, int i);

private:
    void applyLook(const platform::Material& m, platform::GameObject* item);
};
