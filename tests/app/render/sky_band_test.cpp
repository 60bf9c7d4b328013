// The sky pass covers the screen down to the horizon: everything seen above level lies above the
// band's bottom and everything below level under it, whatever the pitch and window shape.
#include <gtest/gtest.h>

#include <cmath>

#include "app/render/camera_rig.h"
#include "app/render/sky_band.h"

namespace {

using platform::Vec3;

struct Case {
    float pitchDegrees, yawDegrees;
    int width, height;
};

TEST(SkyBand, HorizonSplitsWhatLooksUpFromWhatLooksDown) {
    const Case cases[] = {{-5, 0, 1280, 720}, {-20, 45, 720, 1280}, {-35, 200, 720, 1280}, {-50, 300, 1280, 720}, {10, 90, 1280, 720}};
    for (const Case& c : cases) {
        const float pitch = c.pitchDegrees * platform::kDeg2Rad, yaw = c.yawDegrees * platform::kDeg2Rad;
        const Vec3 forward{std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
        app::CameraView view;
        view.eye = {3, 40, -7};
        view.target = view.eye + forward * 26;
        const app::Mat4 vp = app::viewProjection(view, c.width, c.height);
        const app::CameraView framed = app::framedView(view, c.width, c.height);
        const float horizon = app::horizonNdcY(vp, framed.target - framed.eye);
        ASSERT_GT(horizon, -1.5f) << c.pitchDegrees;
        // Far points a little above and below level, across the view's width.
        for (float turn : {-15.0f, 0.0f, 15.0f})
            for (float tilt : {-0.02f, 0.02f}) {
                const float a = yaw + turn * platform::kDeg2Rad;
                const Vec3 at = framed.eye + Vec3{std::sin(a), tilt, std::cos(a)} * 800;
                float clip[4];
                vp.project(at, clip);
                ASSERT_GT(clip[3], 0);
                const float y = clip[1] / clip[3];
                if (tilt > 0) EXPECT_GT(y, horizon) << c.pitchDegrees << " " << turn;
                else EXPECT_LT(y, horizon) << c.pitchDegrees << " " << turn;
            }
    }
}

TEST(SkyBand, StraightDownCoversTheWholeScreen) {
    app::CameraView view;
    view.eye = {0, 40, 0};
    view.target = {0, 0, 0};
    EXPECT_EQ(app::horizonNdcY(app::viewProjection(view, 1280, 720), view.target - view.eye), -1);
}

}  // namespace
