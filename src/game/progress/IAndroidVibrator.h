// IAndroidVibrator: the phone's vibrator. Maps a feedback kind to one pulse of the device plugin:
//   ImpactLight 15 ms at 10, ImpactMedium 30 ms at 210, ImpactHeavy 50 ms at 255 (of 255);
// every other kind makes no call. Stateless.
#pragma once

#include "game/progress/IVibrator.h"

class IAndroidVibrator : public IVibrator {
public:
    void Vibrate(UIFeedbackType type) override;
};
