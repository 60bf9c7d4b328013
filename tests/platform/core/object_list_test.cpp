#include <gtest/gtest.h>

#include "platform/core/object_list.h"

using namespace platform;

TEST(ObjectList, WorkedFromFixedEnds) {
    std::vector<int> v{1, 2, 3, 2};
    list::insertFront(v, 0);
    list::append(v, 9);
    EXPECT_EQ(v, (std::vector<int>{0, 1, 2, 3, 2, 9}));
    EXPECT_TRUE(list::remove(v, 2));  // only the first occurrence goes
    EXPECT_EQ(v, (std::vector<int>{0, 1, 3, 2, 9}));
    EXPECT_FALSE(list::remove(v, 7));
    EXPECT_TRUE(list::contains(v, 9));
    EXPECT_TRUE(list::all(std::vector<int>{}, [](int) { return false; }));
    EXPECT_FALSE(list::all(v, [](int x) { return x > 0; }));
    // Pruning on a copy examines every entry even when several go at once.
    std::vector<int> halls{1, 2, 3, 4};
    for (int h : list::copy(halls))
        if (h % 2 == 0) list::remove(halls, h);
    EXPECT_EQ(halls, (std::vector<int>{1, 3}));
}
