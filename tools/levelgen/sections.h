// The sections of a level, in the order they run. Each reads its key of the layout file (an
// absent key reads as an empty object, so defaults apply) and appends its objects to the level.
#pragma once

#include "levelgen/level.h"

namespace levelgen {

void islands(Level& level, const Section& layout);       // "islands": sea, home and enemy ground
void obstacles(Level& level, const Section& layout);     // "obstacles": rocks and reefs at sea, buildings on land
void homeIsland(Level& level, const Section& layout);    // "home_island": pieces on the home island
void enemyIslands(Level& level, const Section& layout);  // "enemy_islands": town halls
void garrison(Level& level, const Section& layout);      // "garrison": garrison warriors and spots of each town hall
void hero(Level& level, const Section& layout);          // "hero"
void boat(Level& level, const Section& layout);          // "boat": port, landing decks, the boat
void camera(Level& level, const Section& layout);        // "camera"
void ui(Level& level, const Section& layout);            // "ui": joystick, HUD labels, panels
void combat(Level& level, const Section& layout);        // "combat": damage overlay, boost
void managers(Level& level, const Section& layout);      // "managers": the managers and the cue holder
void guidance(Level& level, const Section& layout);      // "guidance": the arrows and TutorialManager
void scenery(Level& level, const Section& layout);       // "scenery": looks only: beaches, cliffs, piers, plants, stones
void houses(Level& level, const Section& layout);        // "houses": looks only: a cottage round each building

}  // namespace levelgen
