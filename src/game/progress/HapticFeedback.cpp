/*
 * Keeps one shared vibrator whose existence is the on/off switch: Generate creates it,
 * SetVibrationOn(false) destroys it, and without one Vibrate drops the request.
 */
#include "game/progress/HapticFeedback.h"

#include "game/progress/IAndroidVibrator.h"

std::unique_ptr<IVibrator> HapticFeedback::vibrator;

void HapticFeedback::SetVibrationOn(bool on) {
    if (on) Generate();
    else vibrator.reset();
}

void HapticFeedback::Generate() {
    if (!vibrator) vibrator = std::make_unique<IAndroidVibrator>();
}

void HapticFeedback::Vibrate(UIFeedbackType type) {
    if (!vibrator) return;
    vibrator->Vibrate(type);
}

void HapticFeedback::resetForTesting() { vibrator.reset(); }
