// Whole-game scenarios: a scene played through the app's own headless runner with some input for
// some frames, then checks on the state dumps. Each scenario registers under its name as the test
// Play.<name>, so one runs alone with
//   build/isle-tests --gtest_filter='Play.hero_walks_the_diagonal'
// and a family with a pattern (--gtest_filter='Play.boat_*'). Put them in tests/play/*.cpp:
//
//   #include "play/scenario.h"
//
//   PLAY_SCENARIO(hero_walks_the_diagonal) {
//       play::Scenario s;
//       s.run.scene = play::testScene("walk.json");    // or play::assetScene("level1.json"),
//                                                      // or s.run.sceneDoc = build::sceneDoc(...)
//       s.run.input = play::testScene("walk-right.json");  // or s.run.script = R"([...])",
//                                                      // or s.run.source = a factory of an InputSource
//       s.run.frames = 60;
//       s.run.dumpFrames = {30};                        // extra dumps, in run.dumps[30]
//       s.check = [](const play::Outcome& run) {
//           EXPECT_EQ(run.fields("report1", "Text")["text"], "(0.0, 0.0, 1.0)");
//       };
//       return s;
//   }
//
// The body runs when the test runs, never at start-up. A run that does not exit 0 fails the test
// before the checks, unless the scenario sets `status` to the one it expects.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/scene_io/scene_builder.h"
#include "support/headless_run.h"

namespace play {

using platform::json;
using Outcome = test_support::RunOutcome;
using test_support::assetScene;
using test_support::testScene;
namespace build = platform::build;

struct Scenario {
    test_support::RunSetup run;
    int status = 0;                                // the exit status the run must end with
    std::function<void(const Outcome&)> check;     // EXPECT_... on the outcome
};

// Registers the test Play.<name>; `make` is called when it runs.
struct Registration {
    Registration(const char* name, Scenario (*make)(), const char* file, int line);
};

namespace detail {

class ScenarioTest : public testing::Test {
public:
    explicit ScenarioTest(Scenario (*make)()) : make_(make) {}
    void TestBody() override {
        Scenario s = make_();
        Outcome run = test_support::runScene(s.run);
        ASSERT_EQ(run.status, s.status) << run.err;
        ASSERT_TRUE(s.check) << "the scenario checks nothing";
        s.check(run);
    }

private:
    Scenario (*make_)();
};

}  // namespace detail

inline Registration::Registration(const char* name, Scenario (*make)(), const char* file, int line) {
    testing::RegisterTest("Play", name, nullptr, nullptr, file, line,
                          [make]() -> detail::ScenarioTest* { return new detail::ScenarioTest(make); });
}

}  // namespace play

#define PLAY_SCENARIO(name)                                                                          \
    static ::play::Scenario playScenario_##name();                                                  \
    static const ::play::Registration playRegistration_##name{#name, &playScenario_##name, __FILE__, \
                                                              __LINE__};                             \
    static ::play::Scenario playScenario_##name()
