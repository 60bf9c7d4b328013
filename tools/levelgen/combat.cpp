// "combat": { "healingZone": { "at": [x, z], "range": 3 }, "boost": { "area": 5, "damage": 15 } }
// The hero's side of the fighting: the healing zone on the home island (from its origin), the
// damage overlay over the whole screen (hidden until half his hit points are gone), and the damage
// boost of friendly warriors fighting within `area` of him. Runs after "hero" and "ui".
#include "levelgen/patch.h"
#include "levelgen/sections.h"

using namespace platform::build;

namespace levelgen {

void combat(Level& level, const Section& layout) {
    const Section zone = layout.child("healingZone");
    const auto at = zone.numbers("at", {0, -12});
    const double range = zone.number("range", 3);
    if (range < 0) zone.fail("range", "must not be negative");
    json zoneRoot = {{"transform", {{"position", {level.home.x + at[0], level.home.top, level.home.z + at[1]}}}},
                     {"components", {{"PlayerBase", {{"fields", {{"HealingRange", range}}}}}}}};
    // The disc of the prefab shows a range of 3; scale it to the one given.
    json disc = {{"transform", {{"scale", {2 * range, 0.02, 2 * range}}}}};
    level.add(instance("healing_zone", "healingZone", {}, {{"", zoneRoot}, {"disc", disc}}));

    json overlayRect = {{"anchorX", 0.5}, {"anchorY", 0.5}, {"x", 0}, {"y", 0}, {"width", 1280}, {"height", 720}};
    level.add(object("damageOverlay", {component("Image", {{"rect", overlayRect}, {"color", {0.8, 0, 0, 0}}})})
                  .name("DamageOverlay").layer("UI").parent("ui"));
    setFields(level, "combat", "hero", "playerHealthControl", {{"healthIndicator", ref("damageOverlay", "Image")}});

    const Section boost = layout.child("boost");
    setFields(level, "combat", "hero", "playerControl",
              {{"boostingArea", boost.number("area", 5)}, {"boostedAttackDamage", boost.number("damage", 15)}});
}

}  // namespace levelgen
