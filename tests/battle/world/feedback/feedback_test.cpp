/*
 * Checks which clips the battle sends to the audio device and how floating numbers are laid out,
 * cached, stacked and removed. The sound tests install a recording device, raise play requests or
 * procedure events, run frames, and then count entries in the recorded list. The text tests ask
 * the text service either for a bare layout or for a text entity, and read the result back from
 * the component pools. The audio engine, event bus and frame loop are process-wide instances, so
 * the fixtures must put back what a test changes in them.
 */
#include "battle/world/feedback/SoundSystem.h"
#include "battle/world/feedback/TextService.h"
#include "battle/world/render/sprite_fixture.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "shell/GameEvents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using GameProcedure::GameProcedureDefine;
using GameSystems::SoundSystem;

// Plays nothing; keeps what it was asked to play, by slot.
class RecordingDevice final : public engine::AudioDevice {
public:
    explicit RecordingDevice(std::vector<std::string>& played) : played_(&played) {}
    int Play(int slot, const std::shared_ptr<const engine::SoundClip>& clip, bool, float) override {
        // The prefix keeps the music slot apart from the others, so a test can tell a clip started
        // as music from the same path played as a sound.
        played_->push_back((slot == kMusicSlot ? "music:" : "sound:") + clip->path);
        // A request with a negative slot is answered with slot 2, which lies inside the eight
        // slots that SlotCount reports; any other request gets its own slot back.
        return slot < 0 ? 2 : slot;
    }
    void SetVolume(int, float) override {}
    void Stop(int, float) override {}
    void StopAll() override {}
    int SlotCount() const override { return 8; }

private:
    // Not owned. The vector belongs to the fixture, so the device must not be used after the
    // fixture is gone; TearDown stops the audio while the vector still exists.
    std::vector<std::string>* played_;
};

class SoundTest : public BattleFixture {
protected:
    // The recording device goes in before host_ is set up, so a clip requested during that set-up
    // would be recorded too.
    void SetUp() override {
        BattleFixture::SetUp();
        engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
        engine::Audio::Instance().Start(std::make_unique<RecordingDevice>(played));
        host_.SetUp();
    }
    // Undoes SetUp in reverse order. The music rate is put back to 1 because the procedure tests
    // lower it on the shared instance, and a test that ended early or failed would otherwise leave
    // later tests with quiet music.
    void TearDown() override {
        host_.Clear();
        engine::Audio::Instance().Stop();
        engine::Audio::Instance().SetVolumeRate(engine::AudioChannel::Music, 1.0f);
        BattleFixture::TearDown();
    }
    // Sends only the change event, so the listeners react to a procedure without the battle having
    // to reach it by play.
    static void Enter(GameProcedureDefine procedure) {
        engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnChangeProcedure, procedure);
    }
    static float MusicRate() { return engine::Audio::Instance().VolumeRate(engine::AudioChannel::Music); }
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(played.begin(), played.end(), entry));
    }

    std::vector<std::string> played;
    EcsComponent host_;
};

TEST_F(SoundTest, OneClipPlaysAtMostOnceIn100Milliseconds) {
    const std::string hit = "sound:Sound/Battle/hit.ogg";
    GameMgr& mgr = GameMgr::Instance();
    mgr.PlaySound("hit");
    mgr.PlaySound("hit");
    mgr.PlaySound("shoot");
    Frames(1);
    EXPECT_EQ(Count(hit), 1);
    EXPECT_EQ(Count("sound:Sound/Battle/shoot.ogg"), 1) << "different clips in one frame all play";
    mgr.PlaySound("hit");
    // One frame after the first play, about 0.017 s, which is well inside the 0.1 s limit.
    Frames(1);
    EXPECT_EQ(Count(hit), 1) << "dropped, not delayed";
    // The first hit played 1 + 6 + 1 = 8 frames before the next one is handled; at 60 frames a
    // second that is 0.133 s, just past the limit.
    Frames(6);
    mgr.PlaySound("hit");
    Frames(1);
    EXPECT_EQ(Count(hit), 2) << "0.13 s later it plays again";
    // No request component is left over, whether its clip was played or dropped.
    EXPECT_EQ(mgr.Pool().SoundClipPool->Count(), 0);

    const auto& events = GameEvents::BattleEvent::Get();
    engine::EventBus::Instance().Send(events.OnGamePause);
    // Thirty frames would be 0.5 s, five times the limit, if paused time counted. Only the single
    // frame after the resume does, so the request is still refused.
    Frames(30);
    engine::EventBus::Instance().Send(events.OnGameResume);
    mgr.PlaySound("hit");
    Frames(1);
    EXPECT_EQ(Count(hit), 2) << "still blocked: a pause counts no time";
}

TEST_F(SoundTest, MusicFollowsTheProcedures) {
    const std::string boss = "music:Sound/Battle/ZW_bgm_boss_loop.ogg";
    const std::string main = "music:Sound/Battle/ZW_bgm_main.ogg";
    Enter(GameProcedureDefine::Normal);
    EXPECT_EQ(Count(main), 1);
    Enter(GameProcedureDefine::Boss);
    EXPECT_EQ(Count(boss), 1);
    EXPECT_FLOAT_EQ(MusicRate(), 1.0f);
    Enter(GameProcedureDefine::Boss);
    EXPECT_EQ(Count(boss), 1) << "the music playing is not restarted";

    struct Case {
        GameProcedureDefine procedure;
        float rate;
    };
    for (const Case c :
         {Case{GameProcedureDefine::RewardSkill, 0.0f}, Case{GameProcedureDefine::RewardCoin, 0.0f},
          Case{GameProcedureDefine::Pause, 0.5f}, Case{GameProcedureDefine::Failed, 0.5f},
          Case{GameProcedureDefine::Reward, 0.5f}, Case{GameProcedureDefine::HeroDie, 0.5f},
          Case{GameProcedureDefine::LevelUp, 0.5f}}) {
        // Each procedure is entered straight from the one before, so the rate has to be set
        // outright and not scaled: multiplying would leave it at 0 for good after RewardCoin.
        Enter(c.procedure);
        EXPECT_FLOAT_EQ(MusicRate(), c.rate) << static_cast<int>(c.procedure);
    }
    EXPECT_EQ(Count("sound:Sound/Battle/ZW_select_skill.ogg"), 1);
    EXPECT_EQ(Count(boss), 1) << "none of those changes the music";

    // The boss music is still the current one here, because none of the procedures in the loop
    // replaced it; that is what makes this a change from boss to main music.
    Enter(GameProcedureDefine::Normal);
    EXPECT_FLOAT_EQ(MusicRate(), 0.0f) << "silent at once after the boss";
    // 170 frames are 2.83 s and the 20 after them reach 3.17 s, so the two counts bracket the 3 s
    // delay without depending on the exact frame.
    Frames(170);
    EXPECT_EQ(Count(main), 1);
    Frames(20);
    EXPECT_EQ(Count(main), 2) << "the main music 3 s later";
    EXPECT_FLOAT_EQ(MusicRate(), 1.0f);
}

TEST_F(SoundTest, TheShippedBattleSoundsResolve) {
    engine::log::Capture capture;
    for (const char* clip :
         {SoundResource::Bgm_Intro, SoundResource::Bgm_Loop, SoundResource::Bgm_Boss,
          SoundResource::Sound_Select_Skill, SoundResource::Sound_Hero_Die, SoundResource::Sound_Fail,
          SoundResource::Sound_Lose, SoundResource::Sound_Win, SoundResource::Sound_Enemy_Warning,
          SoundResource::Sound_Stop_Bgm, SoundResource::Sound_Stop_Boss, SoundResource::Sound_Lucky_Loop,
          SoundResource::Sound_Lucky_Wheel, SoundResource::Sound_Lucky_Trigger,
          SoundResource::Sound_Lucky_Show}) {
        // Builds the path from the constant and loads it under the test asset root, so a constant
        // whose file is missing or cannot be loaded fails with its own name in the message.
        EXPECT_NE(engine::Assets::Instance().LoadSound("Sound/Battle/" + std::string(clip) + ".ogg"), nullptr)
            << clip;
    }
}

class TextTest : public SpriteFixture {
protected:
    TextService& Text() { return *host_.GetGameService()->GetService<TextService>(); }
    // Returns glyph number and x of each glyph in the order the service stores them. Rounding to
    // thousandths makes the floats equal to the literals in the tests. A null layout gives an
    // empty list, so this helper cannot tell a refused value from one without glyphs.
    std::vector<std::pair<int, float>> Layout(float value) {
        std::vector<std::pair<int, float>> out;
        if (const TextService::TextCached* layout = Text().Calculate(value, Index("Glyphs"))) {
            for (const auto& info : layout->textInfos) {
                out.emplace_back(info.num, std::round(info.posX * 1000.0f) / 1000.0f);
            }
        }
        return out;
    }
};

TEST_F(TextTest, LaysNumbersOutRightToLeft) {
    using L = std::vector<std::pair<int, float>>;
    // Glyphs are 0.2 wide and the row is centred on 0: three of them take 0.6, which puts the
    // centres at 0.2, 0 and -0.2, last digit first.
    EXPECT_EQ(Layout(123), (L{{3, 0.2f}, {2, 0.0f}, {1, -0.2f}}));
    // 15000 is cut to 15 thousands, and glyph 10 stands at the right as the sign for that rank.
    EXPECT_EQ(Layout(15000), (L{{10, 0.2f}, {5, 0.0f}, {1, -0.2f}}));
    // Two ranks down, 2.5e9 becomes 2500 followed by glyph 11. It stops there because four digits
    // are still shown in full, as 9999 is below.
    EXPECT_EQ(Layout(2.5e9f), (L{{11, 0.4f}, {0, 0.2f}, {0, 0.0f}, {5, -0.2f}, {2, -0.4f}}));
    EXPECT_EQ(Layout(12.7f), (L{{2, 0.1f}, {1, -0.1f}}));
    EXPECT_EQ(Layout(9999), (L{{9, 0.3f}, {9, 0.1f}, {9, -0.1f}, {9, -0.3f}}));
    // A fraction under one still shows the digit 0, while exactly 0 and negative values show
    // nothing.
    EXPECT_EQ(Layout(0.5f), (L{{0, 0.0f}}));
    EXPECT_TRUE(Layout(0).empty());
    EXPECT_TRUE(Layout(-40).empty());
    // Three ranks take off nine digits: 3e38 becomes 3e29, which has 30 digits, and the rank sign
    // makes 31 glyphs.
    EXPECT_EQ(Layout(3e38f).size(), 31u) << "past three ranks every remaining digit shows";
}

TEST_F(TextTest, ValuesWithoutANumberAreRefused) {
    engine::log::Capture capture;
    const int sheet = Index("Glyphs");
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(Text().Calculate(bad, sheet), nullptr);
        EXPECT_EQ(Text().CalAddMoveText(bad, {0, 0}, sheet), -1);
    }
    // Refused values must leave no cache entry. NaN never compares equal to itself, so entries
    // keyed by it could not be found again.
    EXPECT_EQ(Text().CachedCount(), 0);
    EXPECT_EQ(Text().CalAddMoveText(5, {0, 0}, Index("SharedA")), -1) << "not a glyph sheet";
    EXPECT_GT(capture.Count(engine::log::Level::Error, "no layout"), 0);
}

TEST_F(TextTest, LayoutsAreCachedWithinABound) {
    const int sheet = Index("Glyphs");
    const TextService::TextCached* first = Text().Calculate(77, sheet);
    // Compares addresses, so an equal but newly built layout would not pass.
    EXPECT_EQ(Text().Calculate(77, sheet), first) << "a repeated value reuses its layout";
    EXPECT_EQ(Text().CachedCount(), 1);
    // Asks for ten more distinct values than the cache may hold. The pointer in first is not used
    // after this loop, since its layout may no longer be kept.
    for (int v = 0; v < TextService::kMaxCachedLayouts + 10; ++v) {
        Text().Calculate(static_cast<float>(1000 + v), sheet);
    }
    EXPECT_LE(Text().CachedCount(), TextService::kMaxCachedLayouts);
    EXPECT_EQ(Layout(123).size(), 3u);
}

TEST_F(TextTest, FloatingNumbersRiseScaleAndGo) {
    // Each frame now lasts 0.25 s, so the 0.8 s life of a text ends between the third frame (0.75
    // s) and the fourth (1.0 s).
    engine::FrameLoop::Instance().SetClock(std::make_unique<engine::FakeClock>(0.25));
    const int text = Text().CalAddMoveText(1234, {1, 2}, Index("Glyphs"));
    ASSERT_GE(text, 0);
    // A copy, because the glyph list is read again after the text and its component are gone.
    const auto component = Pools().TextPool->Get(text);
    ASSERT_EQ(component.count, 4);
    EXPECT_GE(component.children.size(), 4u);
    const int glyph = component.children[0];
    // The glyph's position is relative to the text: four glyphs put the rightmost centre at 0.3,
    // although the text itself stands at x = 1.
    EXPECT_FLOAT_EQ(Pools().TransformPool->Get(glyph).position.x, 0.3f);
    Frames(1);
    EXPECT_FLOAT_EQ(Pools().TransformPool->Get(text).scale.x,
                    CurveMgr::Instance().Evaluate(Curve::TEXT_SCALE, 0.25f / 0.8f));
    Frames(2);
    // The rise is 0.5 units over 0.8 s, so at 0.75 s the text stands at 2.46875.
    EXPECT_NEAR(Pools().TransformPool->Get(text).position.y, 2.0f + 0.5f * 0.75f / 0.8f, 1e-5f);
    EXPECT_TRUE(World().IsAlive(text));
    Frames(1);
    EXPECT_FALSE(World().IsAlive(text)) << "gone in the first late frame past 0.8 s";
    // Only the first four children carry digits here; the list may be longer than count.
    for (int child : std::vector<int>(component.children.begin(), component.children.begin() + 4)) {
        EXPECT_FALSE(Pools().SpriteIndexPool->Has(child));
    }
}

TEST_F(TextTest, NumbersOfABurstClimbAboveTheOnesStillShowingUpToAFewRows) {
    const int sheet = Index("Glyphs");
    // Glyphs are 0.2 x 0.3 units: a row climbs 0.3.
    const struct {
        float value;
        glm::vec2 at;
        // Expected height on creation. The value 12 at x = 1 covers 0.8 to 1.2, so the 7 at 1.1
        // (1.0 to 1.2) has to climb, while the one at 1.5 (1.4 to 1.6) stays at 2.0.
        float y;
        const char* why;
    } burst[] = {
        {12, {1, 2}, 2.0f, "the first"},
        {7, {1.1f, 2}, 2.3f, "overlapping the first"},
        {7, {1.5f, 2}, 2.0f, "beside it, clear"},
        {40, {1, 2}, 2.6f, "above both"},
        {40, {1, 2}, 2.0f + 0.3f * TextService::kMaxStackRows, "no higher than the last row"},
    };
    // No frame runs inside this loop, so none of the texts has risen yet and the heights differ by
    // whole rows only.
    for (const auto& hit : burst) {
        const int text = Text().CalAddMoveText(hit.value, hit.at, sheet);
        ASSERT_GE(text, 0);
        EXPECT_FLOAT_EQ(Pools().TransformPool->Get(text).position.x, hit.at.x) << hit.why;
        EXPECT_NEAR(Pools().TransformPool->Get(text).position.y, hit.y, 1e-5f) << hit.why;
    }
    // One second at 60 frames a second outlasts the 0.8 s life of every text in the burst, which
    // frees the bottom row again.
    Frames(60);
    const int later = Text().CalAddMoveText(5, {1, 2}, sheet);
    EXPECT_NEAR(Pools().TransformPool->Get(later).position.y, 2.0f, 1e-5f) << "the burst has gone";
}

} // namespace
