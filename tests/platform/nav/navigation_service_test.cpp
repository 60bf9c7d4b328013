/*
 * Builds small scenes of box and mesh ground and checks the navigation mesh baked when they load:
 * what counts as ground, where its edges lie, and which sizes or settings are refused with a log
 * line. Surfaces and colliders are set up before the load, because the bake reads them then. Point
 * queries look at the mesh itself, while runs of many frames show that agents can cross it, that
 * two equal runs match, and that agents added late or kept from an earlier scene are placed on it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/nav_rig.h"
#include "support/scene_fixture.h"

using namespace nav_test;

namespace {
// Searches a small box around p rather than the exact point, so a spot slightly off the edge can
// still count. The nearest point is written even when nothing is found; read it only after a true
// result.
bool onMesh(NavWorld& w, Vec3 p, Vec3* nearest = nullptr) {
    Vec3 n;
    bool found = w.nav().samplePosition(p, {1, 2, 1}, n);
    if (nearest) *nearest = n;
    return found;
}
}  // namespace

TEST(NavigationService, BakesTheSurfacesGroundAsSeparateIslands) {
    NavWorld w;
    w.load();
    ASSERT_TRUE(w.nav().hasMesh());
    EXPECT_GT(w.nav().polygonCount(), 0);
    EXPECT_GT(w.nav().buildMillis(), 0.0);
    Vec3 p;
    ASSERT_TRUE(onMesh(w, {20, 0, 20}, &p));
    EXPECT_NEAR(p.y, 0.0f, 0.05f);
    EXPECT_TRUE(onMesh(w, {75, 0, 15}));
    EXPECT_FALSE(onMesh(w, {50, 0, 15}));  // the water between them
    // The walkable area keeps the agent radius from the shore.
    EXPECT_FALSE(onMesh(w, {20, 0, 40.8f}));
}

TEST(NavigationService, ASceneWithoutSurfacesHasNoMesh) {
    NavWorld w(false);
    GameObject& floor = w.scene().createObject("floor");
    floor.addComponent<BoxCollider>().size = {20, 1, 20};
    w.load();
    EXPECT_FALSE(w.nav().hasMesh());
    // The floor is 1 high and centred on the origin, so y 0.5 is its top: the query fails for want
    // of a surface, not because it looks at the wrong height.
    EXPECT_FALSE(onMesh(w, {0, 0.5f, 0}));
}

TEST(NavigationService, BakesOnlyEnabledSolidCollidersBelowASurface) {
    NavWorld w(false);
    w.addGround();
    w.addBox("island", {0, -0.5f, 0}, {20, 1, 20});
    // The boxes are 20 wide and 100 apart, so each query further down can meet only the box it
    // names.
    w.addBox("trigger", {100, -0.5f, 0}, {20, 1, 20}).isTrigger = true;
    w.addBox("disabled", {200, -0.5f, 0}, {20, 1, 20}).setEnabled(false);
    w.addBox("hidden", {300, -0.5f, 0}, {20, 1, 20}).gameObject().setActive(false);
    BoxCollider& nested = w.addBox("nested", {400, -0.5f, 0}, {20, 1, 20});
    // Hangs one box below another, to show that colliders deeper in the tree are baked too.
    nested.transform().setParent(&w.scene().findById("island")->transform());
    GameObject& loose = w.scene().createObject("loose");  // no surface above it
    loose.transform().setPosition({500, -0.5f, 0});
    loose.addComponent<BoxCollider>().size = {20, 1, 20};
    w.load();
    struct Case { const char* what; float x; bool walkable; };
    for (Case c : {Case{"island", 0, true}, Case{"trigger", 100, false}, Case{"disabled", 200, false},
                   Case{"hidden", 300, false}, Case{"nested", 400, true}, Case{"loose", 500, false}}) {
        EXPECT_EQ(onMesh(w, {c.x, 0, 0}), c.walkable) << c.what;
    }
}

TEST(NavigationService, MeshGroundIsWalkableWhicheverWayItIsWound) {
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped);
        NavWorld w(false);
        GameObject& g = w.addGround();
        g.transform().setPosition({10, 2, 10});
        g.transform().setRotation(Quat::yaw(30));
        auto& mesh = g.addComponent<MeshCollider>();
        mesh.vertices = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
        // The same two triangles with the last two corners of each swapped, which turns their
        // normals from up to down.
        mesh.triangles = flipped ? std::vector<int>{0, 2, 1, 0, 3, 2} : std::vector<int>{0, 1, 2, 0, 2, 3};
        w.load();
        Vec3 p;
        ASSERT_TRUE(onMesh(w, {10, 2, 10}, &p));
        EXPECT_NEAR(p.y, 2.0f, 0.05f);
        // The yaw turned the square: its corner region moved with it.
        Vec3 corner = g.transform().transformPoint({8.5f, 0, 8.5f});
        EXPECT_TRUE(onMesh(w, corner));
        // This is where the corner region would be without the yaw. Seen along the turned square's
        // own axes the point lies about 11.6 from the centre, well past the half-width of 10.
        EXPECT_FALSE(onMesh(w, {10 + 8.5f, 2, 10 + 8.5f}));
    }
}

TEST(NavigationService, BrokenMeshIsLeftOutWithAnError) {
    NavWorld w;
    GameObject& bad = w.scene().createObject("bad", "bad");
    // Put below the ground object so that its surface takes the broken mesh in; elsewhere it would
    // be ignored without an error.
    bad.transform().setParent(&w.ground->transform());
    auto& mesh = bad.addComponent<MeshCollider>();
    mesh.vertices = {{100, 0, 0}, {110, 0, 0}, {100, 0, 10}};
    // Index 7 points past the three vertices.
    mesh.triangles = {0, 1, 7};
    w.load();
    EXPECT_TRUE(onMesh(w, {20, 0, 20}));  // the good ground is still there
    EXPECT_EQ(countLinesWith(w.engine.log(), "Error: navigation mesh: MeshCollider on 'bad'"), 1);
}

TEST(NavigationService, WideGroundIsTiledAndWalkedAcross) {
    NavWorld w(false);
    w.addGround();
    // Covers x from 0 to 150, wide enough to need several tiles, so the runner's path has to cross
    // the borders between them.
    w.addBox("strip", {75, -0.5f, 5}, {150, 1, 10});
    NavMeshAgent& a = w.addAgent("runner", {3, 0, 5});
    a.speed = 10;
    w.load();
    EXPECT_GT(w.nav().tileCount(), 1);
    a.setDestination({147, 0, 5});
    // The agent is still at rest when the loop begins, so a zero velocity counts as arrival only
    // after the first frames. The 144 units at speed 10 take at least 14.4 s, or 864 frames of
    // 1/60 s, which leaves room within the 1200.
    for (int i = 0; i < 1200 && !(i > 10 && a.velocity() == Vec3::zero()); ++i) w.run(1);
    EXPECT_LT(flatDistance(where(a), {147, 0, 5}), 0.1f);
}

// Ground too wide for the tile grid, or set by code to settings no file may give: the build
// stops at once with an error (it used to overflow the grid and run for ever).
TEST(NavigationService, OversizedGroundOrSettingsAreRefusedNotBuilt) {
    {
        NavWorld w(false);
        w.addGround();
        w.addBox("continent", {0, -0.5f, 0}, {1e6f, 1, 1e6f});
        w.load();
        EXPECT_FALSE(w.nav().hasMesh());
        EXPECT_EQ(countLinesWith(w.engine.log(), "Error: navigation mesh: the walkable ground spans 1e+06 by 1e+06 units"), 1);
    }
    {
        NavWorld w;
        NavMeshSurface& surface = *w.ground->getComponent<NavMeshSurface>();
        surface.agentRadius = 1e30f;  // bounded to 50, the largest a file may give: the islands erode away
        // NaN is neither below nor above any bound, so a check for too small or too large does not
        // catch it.
        surface.cellSize = std::nanf("");
        w.load();
        EXPECT_FALSE(w.nav().hasMesh());
        EXPECT_EQ(countLinesWith(w.engine.log(), "navigation mesh: the scene's surfaces have no walkable ground"), 1);
    }
}

// The bake is bounded by the cells it works through, not by the span of the ground: fine cells
// over a wide ground are refused at once (that one took five seconds), far-apart islands bake.
TEST(NavigationService, ABakeOfTooManyCellsIsRefusedWithTheNumbers) {
    {
        NavWorld w(false);
        w.addGround().getComponent<NavMeshSurface>()->cellSize = 0.05f;
        w.addBox("wide", {0, -0.5f, 0}, {200, 1, 200});
        w.load();
        EXPECT_FALSE(w.nav().hasMesh());
        // The bare ground is 200 / 0.05 = 4000 cells a side, or 16000000, which would just meet
        // the limit. The count in the message is 4512 squared, so the bake works through more
        // cells than the ground alone covers. A change to how cells are counted changes this text.
        EXPECT_EQ(countLinesWith(w.engine.log(), "Error: navigation mesh: the walkable ground spans 200 by 200 units at cell "
                                                 "size 0.05: 20358144 cells to bake, more than 16000000; raise the surface's "
                                                 "cellSize or shrink the ground"),
                  1);
    }
    {
        NavWorld w(false);
        w.addGround();
        w.addBox("near", {0, -0.5f, 0}, {40, 1, 40});
        // Together the islands span 3040 by 3040 units, far more than the ground refused above,
        // yet they bake because the empty space between them costs little.
        w.addBox("far", {3000, -0.5f, 3000}, {40, 1, 40});  // 40 x 40 tiles between them, all but a few empty
        w.load();
        EXPECT_TRUE(w.nav().hasMesh());
        // Matches any line with these words, so a warning would fail the test as well as an error.
        EXPECT_EQ(countLinesWith(w.engine.log(), "navigation mesh"), 0);
        Vec3 p;
        EXPECT_TRUE(onMesh(w, {3000, 0, 3000}, &p));
    }
}

TEST(NavigationService, ACrowdRunIsRepeatable) {
    // Agent i shares its line with agent 11 - i: agent 0 walks from (4, 8) to (36, 30) and agent
    // 11 from (36, 30) to (4, 8). All the lines meet at (20, 19). Destinations are given after the
    // load, when there is a mesh to find them on.
    auto crowd = [](NavWorld& w) {
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 12; ++i) {
            bool west = i % 2 == 0;
            agents.push_back(&w.addAgent("w" + std::to_string(i), {west ? 4.0f : 36.0f, 0, 8.0f + 2 * i}));
        }
        w.load();
        for (int i = 0; i < 12; ++i) agents[static_cast<size_t>(i)]->setDestination({i % 2 == 0 ? 36.0f : 4.0f, 0, 30.0f - 2 * i});
        return agents;
    };
    // Both worlds are alive together and step in turn, so state leaking from one into the other
    // would also show up as a difference.
    NavWorld first, second;
    auto a = crowd(first);
    auto b = crowd(second);
    // Pairs walk the same line in opposite directions and all lines cross in the middle.
    for (int f = 0; f < 1200; ++f) {
        first.run(1);
        second.run(1);
        // Compares exactly and in each frame, so the test ends at the first agent and frame that
        // differ instead of at a far later result.
        for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(where(*a[i]), where(*b[i])) << "agent " << i << " frame " << f;
    }
    for (NavMeshAgent* x : a) {
        EXPECT_LT(flatDistance(where(*x), x->destination()), 0.5f) << x->gameObject().id;
        EXPECT_EQ(x->velocity(), Vec3::zero()) << x->gameObject().id;
    }
    EXPECT_GT(first.nav().libraryMicros(), 0.0);
}

TEST(NavigationService, AgentsAddedDuringPlayAllGetPlaced) {
    NavWorld w;
    w.load();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 40; ++i) {  // more than the crowd was sized for at load
        agents.push_back(&w.addAgent("late" + std::to_string(i), {2.0f + (i % 10) * 3.5f, 0, 4.0f + (i / 10) * 3.5f}));
        // Sent off before any frame has run, so the agent must already have its place in the crowd
        // when it is added. Each goal is 20 units further along z in the agent's own column, which
        // keeps the goals as far apart as the starts.
        agents.back()->setDestination({2.0f + (i % 10) * 3.5f, 0, 24.0f + (i / 10) * 3.5f});
    }
    EXPECT_EQ(w.nav().agentCount(), 40);
    w.run(600);
    for (NavMeshAgent* a : agents) {
        EXPECT_TRUE(a->isOnNavMesh());
        EXPECT_LT(flatDistance(where(*a), a->destination()), 0.5f) << a->gameObject().id;
    }
}

TEST(NavigationService, ANewSceneBringsItsOwnMeshAndKeptAgentsStandOnIt) {
    NavWorld w;
    w.addAgent("old", {30, 0, 30});
    GameObject& keeper = w.scene().createObject("keeper", "keeper");
    keeper.transform().setPosition({5, 0, 5});
    NavMeshAgent& kept = keeper.addComponent<NavMeshAgent>();
    w.load();
    // Only the keeper is marked to survive; the agent called old goes with its scene.
    w.engine.keepAcrossLoads(keeper);
    w.run(2);
    // The next level: one raised square where island A's corner was.
    auto scene = w.engine.newScene();
    GameObject& g = scene->createObject("ground2");
    g.addComponent<NavMeshSurface>();
    // The box spans 0 to 20 in x and z and its top is at 0.5 + 0.5 = 1, so the kept agent at (5,
    // 5) has new ground above its old height.
    g.transform().setPosition({10, 0.5f, 10});
    g.addComponent<BoxCollider>().size = {20, 1, 20};
    GameObject& fresh = scene->createObject("fresh", "fresh");
    fresh.transform().setPosition({15, 1, 15});
    NavMeshAgent& newcomer = fresh.addComponent<NavMeshAgent>();
    w.engine.loadSceneNow(std::move(scene));
    // The kept agent and the newcomer. A count of 3 would mean that the old scene's agent had
    // stayed in the crowd.
    EXPECT_EQ(w.nav().agentCount(), 2);
    EXPECT_TRUE(kept.isOnNavMesh());
    // The agent stood at height 0 before, so this shows that it was placed anew on the new mesh
    // and not left where it was.
    EXPECT_NEAR(where(kept).y, 1.0f, 0.05f);
    // This spot had an agent on it in the first scene and lies 10 units outside the new square, so
    // finding it would mean the old mesh is still in use.
    EXPECT_FALSE(onMesh(w, {30, 0, 30}));
    kept.setDestination({15, 1, 5});
    newcomer.setDestination({5, 1, 15});
    w.run(300);
    EXPECT_LT(flatDistance(where(kept), {15, 1, 5}), 0.1f);
    EXPECT_LT(flatDistance(where(newcomer), {5, 1, 15}), 0.1f);
}

TEST(NavigationService, SceneFilesConfigureSurfacesAndAgents) {
    Engine engine;
    loadJson(engine, R"([
        {"id": "ground", "transform": {"position": [10, -0.5, 10]},
         "components": [{"type": "NavMeshSurface", "fields": {"agentRadius": 1.0, "cellSize": 0.25}},
                        {"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
        {"id": "scout", "transform": {"position": [2, 0, 10]},
         "components": [{"type": "NavMeshAgent", "fields": {"speed": 2.0, "stoppingDistance": 3.0, "radius": 0.4}}]}
    ])");
    auto& nav = *engine.get<NavigationService>();
    Vec3 p;
    // A 1-unit agent radius keeps the walkable edge about a unit in from the box's side.
    EXPECT_FALSE(nav.samplePosition({10, 0, 19.5f}, {0.3f, 1, 0.3f}, p));
    // The box ends at z 20, so the walkable edge is near 19. The query at 19.5 reaches back to
    // 19.2 at most and misses; the one at 18.5 is well inside.
    EXPECT_TRUE(nav.samplePosition({10, 0, 18.5f}, {0.3f, 1, 0.3f}, p));
    auto& scout = *engine.scene().findById("scout")->getComponent<NavMeshAgent>();
    scout.setDestination({18, 0, 10});
    // The highest speed is tracked on the way because the scout is at rest again by the end of the
    // run.
    float top = 0;
    for (int i = 0; i < 600; ++i) {
        engine.runFrames(1);
        top = std::max(top, scout.velocity().length());
    }
    EXPECT_NEAR(top, 2.0f, 0.05f);
    // With a stopping distance of 3 the scout halts near x 15. That is 13 units from its start,
    // about 6.5 s at the speed of 2 set in the file.
    EXPECT_NEAR(flatDistance(where(scout), {18, 0, 10}), 3.0f, 0.1f);
}
