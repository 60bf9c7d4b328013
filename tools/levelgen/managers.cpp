// "managers": { "sliderSpeed": 2, "savePath": "/save.dat", "startup": true }
// The managers object (GameManager, LevelManager, SaveAndLoadData), the cue holder (AM with one
// clip per cue, named after it), the victory particles and, with "startup", the start-up object
// with SDKManager (kept across loads, so only the build's first scene needs one). Runs last: it
// lists the town halls and unlock points of the sections before it.
#include "levelgen/sections.h"

using namespace platform::build;

namespace levelgen {

void managers(Level& level, const Section& layout) {
    const auto& halls = level.ids["townHalls"];
    const auto& unlocks = level.ids["unlockPoints"];
    level.add(object("managers",
                     {component("GameManager", {{"report1", ref("report1")},
                                                {"coinText", ref("coinText")},
                                                {"TownHallCountText", ref("townHallText")},
                                                {"playerWarriorCountText", ref("followerText")},
                                                {"progressBar", ref("progressBar")},
                                                {"WinPartical", ref("winFx")},
                                                {"THM", refs(halls, "TownHallManager")},
                                                {"RETREAT", ref("retreat")},
                                                {"sliderSpeed", layout.number("sliderSpeed", 2)}}),
                      component("LevelManager", {{"WinPanal", ref("winPanal")}, {"levelText", ref("levelText")}}),
                      component("SaveAndLoadData", {{"thm", refs(halls, "TownHallManager")},
                                                    {"waitingAreas", refs(unlocks, "waitingAreaUnlockPoint")},
                                                    {"path", layout.text("savePath", "/save.dat")}})})
                  .name("Managers"));

    json cues = {{"CC", "CC"},         {"UnlockOrUpgrade", "UnlockOrUpgrade"}, {"BattleVictory", "BattleVictory"},
                 {"LevelComplete", "LevelComplete"}, {"WSpwan", "WSpwan"}, {"WAttack", {"WAttack"}}, {"WDeath", {"WDeath"}}};
    level.add(object("audio", {component("AudioSource"), component("AM", cues)}).name("AM"));

    level.add(object("winFx", {component("ParticleSystem")}, false)
                  .name("WinPartical").at({static_cast<float>(level.home.x), static_cast<float>(level.home.top) + 3,
                                           static_cast<float>(level.home.z)}));
    // The victory's confetti, thrown across the view when the victory particles are shown.
    json confetti = {{"duration", 3.0}, {"color", {1.0, 0.85, 0.3, 1.0}}, {"count", 90}, {"speed", 1.5}, {"gravity", 1.0},
                     {"size", 0.14}, {"colorSpread", 0.9}, {"overView", true}};
    level.add(object("confetti", {component("ParticleSystem", confetti)}).name("Confetti").parent("winFx"));

    if (layout.flag("startup", false)) level.add(object("sdk", {component("SDKManager")}).name("SDKManager"));
}

}  // namespace levelgen
