/*
 * Runs agents through the navigation fixture's world and, in two of the three tests, prints their
 * progress to be read by eye. The tests hold no expectations of their own. Agents are added before
 * load() and get their destinations after it.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "nav_fixture.h"
using namespace nav_test;
TEST(ZZNavDebug, Beach) {
    NavWorld w;
    NavMeshAgent& a = w.addAgent("a0", {10, 0, 10});
    w.load();
    a.setDestination({70, 0, 4});
    for (int i = 0; i < 1200; ++i) {
        w.run(1);
        if (i % 60 == 0 || i > 1190) std::printf("%d pos %.3f %.3f %.3f vel %.3f %.3f\n", i, where(a).x, where(a).y, where(a).z, a.velocity().x, a.velocity().z);
    }
}
// Even agents start at x = 4 and odd ones at x = 36, and they swap sides: agent 0 goes from (4, 8)
// to (36, 30), agent 1 from (36, 10) to (4, 28).
TEST(ZZNavDebug, Cross) {
    NavWorld w;
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 12; ++i) agents.push_back(&w.addAgent("w" + std::to_string(i), {i % 2 == 0 ? 4.0f : 36.0f, 0, 8.0f + 2 * i}));
    w.load();
    for (int i = 0; i < 12; ++i) agents[i]->setDestination({i % 2 == 0 ? 36.0f : 4.0f, 0, 30.0f - 2 * i});
    for (int f = 0; f < 1800; ++f) {
        w.run(1);
        // For each agent: x and z, speed between bars, and the distance left after d.
        if (f % 300 == 299 || f > 1190) { for (auto* a : agents) std::printf("(%.3f %.3f |%.5f| d%.3f) ", where(*a).x, where(*a).z, a->velocity().length(), flatDistance(where(*a), a->destination())); std::printf("\n"); }
    }
}
TEST(ZZNavDebug, Beach4) {
    NavWorld w;
    std::vector<NavMeshAgent*> onA;
    for (int i = 0; i < 4; ++i) onA.push_back(&w.addAgent("a" + std::to_string(i), {10.0f + 5 * i, 0, 10}));
    w.load();
    for (int i = 0; i < 4; ++i) onA[static_cast<size_t>(i)]->setDestination({70, 0, 4.0f + 7 * i});
    w.run(1200);
}
