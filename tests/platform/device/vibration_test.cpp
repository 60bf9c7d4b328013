/*
 * Follows a vibration from a call by name on the native plugin object, through the engine's
 * recorder, to the service dump and to an optional back end that plays it. The plugin calls name
 * no engine, so those tests create an Engine first and then look for the pulses and refusals in
 * that one. The last test checks the log lines of two start-up services.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/device/native_bridge.h"
#include "platform/device/sdk_services.h"
#include "platform/device/vibration.h"
#include "platform/core/service_dump.h"

using namespace platform;
using namespace platform::device;

namespace {
using Pulses = std::vector<VibrationPulse>;

// If the class is missing, this marks the test failed but still returns null, so callers that use
// the result at once depend on the class being registered.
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
    ServiceDump dump{root};
    engine.dumpServices(dump);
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
    // One line per refusal: three calls on the object and the static one, which also returns null.
    EXPECT_EQ(engine.log().lines().size(), 4u);
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    for (auto& line : engine.log().lines()) EXPECT_EQ(line.rfind("Warning: device call refused", 0), 0u) << line;
}

TEST(Vibration, EveryPulseIsRecordedAndTheBackEndPlaysItClamped) {
    struct Played : VibrationBackend {
        Pulses* out;
        explicit Played(Pulses* o) : out(o) {}
        void play(int ms, int amplitude) override { out->push_back({ms, amplitude}); }
    };
    Engine engine;
    VibrationRecorder* v = vibrationService(engine);
    ASSERT_NE(v, nullptr);
    v->vibrate(10, 20);  // no back end yet: recorded only
    // The back end keeps a raw pointer to this vector, which is destroyed before the engine, so
    // nothing may be played during the engine's teardown.
    Pulses played;
    v->setBackend(std::make_unique<Played>(&played));
    v->vibrate(30, 210);
    v->vibrate(-5, 999);  // recorded as asked; played clamped
    EXPECT_EQ(v->pulses(), (Pulses{{10, 20}, {30, 210}, {-5, 999}}));
    // Setting a back end does not replay the earlier {10, 20}. In the last pulse -5 is raised to 0
    // and 999 lowered to 255.
    EXPECT_EQ(played, (Pulses{{30, 210}, {0, 255}}));
    nlohmann::ordered_json root;
    ServiceDump dump{root};
    engine.dumpServices(dump);
    EXPECT_EQ(root["vibrations"].dump(), "[[10,20],[30,210],[-5,999]]");
}

TEST(StartUpServices, EachInitialisationLogsOneLine) {
    Engine engine;
    initialiseSocialNetwork();
    initialiseAnalytics();
    EXPECT_EQ(engine.log().lines(), (std::vector<std::string>{kSocialNetworkReady, kAnalyticsReady}));
}
