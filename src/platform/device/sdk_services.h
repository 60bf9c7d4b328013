// Start-up services: offline stand-ins for the phone's social-network and analytics SDKs. The
// game only initialises them; each initialisation logs one line and touches no network.
#pragma once

namespace platform::device {

inline constexpr const char* kSocialNetworkReady = "Social network service initialised (offline stand-in)";
inline constexpr const char* kAnalyticsReady = "Analytics service initialised (offline stand-in)";

// Initialises the social-network service, with no completion or visibility callbacks.
void initialiseSocialNetwork();
void initialiseAnalytics();

}  // namespace platform::device
