// HapticFeedback: the game's one haptics call. Haptics are on exactly while a vibrator is held;
// the state is class-wide and lives for the whole run (across engines and scene loads).
#pragma once

#include <memory>

#include "game/progress/IVibrator.h"

class HapticFeedback {
public:
    // The held vibrator; absent while haptics are off.
    static std::unique_ptr<IVibrator> vibrator;

    // true: Generate(); false: drop the vibrator.
    static void SetVibrationOn(bool on);
    // Makes the phone vibrator when none is held; keeps an existing one.
    static void Generate();
    // One pulse of that kind, or nothing while haptics are off.
    static void Vibrate(UIFeedbackType type);

    // Tests only: haptics off, as at application start.
    static void resetForTesting();
};
