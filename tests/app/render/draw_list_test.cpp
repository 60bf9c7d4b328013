// What a frame draws, gathered from a real scene: renderers, fades, the sea, stand-ins for scenes
// without renderers, particle bursts and character poses.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/render/camera_rig.h"
#include "app/render/draw_list.h"
#include "game/enemy/TownHallManager.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/fx/particle_system.h"
#include "platform/scene_io/build_list.h"
#include "support/scene_fixture.h"

namespace {

using platform::Vec3;

// The model matrix is indexed by row and column, so the fourth column holds where the item stands
// in the world. Tests compare this with scene positions to tell which object an item or marker
// belongs to.
platform::Vec3 translationOf(const app::Mat4& m) { return {m.at(0, 3), m.at(1, 3), m.at(2, 3)}; }

TEST(DrawList, RenderersByVisibilityAndAlpha) {
    // Each object stands for one case. The rock and the sea name no colour and count as opaque,
    // the ghost has alpha 0.4, "gone" has alpha 0, "hidden" is an inactive object and "off" a
    // disabled component. The checks by index below also need the draw list to keep the scene's
    // order, rock before sea.
    platform::Engine engine;
    loadJson(engine, R"([
      { "id": "rock", "transform": { "position": [1, 2, 3] },
        "components": [ { "type": "MeshRenderer", "fields": { "mesh": "sphere" } } ] },
      { "id": "ghost", "components": [ { "type": "MeshRenderer", "fields": { "materials": [ { "name": "F", "color": [1, 0, 0, 0.4] } ] } } ] },
      { "id": "gone", "components": [ { "type": "MeshRenderer", "fields": { "materials": [ { "name": "F", "color": [1, 0, 0, 0] } ] } } ] },
      { "id": "hidden", "active": false, "components": [ { "type": "MeshRenderer" } ] },
      { "id": "off", "components": [ { "type": "MeshRenderer", "enabled": false } ] },
      { "id": "sea", "name": "Sea", "transform": { "position": [0, -0.25, 0], "scale": [400, 1, 400] },
        "components": [ { "type": "MeshRenderer", "fields": { "mesh": "plane" } } ] }
    ])");
    engine.runFrames(1);
    app::PoseClock clock;
    app::DrawList list = app::buildDrawList(engine, clock);
    ASSERT_EQ(list.opaque.size(), 2u) << "the rock and the sea; hidden, disabled and fully faded ones are not drawn";
    EXPECT_EQ(list.opaque[0].mesh, "sphere");
    EXPECT_EQ(translationOf(list.opaque[0].model), (Vec3{1, 2, 3}));
    // Nothing in the JSON asks for waves or for no shadow, so the builder has to set both flags
    // itself when it meets the sea.
    EXPECT_TRUE(list.opaque[1].wave);
    EXPECT_FALSE(list.opaque[1].castsShadow);
    EXPECT_TRUE(list.hasSea);
    // The level is the height of the sea object's own transform, -0.25, and the scale of 400 must
    // not leak into it.
    EXPECT_FLOAT_EQ(list.seaLevel, -0.25f);
    ASSERT_EQ(list.transparent.size(), 1u) << "a fade in progress draws see-through";
    EXPECT_FLOAT_EQ(list.transparent[0].color.a, 0.4f);
}

// A wide flat see-through disc on the ground (a town hall's attack range) draws as a ring along
// its rim in its own colour, not as a slab over the ground; a small spot, a thick or an opaque
// disc stays as it is.
TEST(DrawList, ZoneDiscsDrawAsRingsOnTheirRim) {
    platform::Engine engine;
    // The zone is 18 wide, 0.02 in y scale and see-through at alpha 0.15. Each other disc misses
    // one condition: the spot is 1.2 wide, the drum has a y scale of 2, and the plate has no
    // see-through material.
    loadJson(engine, R"([
      { "id": "hall", "transform": { "position": [10, 2, -4], "euler": [0, 30, 0] } },
      { "id": "zone", "parent": "hall", "transform": { "position": [0, 0.02, 0], "scale": [18, 0.02, 18] },
        "components": [ { "type": "MeshRenderer", "fields": { "mesh": "cylinder", "materials": [ { "name": "Z", "color": [0.9, 0.2, 0.2, 0.15] } ] } } ] },
      { "id": "spot", "transform": { "scale": [1.2, 0.02, 1.2] },
        "components": [ { "type": "MeshRenderer", "fields": { "mesh": "cylinder", "materials": [ { "name": "S", "color": [1, 1, 1, 0.6] } ] } } ] },
      { "id": "drum", "transform": { "scale": [4, 2, 4] },
        "components": [ { "type": "MeshRenderer", "fields": { "mesh": "cylinder", "materials": [ { "name": "D", "color": [1, 1, 1, 0.5] } ] } } ] },
      { "id": "plate", "transform": { "scale": [3, 0.02, 3] },
        "components": [ { "type": "MeshRenderer", "fields": { "mesh": "cylinder" } } ] }
    ])");
    engine.runFrames(1);
    app::PoseClock clock;
    app::DrawList list = app::buildDrawList(engine, clock);
    ASSERT_EQ(list.markers.size(), 1u);
    const app::Marker& ring = list.markers[0];
    // Half extents, so the zone's scale of 18 gives 9 both ways. The hall's turn of 30 degrees
    // must not change them.
    EXPECT_FLOAT_EQ(ring.halfX, 9);
    EXPECT_FLOAT_EQ(ring.halfZ, 9);
    EXPECT_FLOAT_EQ(ring.tint.r, 0.9f);
    EXPECT_FLOAT_EQ(ring.tint.a, 0.15f);
    const Vec3 at = translationOf(ring.model);
    EXPECT_FLOAT_EQ(at.x, 10);
    EXPECT_FLOAT_EQ(at.z, -4);
    // The hall stands at 2 and the zone 0.02 above it, so the disc's centre is at 2.02. Its y
    // scale of 0.02 on top of that gives 2.04, and the ring has to lie above this but below 2.2.
    EXPECT_GT(at.y, 2.04f) << "on the disc's top, over the ground it lies on";
    EXPECT_LT(at.y, 2.2f);
    ASSERT_EQ(list.transparent.size(), 2u) << "the spot and the drum";
    // Checked by id as well as by count: a zone drawn both as a ring and as a slab would otherwise
    // be easy to miss.
    for (const app::DrawItem& item : list.transparent) EXPECT_NE(item.object->id, "zone");
    ASSERT_EQ(list.opaque.size(), 1u);
    EXPECT_EQ(list.opaque[0].object->id, "plate");
}

// An island's attack range is shown while it can be attacked; once the island has fallen its
// ring goes, and it does not come back as a see-through slab either.
TEST(DrawList, AFallenTownHallShowsNoAttackRing) {
    platform::Engine engine;
    engine.loadSceneNow(platform::readBuildScene(engine, 0).value());
    engine.runFrames(2);
    std::vector<TownHallManager*> halls = engine.scene().findObjectsOfType<TownHallManager>();
    ASSERT_EQ(halls.size(), 4u);
    // Counts whatever shows the hall's range, in either form: a marker centred on the hall, or a
    // see-through item whose direct parent is the hall. A result of 0 therefore rules out both.
    // Each call has its own PoseClock, so no call sees state left by the one before.
    auto ringsAt = [&](const TownHallManager& hall) {
        app::PoseClock clock;
        const app::DrawList list = app::buildDrawList(engine, clock);
        const Vec3 at = hall.gameObject().transform().position();
        int n = 0;
        for (const app::Marker& m : list.markers) {
            const Vec3 p = translationOf(m.model);
            // Height is left out because the ring lies a little above the hall's origin. The
            // comparison adds 1 for a match and 0 otherwise.
            n += std::hypot(p.x - at.x, p.z - at.z) < 0.1f;
        }
        for (const app::DrawItem& item : list.transparent) n += item.object->transform().parent() == &hall.gameObject().transform();
        return n;
    };
    EXPECT_EQ(ringsAt(*halls[1]), 1);
    // The flag is set by hand and no frame runs before the next count, so the ring has to go
    // because the draw list reads landConquer at the moment it is built.
    halls[1]->landConquer = true;
    EXPECT_EQ(ringsAt(*halls[1]), 0);
    EXPECT_EQ(ringsAt(*halls[2]), 1) << "the others stay";
}

TEST(DrawList, SceneWithoutRenderersShowsSolidCollidersAndAgents) {
    platform::Engine engine;
    loadJson(engine, R"({ "layers": ["Default", "Ground"], "objects": [
      { "id": "ground", "tag": "Ground", "layer": "Ground", "transform": { "position": [0, -0.5, 0] },
        "components": [ { "type": "BoxCollider", "fields": { "size": [20, 1, 20] } }, { "type": "NavMeshSurface" } ] },
      { "id": "zone", "components": [ { "type": "BoxCollider", "fields": { "isTrigger": true } } ] },
      { "id": "walker", "transform": { "position": [2, 0, 2] }, "components": [ { "type": "NavMeshAgent" } ] }
    ]})");
    engine.runFrames(1);
    app::PoseClock clock;
    app::DrawList list = app::buildDrawList(engine, clock);
    ASSERT_EQ(list.opaque.size(), 2u) << "the ground box and the agent; a trigger is not a thing to see";
    EXPECT_EQ(list.opaque[0].mesh, "cube");
    // The ground's transform has no scale of its own, so the 20 in the matrix can come only from
    // the collider's size field.
    EXPECT_FLOAT_EQ(list.opaque[0].model.at(0, 0), 20) << "the box's size";
    EXPECT_EQ(list.opaque[1].mesh, "capsule");
}

TEST(DrawList, PlayingEffectsBurstAndStoppedOnesDoNot) {
    platform::Engine engine;
    loadJson(engine, R"([
      { "id": "blood", "components": [ { "type": "ParticleSystem", "fields": { "duration": 0.5, "color": [0.8, 0.05, 0.05, 1] } } ] },
      { "id": "aura", "components": [ { "type": "ParticleSystem", "fields": { "looping": true, "playOnAwake": false } } ] }
    ])");
    // Six frames at 60 a second are about 0.1 s, well inside the blood's duration of 0.5 s. The
    // aura has playOnAwake off and must add nothing yet.
    engine.runFrames(6);
    app::PoseClock clock;
    app::DrawList playing = app::buildDrawList(engine, clock);
    ASSERT_FALSE(playing.billboards.empty());
    // The blood's red is 16 times its green, 0.8 against 0.05, so asking for more than twice
    // leaves room for variation between particles.
    for (const app::Billboard& b : playing.billboards) EXPECT_GT(b.color.r, 2 * b.color.g) << "in its own colour";
    engine.runFrames(60);  // the burst is over
    EXPECT_TRUE(app::buildDrawList(engine, clock).billboards.empty());
    engine.scene().findById("aura")->getComponent<platform::ParticleSystem>()->play();
    engine.runFrames(1);
    EXPECT_FALSE(app::buildDrawList(engine, clock).billboards.empty());
}

TEST(CameraRig, FollowsTheHeroAndPullsBackOverTheBoat) {
    platform::Engine engine;
    loadJson(engine, R"([
      { "id": "camera", "name": "Main Camera", "tag": "MainCamera", "transform": { "euler": [50, 45, 0] },
        "components": [ { "type": "Camera" }, { "type": "Animator", "fields": { "controller": "camera" } } ] },
      { "id": "hero", "name": "Player", "transform": { "position": [3, 1, 4] } },
      { "id": "boat", "name": "Boat", "transform": { "position": [30, 0, -10] } }
    ])");
    app::CameraRig rig;
    // The engine's frame comes first, so the rig follows the positions and the animator state of
    // the frame just run. Both advance by the same 1/60 s.
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.runFrames(1);
            rig.update(engine, 1.0f / 60);
        }
    };
    step(1);
    EXPECT_FALSE(rig.boatFraming());
    // The view aims one unit above the hero's position: he stands at (3, 1, 4) and the target is
    // (3, 2, 4). The boat's target below is raised in the same way.
    EXPECT_LT(platform::distance(rig.view().target, Vec3{3, 2, 4}), 0.01f) << "the first view jumps to the hero";
    EXPECT_NEAR(platform::distance(rig.view().eye, rig.view().target), app::CameraRig::kPlayerDistance, 0.01f);
    Vec3 look = (rig.view().target - rig.view().eye).normalized();
    // A pitch of 50 degrees looks down, so the direction's y is -sin 50, about -0.77.
    EXPECT_NEAR(look.y, -std::sin(50 * platform::kDeg2Rad), 1e-3f) << "the scene camera's own pitch";

    // Playing this animator state is all that changes here; neither the hero nor the boat moves.
    engine.scene().findById("camera")->getComponent<platform::Animator>()->play("Boat");
    step(2);
    EXPECT_TRUE(rig.boatFraming());
    float d = platform::distance(rig.view().eye, rig.view().target);
    EXPECT_GT(d, app::CameraRig::kPlayerDistance);
    EXPECT_LT(d, app::CameraRig::kBoatDistance) << "blends, does not jump";
    // Five seconds, enough for the blend to settle. The tolerance is wider than for the first view
    // because the rig closes in gradually.
    step(300);
    EXPECT_NEAR(platform::distance(rig.view().eye, rig.view().target), app::CameraRig::kBoatDistance, 0.05f);
    EXPECT_LT(platform::distance(rig.view().target, Vec3{30, 1, -10}), 0.05f);
}

}  // namespace
