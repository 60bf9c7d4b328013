/*
 * Both log through the current engine without checking for one, so it must exist first.
 */
#include "platform/device/sdk_services.h"

#include "platform/core/engine.h"

namespace platform::device {

void initialiseSocialNetwork() { Engine::current().log().info(kSocialNetworkReady); }

void initialiseAnalytics() { Engine::current().log().info(kAnalyticsReady); }

}  // namespace platform::device
