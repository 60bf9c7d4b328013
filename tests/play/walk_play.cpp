// The hero on open ground: the smallest whole-game scenarios, and the model for new ones.
#include "play/scenario.h"
#include "support/scene_rig.h"

PLAY_SCENARIO(hero_walks_the_diagonal_for_one_second) {
    play::Scenario s;
    s.run.scene = play::testScene("walk.json");
    s.run.input = play::testScene("walk-right.json");
    s.run.frames = 60;
    s.run.dumpFrames = {30};
    s.check = [](const play::Outcome& run) {
        // The 6 units of one second split evenly over x and z, so each axis gains about 4.243 by
        // frame 60 and half of that, 2.121, by frame 30.
        const double d = 6 * 0.70710678;  // speed 6 along the diagonal
        const play::json half = run.object("hero", &run.dumps.at(30));
        const play::json hero = run.object("hero");
        EXPECT_NEAR(half["position"][0].get<double>(), d / 2, 0.05);
        EXPECT_NEAR(hero["position"][0].get<double>(), d, 0.01);
        EXPECT_NEAR(hero["position"][2].get<double>(), d, 0.01);
        // The reported vector is 45 degrees about y away from the world path: (0, 0, 1) here goes
        // with equal gains in x and z.
        EXPECT_EQ(run.fields("report1", "Text")["text"], "(0.0, 0.0, 1.0)");
    };
    return s;
}

PLAY_SCENARIO(hero_stands_still_once_the_stick_is_let_go) {
    play::Scenario s;
    s.run.scene = play::testScene("walk.json");
    s.run.script = R"([{"frame": 1, "stick": [0, 1]}, {"frame": 30, "stick": [0, 0]}])";
    s.run.frames = 90;
    // Frame 45 lies 15 frames after the release, so the last 45 frames must add no movement at
    // all.
    s.run.dumpFrames = {45};
    s.check = [](const play::Outcome& run) {
        const play::json early = run.object("hero", &run.dumps.at(45));
        // Without this, a hero that never moved would pass the equality check below.
        EXPECT_GT(early["position"][2].get<double>(), 1.0);
        EXPECT_EQ(run.object("hero")["position"], early["position"]);
        EXPECT_EQ(run.fields("hero", "Animator")["parameters"]["speed"], 0);
    };
    return s;
}

// A scene written in code with the shared pieces: the up stick walks the hero along -x.
PLAY_SCENARIO(hero_walks_up_the_screen_on_built_ground) {
    using namespace test_support::scene;
    namespace rigs = test_support::rigs;
    json objects = json::array({rigs::ground(), object("gm", {component("GameManager", {{"report1", ref("report1")}})})});
    for (json& piece : rigs::joystick()) objects.push_back(std::move(piece));
    objects.push_back(object("hero", {component("CharacterController", {{"radius", 0.5}, {"height", 2.0}}),
                                      component("movePlayer", {{"Joystick", ref("joystick")}, {"speed", 6}, {"isMove", true}})})
                          .name("Player").tag("Player").layer("Player").at({0, 1.1f, 0}));
    play::Scenario s;
    s.run.sceneDoc = sceneDoc(std::move(objects), rigs::layers());
    // One event is enough: the stick keeps its value until another event changes it, so the hero
    // walks through all 60 frames.
    s.run.script = R"([{"frame": 1, "stick": [0, 1]}])";
    s.run.frames = 60;
    s.check = [](const play::Outcome& run) {
        const play::json hero = run.object("hero");
        // The same 45 degree turn as in the first scenario: the reported (-1, 0, 0) becomes
        // (-0.707, 0, 0.707) in the world, and times 6 that gives about -4.243 and 4.243.
        EXPECT_NEAR(hero["position"][0].get<double>(), -6 * 0.70710678, 0.05);
        EXPECT_NEAR(hero["position"][2].get<double>(), 6 * 0.70710678, 0.05);
        EXPECT_EQ(run.fields("report1", "Text")["text"], "(-1.0, 0.0, 0.0)");
    };
    return s;
}
