/*
 * Checks how one-shot sounds travel from an AudioSource to the AudioService, which keeps a list of
 * played names and passes each clip to a replaceable backend. A scripted component triggers clips
 * on chosen frames, and the test compares the service's list, its dump and what the backend
 * received. Further tests cover inactive objects and the conversion of clips to and from JSON.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_service.h"
#include "platform/core/engine.h"
#include "platform/core/service_dump.h"
#include "platform/core/type_builder.h"

using namespace platform;

namespace {
// Plays the cues listed for a frame from its Update, on the source of its own object.
class CuePlayer : public Behaviour {
    PLATFORM_COMPONENT(CuePlayer)
public:
    // Cues that share a frame play in the order listed, and a null clip is allowed.
    std::vector<std::pair<int64_t, AudioClip*>> cues;  // frame (frames before it), clip
    void Update() override {
        // The object must also carry an AudioSource, because the result is used directly.
        auto* source = gameObject().getComponent<AudioSource>();
        for (auto& [frame, clip] : cues)
            if (frame == gameObject().engine().time().frameCount) source->playOneShot(clip);
    }
};
PLATFORM_REFLECT(CuePlayer) {}

struct HeardBackend : AudioBackend {
    // The list belongs to the test, since the backend itself is handed over to the service.
    std::vector<std::pair<std::string, float>>* heard;
    explicit HeardBackend(std::vector<std::pair<std::string, float>>* h) : heard(h) {}
    void play(const AudioClip& clip, float volume) override { heard->emplace_back(clip.name, volume); }
};
}  // namespace

TEST(AudioSource, OneShotsAreRecordedInOrderAndOverlapWithinAFrame) {
    Engine engine;
    auto* service = engine.get<AudioService>();
    ASSERT_NE(service, nullptr);
    std::vector<std::pair<std::string, float>> heard;
    service->setBackend(std::make_unique<HeardBackend>(&heard));

    auto scene = engine.newScene();
    GameObject& am = scene->createObject("AM");
    am.addComponent<AudioSource>().volume = 0.5f;
    auto& player = am.addComponent<CuePlayer>();
    AudioClip* spawn = AudioClip::get("WSpwan");
    AudioClip* coin = AudioClip::get("CC");
    player.cues = {{1, spawn}, {3, coin}, {3, spawn}, {3, nullptr}, {5, spawn}};
    engine.loadSceneNow(std::move(scene));
    // Runs frames 0 to 3, so the cues for 1 and 3 play while the one for 5 waits for the next
    // batch. The null cue on frame 3 leaves no entry.
    engine.runFrames(4);
    EXPECT_EQ(service->played(), (std::vector<std::string>{"WSpwan", "CC", "WSpwan"}));
    engine.runFrames(4);

    const std::vector<std::string> all{"WSpwan", "CC", "WSpwan", "WSpwan"};
    EXPECT_EQ(service->played(), all);
    json root = json::object();
    ServiceDump out{root};
    engine.dumpServices(out);
    EXPECT_EQ(root["sounds"], json(all));
    // Five cues give four sounds, as the null clip never reaches the backend. The ASSERT also
    // protects the indexing below.
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[1], (std::pair<std::string, float>{"CC", 0.5f}));
}

TEST(AudioSource, AHiddenSourcePlaysNothingAndSaysSoOnce) {
    Engine engine;
    GameObject& o = engine.scene().createObject("speaker");
    auto& source = o.addComponent<AudioSource>();
    o.setActive(false);
    source.playOneShot(AudioClip::get("BattleVictory"));
    source.playOneShot(AudioClip::get("BattleVictory"));
    EXPECT_TRUE(engine.get<AudioService>()->played().empty());
    int warnings = 0;
    // The comparison adds 1 for a line that starts with the prefix and 0 otherwise.
    for (auto& line : engine.log().lines()) warnings += line.rfind("Warning: ", 0) == 0;
    EXPECT_EQ(warnings, 1);
    o.setActive(true);
    source.playOneShot(AudioClip::get("BattleVictory"));
    // A list with a single entry shows that the two refused requests were dropped, not queued
    // until activation.
    EXPECT_EQ(engine.get<AudioService>()->played(), std::vector<std::string>{"BattleVictory"});
}

TEST(AudioClip, ClipsAreInternedAndReadFromNamesOrNull) {
    Engine engine;
    const Scene& s = engine.scene();
    // One name yields one pointer, so the checks below can compare clips by address.
    EXPECT_EQ(AudioClip::get("WAttack1"), AudioClip::get("WAttack1"));
    EXPECT_NE(AudioClip::get("WAttack1"), AudioClip::get("WAttack2"));

    AudioClip* clip = nullptr;
    FieldCodec<AudioClip*>::read(clip, json("WDeath1"), s);
    EXPECT_EQ(clip, AudioClip::get("WDeath1"));
    EXPECT_EQ(FieldCodec<AudioClip*>::write(clip, s), json("WDeath1"));
    // The variable still holds a clip here, so this proves that JSON null overwrites it.
    FieldCodec<AudioClip*>::read(clip, json(nullptr), s);
    EXPECT_EQ(clip, nullptr);
    EXPECT_EQ(FieldCodec<AudioClip*>::write(clip, s), json(nullptr));

    std::vector<AudioClip*> list;
    FieldCodec<std::vector<AudioClip*>>::read(list, json::parse(R"(["a1", null, "a2"])"), s);
    // A null inside a list keeps its position instead of being skipped.
    EXPECT_EQ(list, (std::vector<AudioClip*>{AudioClip::get("a1"), nullptr, AudioClip::get("a2")}));

    for (const char* bad : {R"("")", R"(7)", R"({"name": "x"})"}) {
        SCOPED_TRACE(bad);
        // Starting from a real clip shows that a read which throws leaves its target unchanged.
        AudioClip* keep = AudioClip::get("keep");
        EXPECT_THROW(FieldCodec<AudioClip*>::read(keep, json::parse(bad), s), FieldError);
        EXPECT_EQ(keep, AudioClip::get("keep"));
    }
}
