/*
 * Checks how a slider turns its value and limits into a fraction.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/ui/widgets.h"

using namespace platform;

TEST(Slider, NormalizedValueIsClampedAndSafeOnAnEmptyRange) {
    Engine engine;
    Slider& bar = engine.scene().createObject("progressBar").addComponent<Slider>();
    struct Case { float min, max, value, normalized; };
    // Reversed limits count from min towards max: (1 - 4) / (0 - 4) = 0.75. With 5..5 that
    // division would be by zero, so 0 is expected.
    for (Case c : {Case{0, 4, 2, 0.5f}, Case{0, 4, 9, 1}, Case{0, 4, -1, 0}, Case{5, 5, 5, 0}, Case{4, 0, 1, 0.75f}}) {
        bar.minValue = c.min;
        bar.maxValue = c.max;
        bar.value = c.value;
        EXPECT_FLOAT_EQ(bar.normalizedValue(), c.normalized) << c.min << ".." << c.max << " at " << c.value;
    }
}
