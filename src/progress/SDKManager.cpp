#include "progress/SDKManager.h"

#include "platform/core/engine.h"
#include "platform/device/sdk_services.h"
#include "progress/HapticFeedback.h"

PLATFORM_REFLECT(SDKManager) {}

void SDKManager::Awake() {
    // Only a root object can be kept, so the whole start-up object goes (as the engine would).
    platform::Transform* root = &transform();
    while (root->parent()) root = root->parent();
    gameObject().engine().keepAcrossLoads(root->gameObject());
    platform::device::initialiseSocialNetwork();
    platform::device::initialiseAnalytics();
    HapticFeedback::SetVibrationOn(true);
}
