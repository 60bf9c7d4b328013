// UIFeedbackType: the kinds of haptic feedback a caller can ask for, stored as a 32-bit integer.
// Only the three impacts produce a pulse (see IAndroidVibrator).
#pragma once

#include <cstdint>

enum class UIFeedbackType : int32_t {
    Selection = 0,
    ImpactLight = 1,
    ImpactMedium = 2,
    ImpactHeavy = 3,
    Success = 4,
    Warning = 5,
    Error = 6,
};

// The member's name ("ImpactHeavy"), or "unknown" for a value outside the enumeration.
const char* toString(UIFeedbackType type);
