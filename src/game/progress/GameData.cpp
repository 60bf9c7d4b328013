/*
 * Gives access by number to saved members that have separate names, and registers them for
 * reflection. The accessors return references, so assigning through them changes the saved state
 * itself.
 */
#include "game/progress/GameData.h"

#include "platform/core/type_builder.h"

#include <cassert>

bool& GameData::conquered(int i) {
    assert(i >= 0 && i < 4 && "town halls are numbered 0 to 3");
    bool* flags[] = {&TH1, &TH2, &TH3, &TH4};
    // Index 2 yields TH3; builds with NDEBUG drop the assert, so callers must keep i in range.
    return *flags[i];
}

int32_t& GameData::afkCount(int i) {
    assert(i >= 0 && i < 4 && "town halls are numbered 0 to 3");
    int32_t* counts[] = {&TH1AFKCount, &TH2AFKCount, &TH3AFKCount, &TH4AFKCount};
    return *counts[i];
}

int32_t& GameData::waitingArea(int i) {
    assert(i >= 0 && i < 3 && "waiting areas are numbered 0 to 2");
    int32_t* prices[] = {&WaitingArea1, &WaitingArea2, &WaitingArea3};
    return *prices[i];
}

void GameData::reflect(platform::FieldTable<GameData>& t) {
#define GAME_DATA_REFLECT(type, name, init) t.field(#name, &GameData::name);
    GAME_DATA_MEMBERS(GAME_DATA_REFLECT)
#undef GAME_DATA_REFLECT
}
