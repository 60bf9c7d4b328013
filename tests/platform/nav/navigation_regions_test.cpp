// Each island of the mesh has its own crowd, updated on worker threads when there are enough
// agents; what the agents do must not depend on the number of threads.
#include <gtest/gtest.h>

#include <vector>

#include "support/nav_rig.h"

namespace {

using namespace nav_test;

// Agents milling about on both islands, each sent to a new random point of its own island
// whenever it stops; returns every agent's position after `frames` frames.
std::vector<Vec3> millAbout(int threads, int frames) {
    NavWorld w;
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 48; ++i) {
        agents.push_back(&w.addAgent("a" + std::to_string(i), {2.0f + (i % 8) * 4.5f, 0, 2.0f + (i / 8) * 6.0f}));
        agents.push_back(&w.addAgent("b" + std::to_string(i), {62.0f + (i % 8) * 3.5f, 0, 2.0f + (i / 8) * 5.0f}));
    }
    w.load();
    w.engine.workers().setThreads(threads);
    EXPECT_EQ(w.engine.workers().threads(), threads);
    Random& r = w.engine.random();
    for (int f = 0; f < frames; ++f) {
        for (NavMeshAgent* a : agents)
            if (a->velocity() == Vec3::zero()) {
                const bool onA = where(*a).x < kIslandAEnd + 5;
                a->setDestination(onA ? Vec3{r.rangeFloat(1, 39), 0, r.rangeFloat(1, 39)}
                                      : Vec3{r.rangeFloat(61, 89), 0, r.rangeFloat(1, 29)});
            }
        w.frames(1);
    }
    std::vector<Vec3> at;
    for (NavMeshAgent* a : agents) at.push_back(where(*a));
    return at;
}

TEST(NavigationRegions, EachIslandIsARegionAndAgentsStayOnTheirOwn) {
    NavWorld w;
    NavMeshAgent& a = w.addAgent("a", {5, 0, 5});
    NavMeshAgent& b = w.addAgent("b", {70, 0, 10});
    w.load();
    EXPECT_EQ(w.nav().regionCount(), 2);
    EXPECT_EQ(w.nav().agentCount(), 2);
    // A destination across the water ends at the nearest shore of the agent's own island.
    a.setDestination({75, 0, 15});
    b.setDestination({20, 0, 20});
    w.run(900);
    // The mesh keeps an agent's radius (and a cell) off the edge.
    EXPECT_NEAR(where(a).x, kIslandAEnd - 1.25f, 0.5f);
    EXPECT_NEAR(where(b).x, kIslandBStart + 1.25f, 0.5f);
    EXPECT_EQ(a.velocity(), Vec3::zero());
}

TEST(NavigationRegions, AWarpToTheOtherIslandMovesTheAgentToThatCrowd) {
    NavWorld w;
    NavMeshAgent& a = w.addAgent("a", {5, 0, 5});
    w.load();
    a.warp({70, 0, 10});
    a.setDestination({85, 0, 25});
    w.run(600);
    EXPECT_NEAR(flatDistance(where(a), {85, 0, 25}), 0, 0.2f);
}

TEST(NavigationRegions, TheSameRunWhateverTheThreadCount) {
    const std::vector<Vec3> alone = millAbout(0, 300);
    for (int threads : {1, 3, 7}) {
        const std::vector<Vec3> shared = millAbout(threads, 300);
        ASSERT_EQ(shared.size(), alone.size());
        for (size_t i = 0; i < alone.size(); ++i)
            EXPECT_EQ(shared[i], alone[i]) << "agent " << i << " with " << threads << " threads";
    }
    // The agents did walk: the comparison is not between two standing crowds.
    EXPECT_NE(alone[0], (Vec3{2, 0, 2}));
}

}  // namespace
