/*
 * Picks a fixed duration and strength for each impact kind and passes them to
 * AndroidVibrationPlugin; values cast from outside the enumeration also end in the default case
 * and stay silent.
 */
#include "game/progress/IAndroidVibrator.h"

#include "game/progress/AndroidVibrationPlugin.h"

void IAndroidVibrator::Vibrate(UIFeedbackType type) {
    switch (type) {
        case UIFeedbackType::ImpactLight: AndroidVibrationPlugin::Vibrate(15, 10); break;
        case UIFeedbackType::ImpactMedium: AndroidVibrationPlugin::Vibrate(30, 210); break;
        case UIFeedbackType::ImpactHeavy: AndroidVibrationPlugin::Vibrate(50, 255); break;
        default: break;  // selection and notification kinds have no pulse
    }
}
