// SaveAndLoadData: copies between the save file and the scene. At creation (before any first
// frame) it loads the file and writes the conquest flags, garrison counts and waiting-area prices
// into the scene; saveData() writes the scene back, ResetData() writes the defaults.
// One per level scene, reached through SaveAndLoadData::instance (set in Awake, cleared in OnDestroy).
//
// Next Level notes in the preferences (ResetPendingKey) that the save file is due for a reset
// before it writes it (LevelManager::NextLevel). A note found at creation means a run was cut short
// between the two: the file is reset then and the scene starts from the defaults.
//
// thm lists town halls 1 to 4, waitingAreas waiting areas 1 to 3. Entries the scene leaves out (or
// leaves absent) are skipped: the record keeps its values for them.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "game/progress/GameData.h"

class TownHallManager;
class waitingAreaUnlockPoint;

class SaveAndLoadData : public platform::Behaviour {
    PLATFORM_COMPONENT(SaveAndLoadData)
public:
    static SaveAndLoadData* instance;  // the scene's save component; null when none is loaded
    // Preferences key (integer 1) of a save-file reset that Next Level has promised and not yet done.
    static constexpr const char* ResetPendingKey = "SaveResetPending";

    std::vector<TownHallManager*> thm;                   // town halls 1 to 4
    std::vector<waitingAreaUnlockPoint*> waitingAreas;   // waiting areas 1 to 3
    GameData data;                                       // loaded at creation, written by each save
    std::string path;                                    // appended to the storage directory; begins with '/'

    void Awake() override;
    void OnDestroy() override;

    // Record -> scene; logs "DATA LOADED".
    void loadData();
    // Scene -> record -> file; logs "DATA SAVED" once the file is written (an error line otherwise).
    void saveData();
    // Defaults -> record -> file, leaving the scene as it is; logs "DATA RESETED" once written.
    void ResetData();
    // ResetData, true once the file is written (the note of a reset still due then goes).
    bool resetFile();

    // A price in coins as the file keeps it: truncated toward zero (14.7 -> 14, -0.4 -> 0),
    // limited to the 32-bit range, and 0 for a value that is not a number.
    static int32_t wholeCoins(float price);

private:
    // Drops the note of a reset still due (see ResetPendingKey), when there is one.
    void dropResetNote();

    bool startedFromDueReset_ = false;  // Awake found the note and started this scene from defaults
};
