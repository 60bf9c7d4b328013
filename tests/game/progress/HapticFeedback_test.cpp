/*
 * Follows a vibration from HapticFeedback::Vibrate through AndroidVibrationPlugin to the engine's
 * vibration service, whose recorded pulses the tests compare. SetVibrationOn(true) has to come
 * first, as it creates the vibrator that Vibrate needs. The vibrator and the device handles are
 * static and outlast an Engine, while the pulses and the log belong to one engine. The last tests
 * load scenes with an SDKManager, which switches haptics on, starts the services and keeps its
 * start-up object across scene loads.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/device/sdk_services.h"
#include "platform/device/vibration.h"
#include "game/progress/AndroidVibrationPlugin.h"
#include "game/progress/HapticFeedback.h"
#include "game/progress/SDKManager.h"

using namespace platform;

namespace {
using Pulses = std::vector<VibrationPulse>;

// Asks for a list of pulses every frame, as gameplay does from its steps.
class Buzzer : public Behaviour {
    PLATFORM_COMPONENT(Buzzer)
public:
    // Each entry makes one Vibrate call per frame, so a kind listed twice asks for two pulses in
    // the same frame.
    std::vector<UIFeedbackType> kinds;
    void Update() override {
        for (UIFeedbackType k : kinds) HapticFeedback::Vibrate(k);
    }
};
PLATFORM_REFLECT(Buzzer) {}

// Haptics state is class-wide for the whole process: every test starts as the application does.
class Haptics : public ::testing::Test {
protected:
    // Resetting on both sides keeps a test from inheriting a vibrator and from leaving one behind.
    // TearDown runs before the fixture's members are destroyed, so engine still exists during the
    // second reset.
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }
    static void resetAll() {
        HapticFeedback::resetForTesting();
        AndroidVibrationPlugin::resetForTesting();
    }
    const Pulses& pulses() { return vibrationService(engine)->pulses(); }

    Engine engine;
};

// The SDKManager sits on the child, not on the root, so keeping its object across loads has to
// take the parent along. The "level" object is an ordinary one that belongs to its scene. The
// signature fits setSceneFactory, so the same function also serves later loads by index.
std::unique_ptr<Scene> sceneWithSdk(Engine& e, int buildIndex) {
    auto s = e.newScene();
    s->buildIndex = buildIndex;
    GameObject& start = s->createObject("startup", "sdk");
    s->createObject("child", "sdk/child").transform().setParent(&start.transform());
    s->findById("sdk/child")->addComponent<SDKManager>();
    s->createObject("level-object", "level");
    return s;
}
}  // namespace

TEST_F(Haptics, PulseTableAndTheKindsWithoutAPulse) {
    HapticFeedback::SetVibrationOn(true);
    struct Case {
        UIFeedbackType kind;
        Pulses expected;
    };
    // The three impact kinds give one pulse each and the other named kinds none. The cast value 42
    // matches no enumerator and must end without a pulse as well.
    const Case cases[] = {
        {UIFeedbackType::ImpactLight, {{15, 10}}},   {UIFeedbackType::ImpactMedium, {{30, 210}}},
        {UIFeedbackType::ImpactHeavy, {{50, 255}}},  {UIFeedbackType::Selection, {}},
        {UIFeedbackType::Success, {}},               {UIFeedbackType::Warning, {}},
        {UIFeedbackType::Error, {}},                 {static_cast<UIFeedbackType>(42), {}},
    };
    for (const Case& c : cases) {
        // The service's list grows over the whole loop, so each case compares only the tail added
        // by its own call: for the second case before is 1 and the slice starts at the second
        // pulse.
        size_t before = pulses().size();
        HapticFeedback::Vibrate(c.kind);
        EXPECT_EQ(Pulses(pulses().begin() + static_cast<std::ptrdiff_t>(before), pulses().end()), c.expected) << toString(c.kind);
    }
    // Eight calls, one message: the device handle is made once and then reused.
    EXPECT_EQ(engine.log().count("Plugin class created"), 1);
}

TEST_F(Haptics, NothingReachesTheDeviceBeforeHapticsAreOn) {
    HapticFeedback::Vibrate(UIFeedbackType::ImpactHeavy);
    EXPECT_TRUE(pulses().empty());
    EXPECT_FALSE(engine.log().contains("Plugin class created"));  // no handle is made either
    HapticFeedback::SetVibrationOn(true);
    // Covers a second way of being off: here a vibrator did exist and was dropped, whereas the
    // first call came before one was ever made.
    HapticFeedback::SetVibrationOn(false);
    HapticFeedback::Vibrate(UIFeedbackType::ImpactHeavy);
    EXPECT_TRUE(pulses().empty());
}

TEST_F(Haptics, TwoPulsesInOneFrameMakeTwoCalls) {
    HapticFeedback::SetVibrationOn(true);
    auto scene = engine.newScene();
    // The component is filled in before the scene is moved into the engine, as the local pointer
    // is empty afterwards.
    scene->createObject("hero").addComponent<Buzzer>().kinds = {UIFeedbackType::ImpactHeavy, UIFeedbackType::ImpactHeavy};
    engine.loadSceneNow(std::move(scene));
    engine.runFrames(1);
    EXPECT_EQ(pulses(), (Pulses{{50, 255}, {50, 255}}));
    engine.runFrames(1);
    // Two more pulses per frame give 4 in total: equal requests are neither merged nor held back.
    EXPECT_EQ(pulses().size(), 4u);
}

TEST_F(Haptics, SwitchingOffAndOnMakesANewVibratorButKeepsTheDeviceHandles) {
    HapticFeedback::SetVibrationOn(true);
    IVibrator* first = HapticFeedback::vibrator.get();
    HapticFeedback::SetVibrationOn(true);
    EXPECT_EQ(HapticFeedback::vibrator.get(), first);  // Generate keeps an existing one
    HapticFeedback::Vibrate(UIFeedbackType::ImpactMedium);
    // Read after a pulse, because the handles are made by the first vibration and not by
    // SetVibrationOn.
    auto plugin = AndroidVibrationPlugin::PluginObject();
    auto activity = AndroidVibrationPlugin::ActivityContext();

    HapticFeedback::SetVibrationOn(false);
    EXPECT_EQ(HapticFeedback::vibrator, nullptr);
    HapticFeedback::SetVibrationOn(true);
    // Checked only for existence: a new object may be placed at the old address, so comparing it
    // with first would prove nothing.
    ASSERT_NE(HapticFeedback::vibrator, nullptr);
    HapticFeedback::Vibrate(UIFeedbackType::ImpactMedium);

    EXPECT_EQ(AndroidVibrationPlugin::PluginObject(), plugin);
    EXPECT_EQ(AndroidVibrationPlugin::ActivityContext(), activity);
    EXPECT_EQ(pulses(), (Pulses{{30, 210}, {30, 210}}));
    EXPECT_EQ(engine.log().count("Plugin class created"), 1);
}

TEST_F(Haptics, HapticsAndDeviceHandlesOutliveTheEngine) {
    HapticFeedback::SetVibrationOn(true);
    HapticFeedback::Vibrate(UIFeedbackType::ImpactLight);
    // The fixture's engine still exists, yet the next pulse lands in the newer one's service,
    // whose list therefore holds that single pulse. No creation message appears in its log because
    // the static handles are reused.
    Engine next;  // a later run of the loop in the same process
    HapticFeedback::Vibrate(UIFeedbackType::ImpactLight);
    EXPECT_EQ(vibrationService(next)->pulses(), (Pulses{{15, 10}}));
    EXPECT_FALSE(next.log().contains("Plugin class created"));
}

TEST_F(Haptics, SdkManagerKeepsItsObjectStartsServicesAndSwitchesHapticsOn) {
    engine.setSceneFactory(sceneWithSdk);
    engine.loadSceneNow(sceneWithSdk(engine, 0));
    EXPECT_NE(HapticFeedback::vibrator, nullptr);
    EXPECT_EQ(engine.log().count(device::kSocialNetworkReady), 1);
    EXPECT_EQ(engine.log().count(device::kAnalyticsReady), 1);
    // The whole start-up object (its root with the child that carries the component) survives loads.
    EXPECT_NE(engine.persistentScene().findById("sdk"), nullptr);
    EXPECT_NE(engine.persistentScene().findById("sdk/child"), nullptr);
    EXPECT_EQ(engine.scene().findById("sdk"), nullptr);

    IVibrator* vibrator = HapticFeedback::vibrator.get();
    // Remembered to show that the managers arriving with later scenes do not replace this one.
    SDKManager* kept = SDKManager::instance;
    for (int load = 0; load < 2; ++load) {  // each next scene brings its own start-up object
        // loadScene only requests the load; the frame that follows carries it out through the
        // factory.
        engine.loadScene(0);
        engine.runFrames(1);
        EXPECT_EQ(engine.scene().findById("level")->name, "level-object");
        // Searches the current scene and not the persistent one, so this is the newcomer, never
        // the kept object.
        GameObject* again = engine.scene().findById("sdk");
        ASSERT_NE(again, nullptr);  // not kept: it stays in its scene, switched off
        EXPECT_FALSE(again->activeSelf());
    }
    EXPECT_EQ(SDKManager::instance, kept);
    EXPECT_EQ(engine.log().count(device::kSocialNetworkReady), 1);
    EXPECT_EQ(engine.log().count(device::kAnalyticsReady), 1);
    EXPECT_EQ(HapticFeedback::vibrator.get(), vibrator);
    // Had the two later start-up objects been kept too, there would be 2 + 2 * 2 = 6.
    EXPECT_EQ(engine.persistentScene().objects().size(), 2u);  // the first start-up object and its child
    HapticFeedback::Vibrate(UIFeedbackType::ImpactHeavy);
    EXPECT_EQ(pulses(), (Pulses{{50, 255}}));
}

TEST_F(Haptics, ANewRunKeepsItsOwnStartUpObject) {
    {
        // The inner scope ends this engine before the second scene is loaded. If
        // SDKManager::instance stayed set, the next run's manager would be taken for a duplicate
        // and its object switched off instead of kept.
        Engine first;
        first.loadSceneNow(sceneWithSdk(first, 0));
        EXPECT_NE(SDKManager::instance, nullptr);
    }
    EXPECT_EQ(SDKManager::instance, nullptr);  // the engine's end destroys the kept object
    engine.loadSceneNow(sceneWithSdk(engine, 0));
    EXPECT_NE(engine.persistentScene().findById("sdk"), nullptr);
    EXPECT_EQ(engine.log().count(device::kSocialNetworkReady), 1);
}
