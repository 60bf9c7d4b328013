// The pause menu's volumes in the preferences store: beside the game's keys, read back as
// written, and a damaged value reads as its default without losing the good ones.
#include <gtest/gtest.h>

#include "app/audio/volumes.h"
#include "platform/core/log.h"
#include "platform/storage/preferences.h"
#include "support/temp_dir.h"

namespace {

using app::Channel;
using app::Volumes;

TEST(Volumes, RoundTripBesideTheGamesKeys) {
    test_support::TempDir dir;
    // Shared by both stores, so the last check covers the writing as well as the reading.
    platform::Log log;
    {
        // This store is gone before the second one opens the file, so the values read back come
        // from the disk.
        platform::Preferences prefs(dir / "prefs.json", log);
        prefs.setInt("Level", 4);
        prefs.setFloat("coin", 37.5f);
        ASSERT_TRUE(prefs.save());
        EXPECT_EQ(Volumes::load(prefs).level, Volumes().level) << "a first start has every default";
        Volumes v;
        // 0.25, 0 and 1 are exact as floats, so plain equality works after the trip through text;
        // 0 and 1 are also the ends of the accepted range.
        v[Channel::Music] = 0.25f;
        v[Channel::Click] = 0;
        v[Channel::Death] = 1;
        ASSERT_TRUE(v.save(prefs));
    }
    platform::Preferences again(dir / "prefs.json", log);
    const Volumes back = Volumes::load(again);
    EXPECT_EQ(back[Channel::Music], 0.25f);
    EXPECT_EQ(back[Channel::Click], 0);
    EXPECT_EQ(back[Channel::Death], 1);
    EXPECT_EQ(back[Channel::Sea], Volumes::defaultLevel(Channel::Sea));
    EXPECT_EQ(again.getInt("Level", -1), 4);
    EXPECT_EQ(again.getFloat("coin", -1), 37.5f);
    EXPECT_TRUE(log.lines().empty());
}

TEST(Volumes, ADamagedValueFallsBackToItsDefault) {
    test_support::TempDir dir;
    // Each bad entry is wrong in its own way: the sea volume is stored among the ints, the music
    // and spawn volumes are strings, 1.5 is above the range and -0.2 is below it. Only the swing
    // volume is good.
    dir.write("prefs.json", R"({"ints": {"Level": 2, "volume.sea": 1},
      "floats": {"coin": 5, "volume.music": "nan", "volume.click": 1.5, "volume.coin": -0.2,
                 "volume.spawn": "inf", "volume.swing": 0.3}})");
    platform::Log log;
    platform::Preferences prefs(dir / "prefs.json", log);
    const Volumes v = Volumes::load(prefs);
    for (Channel c : {Channel::Music, Channel::Sea, Channel::Click, Channel::Coin, Channel::Spawn})
        EXPECT_EQ(v[c], Volumes::defaultLevel(c)) << Volumes::key(c);
    EXPECT_EQ(v[Channel::Swing], 0.3f) << "the good value next to them stays";
    ASSERT_TRUE(v.save(prefs));
    platform::Preferences again(dir / "prefs.json", log);
    // A second store reads the file again, which shows that the defaults and the good value were
    // written and the game's own keys survived.
    EXPECT_EQ(Volumes::load(again).level, v.level) << "saved repaired";
    EXPECT_EQ(again.getInt("Level", -1), 2);
    EXPECT_EQ(again.getFloat("coin", -1), 5);
}

TEST(Volumes, EveryCueHasAChannelAndEveryChannelAKey) {
    std::vector<std::string> keys;
    for (int c = 0; c < app::kChannelCount; ++c) {
        const std::string key = Volumes::key(Channel(c));
        EXPECT_EQ(key, std::string("volume.") + Volumes::name(Channel(c)));
        // Volumes share one store with the game's progress, so a key equal to one of the game's
        // would overwrite it.
        EXPECT_NE(key, "Level");
        EXPECT_NE(key, "coin");
        // Counts among the keys of earlier channels, so two channels with the same key fail here.
        EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 0) << key;
        keys.push_back(key);
    }
    // Variants of one sound share a channel: the second swing and the second death follow the same
    // volume as the first.
    EXPECT_EQ(app::channelOf(app::Cue::Swing2), Channel::Swing);
    EXPECT_EQ(app::channelOf(app::Cue::Death2), Channel::Death);
    EXPECT_EQ(app::channelOf(app::Cue::Click), Channel::Click);
}

}  // namespace
