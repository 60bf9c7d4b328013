/*
 * Checks which colliders a sphere query returns, by layer mask, enabled state, exact shape and
 * current position. Each test builds a small world, starts it and compares the query's result with
 * what the geometry predicts. The queries go through free functions that take no world, so the
 * world has to be started first.
 */
#include <gtest/gtest.h>

#include "support/physics_rig.h"
#include "platform/physics/physics.h"

using namespace physics_test;

namespace {
// Keeps the order of the query's result, so the comparisons below also require the colliders in
// the order they were created.
std::vector<std::string> names(const std::vector<Collider*>& found) {
    std::vector<std::string> out;
    for (Collider* c : found) out.push_back(c->gameObject().name);
    return out;
}
using Names = std::vector<std::string>;
}  // namespace

TEST(OverlapSphere, HonoursTheMaskIncludesTriggersAndSkipsWhatIsOff) {
    World w;
    w.scene().layers = {"Default", "Army", "Enemy"};
    w.box("crate", {1, 0, 0}, {0.5f, 0.5f, 0.5f}, false, 0);
    w.sphere("zone", {-1, 0, 0}, 0.4f, true, 1);
    auto& enemy = w.object("enemy", {0, 0, 1.2f}, 2).addComponent<CapsuleCollider>();
    enemy.radius = 0.3f;
    w.box("far", {10, 0, 0}, {1, 1, 1}, false, 1);
    w.box("switchedOff", {0, 0, -1}, {1, 1, 1}, false, 1).setEnabled(false);
    w.box("hidden", {0, 0, -1}, {1, 1, 1}, false, 1).gameObject().setActive(false);
    w.start();
    struct Case { LayerMask mask; Names expected; };
    const Case cases[] = {
        {LayerMask::of({0, 1, 2}), {"crate", "zone", "enemy"}},
        {LayerMask::of({1}), {"zone"}},
        {LayerMask::of({0, 2}), {"crate", "enemy"}},
        {LayerMask{}, {}},
    };
    // These queries run before the first frame, so colliders must be findable as soon as the world
    // has started.
    for (const Case& c : cases)
        EXPECT_EQ(names(physics::overlapSphere({0, 0, 0}, 1.5f, c.mask)), c.expected) << c.mask.bits;
    w.frames(3);
    EXPECT_EQ(names(physics::overlapSphere({0, 0, 0}, 1.5f, LayerMask::of({0, 1, 2}))),
              (Names{"crate", "zone", "enemy"}))
        << "the same after the world has stepped";
}

TEST(OverlapSphere, CountsOnlyShapesThatReallyOverlap) {
    // Sphere of radius 1 at the origin against a unit box whose near face is at x = 1 + gap.
    for (float gap : {-0.01f, 0.01f, 0.2f}) {
        World w;
        // The centre is half a box beyond the near face: 1 + gap + 0.5.
        w.box("crate", {1.5f + gap, 0, 0}, {1, 1, 1});
        w.start();
        const auto found = physics::overlapSphere({0, 0, 0}, 1.0f, LayerMask::of({0}));
        EXPECT_EQ(found.size(), gap < 0 ? 1u : 0u) << "gap " << gap;
    }
}

TEST(OverlapSphere, SeesCollidersWhereCodeMovedThem) {
    World w;
    auto& zone = w.sphere("zone", {0, 0, 0}, 0.5f, true);
    w.start();
    w.frames(2);
    // One frame passes between the move and the queries, and by then the old place must be empty
    // too.
    zone.transform().setPosition({5, 0, 0});
    w.frames(1);
    const LayerMask all = LayerMask::of({0});
    EXPECT_TRUE(physics::overlapSphere({0, 0, 0}, 1, all).empty());
    EXPECT_EQ(physics::overlapSphere({5, 0, 0}, 1, all).size(), 1u);
}
