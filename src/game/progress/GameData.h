// GameData: the saved conquest state of the level's four enemy islands and the remaining prices of
// the home island's three waiting areas.
#pragma once

#include <cstdint>

#include "platform/core/reflect.h"

// The saved members in the save file's order: X(type, name, default). The struct below, its
// reflection and the save file's reader and writer are all made from this one list.
#define GAME_DATA_MEMBERS(X)                                                          \
    X(bool, TH1, false)           /* town hall 1 conquered */                          \
    X(int32_t, TH1AFKCount, 0)    /* garrison warriors shown at town hall 1 */         \
    X(bool, TH2, false)                                                               \
    X(int32_t, TH2AFKCount, 0)                                                        \
    X(bool, TH3, false)                                                               \
    X(int32_t, TH3AFKCount, 0)                                                        \
    X(bool, TH4, false)                                                               \
    X(int32_t, TH4AFKCount, 0)                                                        \
    X(int32_t, WaitingArea1, 15)  /* remaining price of waiting area 1, whole coins */ \
    X(int32_t, WaitingArea2, 30)                                                      \
    X(int32_t, WaitingArea3, 60)

struct GameData {
#define GAME_DATA_DECLARE(type, name, init) type name = init;
    GAME_DATA_MEMBERS(GAME_DATA_DECLARE)
#undef GAME_DATA_DECLARE
#define GAME_DATA_COUNT(type, name, init) +1
    static constexpr int memberCount = 0 GAME_DATA_MEMBERS(GAME_DATA_COUNT);
#undef GAME_DATA_COUNT

    // Town hall i (0..3): its conquest flag and its garrison count.
    bool& conquered(int i);
    int32_t& afkCount(int i);
    // Waiting area i (0..2): its remaining price.
    int32_t& waitingArea(int i);

    bool operator==(const GameData&) const = default;
    static void reflect(platform::FieldTable<GameData>& t);
};
