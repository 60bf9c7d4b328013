#include "game/progress/SDKManager.h"

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/device/sdk_services.h"
#include "game/progress/HapticFeedback.h"

SDKManager* SDKManager::instance = nullptr;

PLATFORM_REFLECT(SDKManager) {}

void SDKManager::Awake() {
    // Only a root object can be kept, so the whole start-up object goes (as the engine would).
    platform::Transform* root = &transform();
    while (root->parent()) root = root->parent();
    if (instance && instance != this) {
        // A later copy of the start-up object: it stays in its scene, switched off, and dies with it.
        root->gameObject().setActive(false);
        return;
    }
    instance = this;
    gameObject().engine().keepAcrossLoads(root->gameObject());
    platform::device::initialiseSocialNetwork();
    platform::device::initialiseAnalytics();
    HapticFeedback::SetVibrationOn(true);
}

void SDKManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}
