/*
 * Carries town-hall and waiting-area state between a GameData record in memory and the scene's
 * objects, leaving the file work to SaveManager. Awake fills the record first and then pushes it
 * into the scene; saveData pulls the scene back into the same record, so slots without a scene
 * object keep what was loaded. A due reset is tracked by a note in the preferences, which is
 * dropped only after a successful file write.
 */
#include "game/progress/SaveAndLoadData.h"

#include <cmath>
#include <limits>

#include "game/army/waitingAreaUnlockPoint.h"
#include "game/enemy/TownHallManager.h"
#include "game/garrison/afkWManager.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/storage/preferences.h"
#include "game/progress/SaveManager.h"

SaveAndLoadData* SaveAndLoadData::instance = nullptr;

PLATFORM_REFLECT(SaveAndLoadData) {
    t.field("thm", &SaveAndLoadData::thm).required()
        .field("waitingAreas", &SaveAndLoadData::waitingAreas).required()
        .field("data", &SaveAndLoadData::data)
        .field("path", &SaveAndLoadData::path)
        .operation("loadData", &SaveAndLoadData::loadData)
        .operation("saveData", &SaveAndLoadData::saveData)
        .operation("ResetData", &SaveAndLoadData::ResetData);
}

namespace {
// A negative index becomes a huge size_t, so the single comparison rejects it along with an index
// past the end.
TownHallManager* hallAt(const std::vector<TownHallManager*>& halls, int i) {
    return static_cast<size_t>(i) < halls.size() ? halls[static_cast<size_t>(i)] : nullptr;
}
waitingAreaUnlockPoint* areaAt(const std::vector<waitingAreaUnlockPoint*>& areas, int i) {
    return static_cast<size_t>(i) < areas.size() ? areas[static_cast<size_t>(i)] : nullptr;
}
}  // namespace

int32_t SaveAndLoadData::wholeCoins(float price) {
    if (std::isnan(price)) return 0;
    // The limits are compared as doubles because a double holds both exactly, while a float would
    // round 2147483647 up to 2147483648. A price of 3e9 or infinity gives 2147483647, and the
    // final cast only meets values that fit.
    double t = std::trunc(static_cast<double>(price));
    if (t <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (t >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(t);
}

void SaveAndLoadData::Awake() {
    instance = this;
    data = SaveManager::Load(path);
    if (platform::Preferences::get().getInt(ResetPendingKey) != 0) {
        platform::log().info("the save file's reset for Next Level is still due: it is done now");
        resetFile();
        data = GameData{};  // the new level starts fresh even when the file could not be written
        startedFromDueReset_ = true;
    }
    // Runs after the due reset, so that the scene receives the defaults and not the finished
    // level's conquests.
    loadData();
}

void SaveAndLoadData::dropResetNote() {
    platform::Preferences& prefs = platform::Preferences::get();
    // startedFromDueReset_ stays set once Awake has set it, so later saves come here too; the key
    // test spares them a preferences write.
    if (!prefs.hasKey(ResetPendingKey)) return;
    prefs.deleteKey(ResetPendingKey);
    prefs.save();
}

void SaveAndLoadData::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SaveAndLoadData::loadData() {
    for (int i = 0; i < 4; ++i) {
        TownHallManager* hall = hallAt(thm, i);
        if (!hall) continue;
        hall->landConquer = data.conquered(i);
        // A hall without awm still gets its conquest flag; only the count is skipped, and saveData
        // then leaves the recorded count alone.
        if (hall->awm) hall->awm->activeListCount = data.afkCount(i);
    }
    for (int i = 0; i < 3; ++i)
        if (waitingAreaUnlockPoint* area = areaAt(waitingAreas, i))
            area->coinNeedToUnlock = static_cast<float>(data.waitingArea(i));
    platform::log().info("DATA LOADED");
}

void SaveAndLoadData::saveData() {
    for (int i = 0; i < 4; ++i) {
        TownHallManager* hall = hallAt(thm, i);
        if (!hall) continue;
        data.conquered(i) = hall->landConquer;
        if (hall->awm) data.afkCount(i) = hall->awm->activeListCount;
    }
    for (int i = 0; i < 3; ++i)
        if (waitingAreaUnlockPoint* area = areaAt(waitingAreas, i)) data.waitingArea(i) = wholeCoins(area->coinNeedToUnlock);
    // Save has already logged the reason. Leaving here also keeps any reset note, so the next
    // Awake still carries out the reset.
    if (!SaveManager::Save(data, path)) return;
    platform::log().info("DATA SAVED");
    // The new level's own state is on disk now: the reset still due would wipe it.
    if (startedFromDueReset_) dropResetNote();
}

void SaveAndLoadData::ResetData() { resetFile(); }

bool SaveAndLoadData::resetFile() {
    // Only the record changes here. A saveData before the scene is reloaded would copy the old
    // scene values back over these defaults.
    data = GameData{};
    if (!SaveManager::Save(data, path)) return false;
    platform::log().info("DATA RESETED");
    // The note goes after the write: a kill between the two makes the next Awake write the same
    // defaults again, whereas the opposite order could lose the reset.
    dropResetNote();
    return true;
}
