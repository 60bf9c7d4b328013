// IVibrator: something that turns a feedback kind into a vibration (or into nothing).
// HapticFeedback holds at most one for the whole run.
#pragma once

#include "game/progress/UIFeedbackType.h"

class IVibrator {
public:
    virtual ~IVibrator();
    virtual void Vibrate(UIFeedbackType type) = 0;
};
