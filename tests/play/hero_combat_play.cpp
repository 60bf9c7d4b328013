// The hero's own fight and the healing zone, played through the headless runner with stick input
// only: he walks up to a defender (whose own behaviour is off, so it only takes blows), stops,
// locks on and hits it; then walks away, which drops the lock, into the healing zone.
#include "play/scenario.h"

namespace {

using namespace platform::build;

// Positions here and the stick times in the scenario depend on each other: moving the defender,
// the base or the speed of 6 means retiming the script.
play::json heroArena() {
    play::json objects = play::json::array();
    // The box is 1 high and centred at y = -0.5, so its top is y = 0; the hero, 2 high and centred
    // at 1.1, starts 0.1 above it.
    objects.push_back(object("ground", {component("BoxCollider", {{"size", {60, 1, 60}}})}).at({0, -0.5f, 0}));
    objects.push_back(object("joystick", {component("Joystick")}));
    objects.push_back(object("overlay", {component("Image", {{"color", {1, 0, 0, 0}}})}));
    objects.push_back(
        object("hero", {component("CharacterController", {{"radius", 0.5}, {"height", 2.0}}),
                        component("Animator", {{"controller", "hero"}}),
                        component("movePlayer", {{"Joystick", ref("joystick", "Joystick")}, {"speed", 6},
                                                 {"rotationSmooth", 0.1}, {"isMove", true}}),
                        component("controlPlayerAnimation", {{"Animation", ref("hero", "Animator")}}),
                        component("playerControl"),
                        component("playerHealthControl", {{"health", {{"HP", 40}, {"attackDamage", 7}}},
                                                          {"healthIndicator", ref("overlay", "Image")}}),
                        component("playerAutoAttack", {{"animator", ref("hero", "Animator")}}),
                        component("playerHPManager", {{"pA", ref("hero", "playerAutoAttack")}})})
            .name("Player").tag("Player").at({0, 1.1f, 0}));
    // The AI component is passed as disabled but must still be present, since the check reads its
    // pWarrior field.
    objects.push_back(object("d", {component("SphereCollider", {{"radius", 1.5}, {"isTrigger", true}}),
                                   component("eMemberControlAi", play::json::object(), false),
                                   component("eMemberHealthControl", {{"health", {{"HP", 30}}}})})
                          .tag("eCol").at({2.5f, 1, 2.5f}));
    objects.push_back(object("base", {component("PlayerBase", {{"HealingRange", 1.5}})}).at({-4.2f, 1.1f, -4.2f}));
    return sceneDoc(objects);
}

}  // namespace

PLAY_SCENARIO(hero_hits_a_defender_then_heals_at_the_base) {
    play::Scenario s;
    s.run.sceneDoc = heroArena();
    // Stick right is the world diagonal (+x, +z). 0.5 s at speed 6 is 3 units, to about (2.12,
    // 2.12), some 0.54 from the defender; 1.4 s back is 8.4 units, to about (-3.82, -3.82), inside
    // the base's range of 1.5.
    s.run.script = R"([{"t": 0, "stick": [1, 0]}, {"t": 0.5, "stick": [0, 0]},
                       {"t": 1.6, "stick": [-1, 0]}, {"t": 3.0, "stick": [0, 0]}])";
    s.run.frames = 200;
    // Frame 90 is 1.5 s, after the first blow and 0.1 s before he walks away.
    s.run.dumpFrames = {90};
    s.check = [](const play::Outcome& run) {
        const play::json* fight = &run.dumps.at(90);
        EXPECT_EQ(run.fields("hero", "playerAutoAttack", fight)["enemyToAttack"], "d");
        EXPECT_EQ(run.fields("d", "eMemberControlAi", fight)["pWarrior"], "hero");
        // 30 HP less one blow of 7.
        EXPECT_EQ(run.fields("d", "eMemberHealthControl", fight)["health"]["HP"], 23) << "one blow by 1.5 s";
        // The overlay's alpha matches the share of health missing: at 40 of 100 HP it is 1 - 0.4 =
        // 0.6.
        EXPECT_NEAR(run.fields("overlay", "Image", fight)["color"][3].get<double>(), 0.6, 1e-5);

        // With no dump passed, fields are read from the end of the run, 200 frames or about 3.3 s.
        EXPECT_EQ(run.fields("hero", "playerAutoAttack")["enemyToAttack"], nullptr);
        EXPECT_EQ(run.fields("hero", "playerHealthControl")["health"]["HP"], 100);
        EXPECT_EQ(run.fields("overlay", "Image")["color"][3], 0);
        // Compared with the frame 90 value, so even a second blow landing between 1.5 s and the
        // walk at 1.6 s fails this.
        EXPECT_EQ(run.fields("d", "eMemberHealthControl")["health"]["HP"].get<double>(),
                  run.fields("d", "eMemberHealthControl", fight)["health"]["HP"].get<double>())
            << "no blow once he walked off";
    };
    return s;
}
