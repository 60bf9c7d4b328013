// "boat": the boat trip.
//   "at": [x, z], "yaw": 0, "speed": 8       // the boat afloat at the port, world position; sailing speed
//   "port": { "at": [x, z], "size": [w, d], "assembly": [x, z] }
//                                             // the home port's volume, from the home island's origin: it
//                                             // must hold the hero standing on the shore and the boat;
//                                             // "assembly" is where a landing at home carries the hero
//   "decks": [ { "island": 1, "at": [x, z], "size": [w, d], "assembly": [x, z] }, ... ]
//                                             // landing decks, from their enemy island's origin (island
//                                             // 1 is the first of "islands.enemy"); "assembly" is where
//                                             // the hero is carried ashore
// The home port and every deck are docks (prefab landing_deck): one can board and land at each, so
// the hero sails on from a conquered island or home again. Each has its own
// Board and Land button, since a button calls one component. Ids: "port" with "boardButton" and
// "portLandButton"; "deckN" with "landButtonN" and "deckBoardButtonN". Lists for later sections:
// ids "decks".
#include <vector>

#include "levelgen/sections.h"

using namespace platform::build;

namespace levelgen {

namespace {

constexpr double kHeroHalfHeight = 1.05;  // the hero prefab's controller is centred on its object
constexpr double kVolumeHeight = 6;       // tall enough for the boat at sea level and the hero ashore

json buttonRect() {
    return {{"anchorX", 1}, {"anchorY", 1}, {"x", -200}, {"y", -160}, {"width", 300}, {"height", 110}};
}

Object button(const std::string& id, const std::string& name, const std::string& target, const std::string& type,
              const std::string& operation, const std::string& text) {
    return object(id, {component("Button", {{"rect", buttonRect()}, {"target", platform::build::ref(target, type)}, {"operation", operation}}),
                       component("Text", {{"rect", buttonRect()}, {"text", text}, {"fontSize", 48}})},
                  false)
        .name(name).layer("UI").parent("ui");
}

// A port or deck at (x, z) on ground of height `top` (the landing_deck prefab) with its two
// buttons, and its assembly area at world (x, z).
void dock(Level& level, const std::string& id, const std::string& name, const std::string& boardButton,
          const std::string& landButton, double x, double top, double z, std::vector<double> size,
          std::vector<double> assembly) {
    json root = {{"name", name},
                 {"transform", {{"position", {x, top, z}}}},
                 {"components", {{"BoxCollider", {{"fields", {{"size", {size[0], kVolumeHeight, size[1]}}}}}},
                                 {"BoardDeck", {{"fields", {{"UI", platform::build::ref(boardButton)}}}}},
                                 {"deboardDeck", {{"fields", {{"UI", platform::build::ref(landButton)}}}}}}}};
    json place = {{"transform", {{"position", {assembly[0] - x, kHeroHalfHeight, assembly[1] - z}}}}};
    level.add(instance("landing_deck", id, {}, {{"", root}, {"assembly", place}}));
    level.add(button(boardButton, "BoardButton", id, "BoardDeck", "boardOnBoat", "Board"));
    level.add(button(landButton, "LandButton", id, "deboardDeck", "DeboardBoatButton", "Land"));
}

}  // namespace

void boat(Level& level, const Section& layout) {
    const Section port = layout.child("port");
    const auto portAt = port.numbers("at", {0, 17});
    const auto portAssembly = port.numbers("assembly", {portAt[0], portAt[1] - 4});
    dock(level, "port", "Port", "boardButton", "portLandButton", level.home.x + portAt[0], level.home.top,
         level.home.z + portAt[1], port.numbers("size", {8, 10}),
         {level.home.x + portAssembly[0], level.home.z + portAssembly[1]});

    // The decks come before the boat in scene order, after the hero: a seat freed by a landing is
    // back in the boat's free list before the hero's squad upkeep next looks at it.
    const auto decks = layout.list("decks");
    for (size_t i = 0; i < decks.size(); ++i) {
        const Section& d = decks[i];
        const int island = d.integer("island", static_cast<int>(i) + 1);
        if (island < 1 || island > static_cast<int>(level.enemies.size()))
            d.fail("island", "must name one of the " + std::to_string(level.enemies.size()) + " enemy islands");
        const Island& ground = level.enemies[static_cast<size_t>(island - 1)];
        const std::string n = std::to_string(i + 1), id = "deck" + n;
        const auto deckAt = d.numbers("at", {0, -10});
        const auto assembly = d.numbers("assembly", {0, -6});
        dock(level, id, "LandingDeck", "deckBoardButton" + n, "landButton" + n, ground.x + deckAt[0], ground.top,
             ground.z + deckAt[1], d.numbers("size", {10, 10}), {ground.x + assembly[0], ground.z + assembly[1]});
        level.ids["decks"].push_back(id);
    }

    const auto boatAt = layout.numbers("at", {0, -20});
    const double floating = 0.15;  // the prefab's GroundOffset
    json root = {{"transform", {{"position", {boatAt[0], floating, boatAt[1]}}, {"euler", {0, layout.number("yaw", 0), 0}}}},
                 {"components", {{"BoatMove", {{"fields", {{"speed", layout.number("speed", 8)}}}}}}}};
    level.add(instance("boat", "boat", {}, {{"", root}}));
}

}  // namespace levelgen
