/*
 * Gives access by index to the numbered save fields and lists them for reflection. The accessors
 * return references to the members themselves, so an assignment through one changes the saved
 * state directly.
 */
#include "progress/GameData.h"

#include <cassert>

bool& GameData::conquered(int i) {
    assert(i >= 0 && i < 4 && "town halls are numbered 0 to 3");
    // The array is local but holds addresses of members, so the returned reference lives as long
    // as the GameData. Index 2 gives TH3: indices start at 0, names at 1.
    bool* flags[] = {&TH1, &TH2, &TH3, &TH4};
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
    t.field("TH1", &GameData::TH1)
        .field("TH1AFKCount", &GameData::TH1AFKCount)
        .field("TH2", &GameData::TH2)
        .field("TH2AFKCount", &GameData::TH2AFKCount)
        .field("TH3", &GameData::TH3)
        .field("TH3AFKCount", &GameData::TH3AFKCount)
        .field("TH4", &GameData::TH4)
        .field("TH4AFKCount", &GameData::TH4AFKCount)
        .field("WaitingArea1", &GameData::WaitingArea1)
        .field("WaitingArea2", &GameData::WaitingArea2)
        .field("WaitingArea3", &GameData::WaitingArea3);
}
