/*
 * Drives CeremonyEntry directly, without starting the game component, and checks when the opening
 * plays, when it is skipped and how it ends. The fixture collects the targets of the change-entry
 * event in `sent`, so a test sees what was asked for without a switch being carried out. The
 * stored setting under SettingKey links one run to the next: at 0 the opening plays, at 1 the
 * entry asks for the lobby at once.
 */
#include "EntryFixture.h"
#include "engine/render/Screen.h"
#include "engine/view/Camera.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using GameDefine::GameEntryDefine;
using GameEntry::CeremonyBehaviour;
using GameEntry::CeremonyEntry;

class EntryCeremonyTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        CeremonyEntry::RegisterComponents();
        switches = engine::EventBus::Instance().Subscribe(GameEvents::GameEntryEvent::Get().OnChangeEntry,
                                                          [this](GameEntryDefine to) { sent.push_back(to); });
    }
    // An object marked for destruction may still be found in the same frame. Counting it as
    // missing lets a test expect null right after the opening ends.
    engine::SceneObject* Opening() const {
        engine::SceneObject* found = engine::Scene::Main().Find("OpenMaster");
        return found != nullptr && !found->Destroying() ? found : nullptr;
    }

    std::vector<GameEntryDefine> sent;
    engine::Subscription switches;
};

TEST_F(EntryCeremonyTest, PlaysForItsTimelineRemembersItAndAsksForABattleOnce) {
    CeremonyEntry ceremony;
    ceremony.OnEnter();
    engine::SceneObject* opening = Opening();
    ASSERT_NE(opening, nullptr);
    CeremonyBehaviour* behaviour = opening->GetComponent<CeremonyBehaviour>();
    ASSERT_NE(behaviour, nullptr);
    ASSERT_NE(behaviour->careCamera, nullptr);
    // The story shows its lines in turn.
    EXPECT_FALSE(opening->Find("Story/Line1")->ActiveSelf());
    RunFrames(60);
    EXPECT_TRUE(opening->Find("Story/Line1")->ActiveSelf());

    // The timeline lasts 7 s, or 420 frames at 60 a second. The 60 frames above and 359 here stop
    // at 419, so the single frame below has to be the one that finishes.
    RunFrames(7 * 60 - 61);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(engine::Preferences::Shared().GetInt(CeremonyEntry::SettingKey), 0);
    RunFrames(1);
    EXPECT_EQ(sent, std::vector<GameEntryDefine>{GameEntryDefine::Battle});
    EXPECT_EQ(engine::Preferences::Shared().GetInt(CeremonyEntry::SettingKey), 1);
    EXPECT_EQ(Opening(), nullptr);
    ceremony.OnLeave();
}

TEST_F(EntryCeremonyTest, EndingTwiceFinishesOnceAndDestroysOnce) {
    CeremonyEntry ceremony;
    ceremony.OnEnter();
    engine::SceneObject* opening = Opening();
    ASSERT_NE(opening, nullptr);
    // A handle instead of a pointer, because the component is destroyed during the test and the
    // handle then tests false.
    engine::Handle<CeremonyBehaviour> behaviour = opening->GetComponent<CeremonyBehaviour>();
    // A control bound to the exit, pressed before the timeline ends, then the timeline's own end.
    behaviour->ExitCeremony();
    behaviour->ExitCeremony();
    EXPECT_EQ(sent, std::vector<GameEntryDefine>{GameEntryDefine::Battle});
    RunFrames(8 * 60);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_FALSE(behaviour);
    ceremony.OnLeave();
}

TEST_F(EntryCeremonyTest, OnceSeenItGoesStraightToTheLobby) {
    engine::Preferences::Shared().SetInt(CeremonyEntry::SettingKey, 1);
    CeremonyEntry ceremony;
    ceremony.OnEnter();
    EXPECT_EQ(sent, std::vector<GameEntryDefine>{GameEntryDefine::Lobby});
    EXPECT_TRUE(engine::Scene::Main().Roots().empty());
    ceremony.OnLeave();
}

TEST_F(EntryCeremonyTest, LeavingWhilePlayingTakesTheOpeningDownWithoutFinishing) {
    {
        // The inner scope destroys the entry too. The 480 frames after it would carry the timeline
        // past its end if anything were still playing.
        CeremonyEntry ceremony;
        ceremony.OnEnter();
        RunFrames(30);
        ceremony.OnLeave();
    }
    RunFrames(8 * 60);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(Opening(), nullptr);
    EXPECT_EQ(engine::Preferences::Shared().GetInt(CeremonyEntry::SettingKey), 0);
}

TEST_F(EntryCeremonyTest, TheCameraShowsSevenPointTwoUnitsAcrossAnyScreen) {
    const int width = engine::Screen::Width();
    const int height = engine::Screen::Height();
    engine::Screen::SetSize(1080, 1920);
    CeremonyEntry ceremony;
    ceremony.OnEnter();
    // The camera is sized in OnEnter, so the screen is put back before a failed assertion can end
    // the test. At 1080 by 1920, a width of 7.2 gives a height of 7.2 * 1920 / 1080 = 12.8, and
    // Size is half of that, 6.4.
    engine::Screen::SetSize(width, height);
    ASSERT_NE(Opening(), nullptr);
    EXPECT_FLOAT_EQ(Opening()->GetComponent<CeremonyBehaviour>()->careCamera->Size(), 6.4f);
    ceremony.OnLeave();
}

TEST_F(EntryCeremonyTest, AnOpeningThatCannotLoadCountsAsPlayed) {
    engine::log::Capture capture;
    engine::Assets::Instance().SetRoot(std::filesystem::path(QUVARDE_BINARY_DIR) / "no_assets_here");
    CeremonyEntry ceremony;
    ceremony.OnEnter();
    EXPECT_EQ(sent, std::vector<GameEntryDefine>{GameEntryDefine::Battle});
    EXPECT_TRUE(capture.Contains("cannot be played"));
    ceremony.OnLeave();
}

} // namespace
