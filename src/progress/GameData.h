// GameData: the saved conquest state of the level's four enemy islands and the remaining prices of
// the home island's three waiting areas. Field order is the save file's member order.
#pragma once

#include <cstdint>

#include "platform/core/reflect.h"

struct GameData {
    bool TH1 = false;            // town hall 1 conquered
    int32_t TH1AFKCount = 0;     // garrison warriors shown at town hall 1
    bool TH2 = false;
    int32_t TH2AFKCount = 0;
    bool TH3 = false;
    int32_t TH3AFKCount = 0;
    bool TH4 = false;
    int32_t TH4AFKCount = 0;
    int32_t WaitingArea1 = 15;   // remaining price of waiting area 1, whole coins
    int32_t WaitingArea2 = 30;
    int32_t WaitingArea3 = 60;

    // Town hall i (0..3): its conquest flag and its garrison count.
    bool& conquered(int i);
    int32_t& afkCount(int i);
    // Waiting area i (0..2): its remaining price.
    int32_t& waitingArea(int i);

    bool operator==(const GameData&) const = default;
    static void reflect(platform::FieldTable<GameData>& t);
};
