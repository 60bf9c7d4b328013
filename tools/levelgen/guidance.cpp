// "guidance": the two arrows and the TutorialManager that turns them.
//   "playerArrowHeight": 2.2, "boatArrowHeight": 3   // above the hero's and the boat's origins
// The player arrow rides on the hero, the boat arrow on the boat; both start hidden. Before the first
// Follow press the player arrow points at the follow plate, where the Follow button appears; on
// land without a squad the arrows lead to the healing zone at home. The halls are led to in
// island order.
#include "levelgen/sections.h"

using namespace platform::build;

namespace levelgen {

namespace {

// An arrow: a cone pointing along the object's forward axis, hidden at start.
void arrow(Level& level, const std::string& id, const std::string& name, const std::string& parent, double height,
           platform::Color colour) {
    level.add(object(id).name(name).parent(parent).active(false).at({0, static_cast<float>(height), 0}));
    json look = json::array({json{{"name", "Arrow"}, {"color", {colour.r, colour.g, colour.b, colour.a}}}});
    level.add(object(id + "Look", {component("MeshRenderer", {{"mesh", "cone"}, {"materials", look}})})
                  .name("Look").parent(id).euler({90, 0, 0}).scale({0.6f, 1.2f, 0.6f}));
}

}  // namespace

void guidance(Level& level, const Section& layout) {
    arrow(level, "playerArrow", "PlayerArrow", "hero", layout.number("playerArrowHeight", 2.2), {1, 0.85f, 0.1f, 1});
    arrow(level, "boatArrow", "BoatArrow", "boat", layout.number("boatArrowHeight", 3), {1, 0.5f, 0.1f, 1});
    level.add(object("tutorial", {component("TutorialManager", {{"THM", refs(level.ids["townHalls"], "TownHallManager")},
                                                                {"pControl", ref("hero", "playerControl")},
                                                                {"bControl", ref("boat", "BoatControl")},
                                                                {"FollowButton", ref("followPlate")},
                                                                {"pBase", ref("healingZone")},
                                                                {"pArrow", ref("playerArrow")},
                                                                {"bArrow", ref("boatArrow")}})})
                  .name("TutorialManager"));
}

}  // namespace levelgen
