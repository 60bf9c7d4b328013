#include <gtest/gtest.h>
#include <cstdio>
#include "physics_fixture.h"
using namespace physics_test;
TEST(ZZDebug, Step) {
    World w;
    w.box("ground", {0, -0.5f, 0}, {40, 1, 40});
    w.box("step", {5, 0.1f, 0}, {4, 0.2f, 10});
    auto& cc = w.hero("hero", {2.3f, 0.98f, 0}, 0.4f, 1.8f);
    w.start();
    for (int i = 0; i < 20; ++i) {
        bool h = cc.move({0.0667f, 0, 0});
        Vec3 p = cc.transform().position();
        printf("h: %.4f %.4f hit=%d g=%d\n", p.x, p.y, h, cc.isGrounded());
        h = cc.move({0, -0.0833f, 0});
        p = cc.transform().position();
        printf("v: %.4f %.4f hit=%d g=%d\n", p.x, p.y, h, cc.isGrounded());
    }
}
