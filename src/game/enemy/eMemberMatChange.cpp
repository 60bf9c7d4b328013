/*
 * Polls the Level flags each frame and hands every set one to applyLook, which writes the material
 * to up to three meshes and ends the polling through isMaterialChanged. Both vectors may be
 * shorter than three entries: a missing flag counts as clear, a missing mesh as null.
 */
#include "game/enemy/eMemberMatChange.h"

#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/render/render_json.h"

PLATFORM_REFLECT(eMemberMatChange) {
    t.field("Level_1", &eMemberMatChange::Level_1)
        .field("Level_2", &eMemberMatChange::Level_2)
        .field("Level_3", &eMemberMatChange::Level_3)
        .field("AandPItem_1", &eMemberMatChange::AandPItem_1)
        .field("AandPItem_2", &eMemberMatChange::AandPItem_2)
        .field("AandPItem_3", &eMemberMatChange::AandPItem_3)
        .field("Level", &eMemberMatChange::Level).required(3)
        .field("SMR", &eMemberMatChange::SMR).required(3)
        .field("isMaterialChanged", &eMemberMatChange::isMaterialChanged);
}

void eMemberMatChange::Update() {
    if (isMaterialChanged) return;
    const platform::Material* looks[3] = {&Level_1, &Level_2, &Level_3};
    platform::GameObject* items[3] = {AandPItem_1, AandPItem_2, AandPItem_3};
    for (size_t k = 0; k < 3; ++k)
        if (k < Level.size() && Level[k]) applyLook(*looks[k], items[k]);
}

void eMemberMatChange::applyLook(const platform::Material& m, platform::GameObject* item) {
    platform::SkinnedMeshRenderer* meshes[3] = {};
    // Pads a short SMR with nulls, so the writes below need no size checks of their own.
    for (size_t k = 0; k < 3 && k < SMR.size(); ++k) meshes[k] = SMR[k];
    // Mesh 0 takes the look in slot 1 and keeps its slot 0, while mesh 2 takes it in both.
    materialAdd(meshes[0], m, 1);
    if (meshes[1]) meshes[1]->material() = m;
    materialAdd(meshes[2], m, 0);
    materialAdd(meshes[2], m, 1);
    if (item) item->setActive(true);
    isMaterialChanged = true;
}

void eMemberMatChange::materialAdd(platform::SkinnedMeshRenderer* smr, const platform::Material& smrmat, int i) {
    // With one material in the list, i = 0 replaces it and i = 1 is refused.
    if (!smr || i < 0 || static_cast<size_t>(i) >= smr->materials.size()) return;
    std::vector<platform::Material> list = smr->materials;
    list[static_cast<size_t>(i)] = smrmat;
    smr->materials = std::move(list);
}
