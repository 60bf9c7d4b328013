// "combat": { "boost": { "area": 5, "damage": 15 } }
// The hero's side of the fighting: the damage overlay over the whole screen (hidden until half his
// hit points are gone) and the damage boost of friendly warriors fighting within `area` of him.
// (The healing zone stands on the home island, placed by "home_island".) Runs after "hero" and "ui".
#include "levelgen/patch.h"
#include "levelgen/sections.h"

using namespace platform::build;

namespace levelgen {

void combat(Level& level, const Section& layout) {
    json overlayRect = {{"anchorX", 0.5}, {"anchorY", 0.5}, {"x", 0}, {"y", 0}, {"width", 1280}, {"height", 720}};
    level.add(object("damageOverlay", {component("Image", {{"rect", overlayRect}, {"color", {0.8, 0, 0, 0}}})})
                  .name("DamageOverlay").layer("UI").parent("ui"));
    setFields(level, "combat", "hero", "playerHealthControl", {{"healthIndicator", ref("damageOverlay", "Image")}});

    const Section boost = layout.child("boost");
    setFields(level, "combat", "hero", "playerControl",
              {{"boostingArea", boost.number("area", 5)}, {"boostedAttackDamage", boost.number("damage", 15)}});
}

}  // namespace levelgen
