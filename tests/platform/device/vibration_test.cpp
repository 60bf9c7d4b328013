#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/device/native_bridge.h"
#include "platform/device/sdk_services.h"
#include "platform/device/vibration.h"

using namespace platform;
using namespace platform::device;

namespace {
using Pulses = std::vector<VibrationPulse>;

NativeRef plugin() {
    NativeClassRef cls = findClass(kVibrationPluginClass);
    EXPECT_TRUE(cls);
    return cls ? cls->callStatic("getInstance", {}) : nullptr;
}
}  // namespace

TEST(NativeBridge, FindsRegisteredClassesOnlyAndSharesTheirHandles) {
    EXPECT_EQ(findClass("com.example.Missing"), nullptr);
    EXPECT_EQ(findClass(kVibrationPluginClass), findClass(kVibrationPluginClass));
    EXPECT_EQ(plugin(), plugin());
    EXPECT_EQ(currentActivity(), currentActivity());
}

TEST(NativeBridge, VibrationPluginPulsesReachTheCurrentEnginesRecorder) {
    Engine engine;
    VibrationRecorder* out = vibrationService(engine);
    ASSERT_NE(out, nullptr);
    NativeRef p = plugin();
    p->call("SetContext", {currentActivity()});
    p->call("Vibrate", {50, 255});
    p->call("Vibrate", {15, 10});
    EXPECT_EQ(out->pulses(), (Pulses{{50, 255}, {15, 10}}));
    EXPECT_TRUE(engine.log().lines().empty());

    nlohmann::ordered_json root;
    engine.dumpServices(root);
    EXPECT_EQ(root["vibrations"].dump(), "[[50,255],[15,10]]");
}

TEST(NativeBridge, RefusedCallsAreLoggedAndDoNothing) {
    Engine engine;
    NativeRef p = plugin();
    p->call("Vibrate", {50});                       // too few arguments
    p->call("Vibrate", {currentActivity(), 255});   // an object where a number goes
    p->call("Buzz", {});
    EXPECT_EQ(findClass(kVibrationPluginClass)->callStatic("create", {}), nullptr);
    EXPECT_TRUE(vibrationService(engine)->pulses().empty());
    EXPECT_EQ(engine.log().lines().size(), 4u);
    for (auto& line : engine.log().lines()) EXPECT_EQ(line.rfind("Warning: device call refused", 0), 0u) << line;
}

TEST(Vibration, HeadlessRecordsTheWindowClientRumblesWhenItCan) {
    Engine headless;
    EXPECT_NE(headless.get<VibrationRecorder>(), nullptr);
    EXPECT_EQ(headless.get<ControllerRumble>(), nullptr);
    nlohmann::ordered_json root;
    headless.dumpServices(root);
    EXPECT_EQ(root["vibrations"].dump(), "[]");

    EngineConfig window;
    window.headless = false;
    Engine client(window);
    auto* rumble = client.get<ControllerRumble>();
    ASSERT_NE(rumble, nullptr);
    EXPECT_EQ(vibrationService(client), rumble);
    rumble->vibrate(30, 210);  // no controller here: recorded, and nothing else happens
    rumble->vibrate(-5, 999);  // recorded as asked; played clamped
    EXPECT_FALSE(rumble->rumbled());
    EXPECT_EQ(rumble->pulses(), (Pulses{{30, 210}, {-5, 999}}));
}

TEST(StartUpServices, EachInitialisationLogsOneLine) {
    Engine engine;
    initialiseSocialNetwork();
    initialiseAnalytics();
    EXPECT_EQ(engine.log().lines(), (std::vector<std::string>{kSocialNetworkReady, kAnalyticsReady}));
}
