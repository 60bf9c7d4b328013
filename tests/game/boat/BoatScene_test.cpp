// The boat scene played by the real program: steered for a second, then released.
#include <gtest/gtest.h>

#include "support/headless_run.h"

TEST(BoatScene, SailsAlongTheIsometricHeadingAndFloatsAtGroundOffset) {
    nlohmann::json dump = test_support::playTestScene("boat.json", "boat-steer.json", 90);
    nlohmann::json boat = test_support::dumpObject(dump, "boat");
    ASSERT_TRUE(boat.is_object());
    // Full right stick from t = 0 until the stick is centred at t = 1: 59 frames at speed 8.
    const double d = 8 * 0.70710678 * 59 / 60;
    EXPECT_NEAR(boat["position"][0].get<double>(), d, 0.01);
    EXPECT_NEAR(boat["position"][1].get<double>(), 0.15, 1e-6) << "started at 1, held at GroundOffset";
    EXPECT_NEAR(boat["position"][2].get<double>(), d, 0.01);
    EXPECT_NEAR(boat["euler"][1].get<double>(), 45, 0.01);
    nlohmann::json move = test_support::dumpFields(boat, "BoatMove");
    EXPECT_EQ(move["direction"], nlohmann::json::array({0.0, 0.0, 0.0}));
    // Seat 1 is taken and seat 3 hidden at the start.
    EXPECT_EQ(test_support::dumpFields(boat, "BoatControl")["BoatSeattingPosition"], nlohmann::json::array({"seat0", "seat2"}));
}
