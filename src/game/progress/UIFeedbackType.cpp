/*
 * Names a feedback kind through a switch without a default, so a compiler that checks enum
 * switches can point out an enumerator added without a name.
 */
#include "game/progress/UIFeedbackType.h"

const char* toString(UIFeedbackType type) {
    switch (type) {
        case UIFeedbackType::Selection: return "Selection";
        case UIFeedbackType::ImpactLight: return "ImpactLight";
        case UIFeedbackType::ImpactMedium: return "ImpactMedium";
        case UIFeedbackType::ImpactHeavy: return "ImpactHeavy";
        case UIFeedbackType::Success: return "Success";
        case UIFeedbackType::Warning: return "Warning";
        case UIFeedbackType::Error: return "Error";
    }
    return "unknown";
}
