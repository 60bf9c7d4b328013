// "ui": {}   // nothing to tune yet; the layout of the screen is fixed here
// The canvas with the joystick, the counters, the progress bar, the diagnostic label and the
// level-complete panel with its Next Level button. Ids used by the managers section: "coinText",
// "townHallText", "followerText", "levelText", "report1", "progressBar", "winPanal".
#include "levelgen/sections.h"

using namespace platform::build;

namespace levelgen {

namespace {

json rect(double anchorX, double anchorY, double x, double y, double width, double height) {
    return {{"anchorX", anchorX}, {"anchorY", anchorY}, {"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

Object label(const std::string& id, const std::string& name, const std::string& text, json r, int fontSize = 36) {
    return object(id, {component("Text", {{"rect", std::move(r)}, {"text", text}, {"fontSize", fontSize}})})
        .name(name).layer("UI").parent("ui");
}

}  // namespace

void ui(Level& level, const Section&) {
    level.add(object("ui").name("Canvas").layer("UI"));
    level.add(instance("joystick", "joystick", "ui"));
    level.add(label("coinText", "CoinText", "0", rect(1, 0, -120, 60, 200, 60)));
    level.add(label("townHallText", "TownHallCountText", "0/5", rect(0, 0, 120, 60, 200, 60)));
    level.add(label("followerText", "PlayerWarriorCountText", "0", rect(0.5, 0, 0, 140, 200, 60)));
    level.add(label("levelText", "LevelText", "", rect(0.5, 0, 0, 200, 300, 50), 30));
    // The stick readout is for debugging: tiny and faint in the top-right corner, out of play.
    level.add(object("report1", {component("Text", {{"rect", rect(1, 0, -60, 12, 110, 16)}, {"text", ""}, {"fontSize", 12},
                                                     {"color", {1, 1, 1, 0.3}}})})
                  .name("report1").layer("UI").parent("ui"));
    level.add(object("progressBar", {component("Slider", {{"rect", rect(0.5, 0, 0, 60, 500, 40)}, {"maxValue", 4}})})
                  .name("ProgressBar").layer("UI").parent("ui"));

    // Shown by the level manager 2.5 s after the last island falls.
    level.add(object("winPanal", {component("Image", {{"rect", rect(0.5, 0.5, 0, 0, 900, 700)}, {"color", {0, 0, 0, 0.6}}})}, false)
                  .name("WinPanal").layer("UI").parent("ui"));
    level.add(label("winTitle", "Title", "Level Complete", rect(0.5, 0.5, 0, -120, 700, 100), 64).parent("winPanal"));
    level.add(object("nextLevel", {component("Button", {{"rect", rect(0.5, 0.5, 0, 150, 400, 120)},
                                                        {"target", ref("managers", "LevelManager")},
                                                        {"operation", "NextLevel"}}),
                                   component("Text", {{"rect", rect(0.5, 0.5, 0, 150, 400, 120)}, {"text", "Next Level"}, {"fontSize", 48}})})
                  .name("NextLevel").layer("UI").parent("winPanal"));
}

}  // namespace levelgen
