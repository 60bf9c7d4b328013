/*
 * Throws a dynamic ball up and towards a crate standing on a ground mesh, then prints its
 * position, velocity and latest contact event after each of 45 steps. It holds no expectations;
 * the printed trace is its whole result.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "physics_fixture.h"
using namespace physics_test;
TEST(ZZDebug, Coin) {
    World w;
    auto& ground = w.groundMesh("ground", 0, 20);
    ground.gameObject().tag = "Ground";
    w.box("crate", {0.6f, 0.1f, 0}, {0.4f, 0.2f, 2});
    auto& coin = w.sphere("coin", {0, 0.5f, 0}, 0.15f);
    auto& rb = coin.gameObject().addComponent<Rigidbody>();
    auto& probe = coin.gameObject().addComponent<ContactProbe>();
    w.start();
    rb.addImpulse({0.5f, 3, 0});
    for (int i = 0; i < 45; ++i) {
        w.steps(1);
        Vec3 p = coin.transform().position(); Vec3 v = rb.velocity();
        printf("%d p=(%.3f %.3f) v=(%.3f %.3f) %s\n", i, p.x, p.y, v.x, v.y, probe.events.empty() ? "" : probe.events.back().c_str());
    }
}
