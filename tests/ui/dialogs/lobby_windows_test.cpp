/*
 * Drives the level-up, resume-battle and setup windows through their buttons' click events and
 * checks what is left on screen, in storage and in the engine services. The base fixture installs
 * the dialogs, and the derived ones add a stored battle record or a private preferences file with
 * recording services. The managers used here are singletons shared by the whole process, so what a
 * test switches off has to be switched on again before the next one. A closed window can still be
 * listed until frames have run, which is why window counts come after Frames.
 */
#include "../core/DialogFixture.h"

#include "engine/audio/Audio.h"
#include "engine/events/EventBus.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Controls.h"
#include "meta/AttributeBridgeManager.h"
#include "meta/GuideModule.h"
#include "meta/SetupMgr.h"
#include "shell/AppVersion.h"
#include "shell/GameEntryDefine.h"
#include "shell/GameEvents.h"
#include "support/TempFolder.h"
#include "ui/core/EquipmentItem.h"
#include "ui/dialogs/DialogBindings.h"
#include "ui/dialogs/LevelUpView.h"
#include "ui/dialogs/ResumeBattleView.h"
#include "ui/dialogs/SetupView.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace {

using GameDefine::GameEntryDefine;
using GameUI::LevelUpView;
using GameUI::ResumeBattleView;
using GameUI::SetupView;

// ASSERT_NE leaves this helper alone: a null button is recorded as a failure and the click is
// skipped, but the calling test runs on.
void Click(engine::Button* button) {
    ASSERT_NE(button, nullptr);
    button->OnClick().Invoke();
}

class LobbyWindowTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        GameUI::InstallDialogs();
    }
    static std::vector<UIWindow*> Open() { return UIMgr::Instance().GetAllWindowList(); }
};

// The two levels are not shown in one go: TryShowLevelUpView opens a window for the first, and
// closing that one opens the next.
TEST_F(LobbyWindowTest, TwoLevelsFromOneGainOpenTwoWindowsOneAfterTheOtherAndTellTheTutorialOnce) {
    int guideChecks = 0;
    // Declared after guideChecks and so destroyed before it, since the handler writes to that
    // counter by reference.
    engine::Lifetime listener;
    engine::EventBus::Instance().SubscribeNamed(GameModule::GuideModule::GuidePalyerLvEventName,
                                                listener.Token(), [&guideChecks] { ++guideChecks; });
    GameModule::PlayerModule& player = Player();
    // The starting level is read rather than assumed, and the expectations count from it. The cast
    // to int matters: std::to_string of the float 3 would give 3.000000.
    const float level = player.Level().Value();
    player.Exp().Add(400.0f, GameModule::ChangeReason::Normal);
    player.TryShowLevelUpView();

    auto* first = UIMgr::Instance().GetWindow<LevelUpView>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_text_lv->GetText(), std::to_string(static_cast<int>(level) + 1));
    EXPECT_EQ(first->UsedCells().size(), 3u) << "the level's three rewards";
    Seconds(1.0);
    Shoot(*first, "ui_level_up_zh.png");
    SetLanguage(DeviceLanguage::English);
    Shoot(*first, "ui_level_up_en.png");
    EXPECT_EQ(first->m_text_Desc->GetText(),
              "Adventure level " + std::to_string(static_cast<int>(level) + 1) + " reached!");
    // Both windows have the same type, so the id tells them apart; it is taken now because the
    // pointer must not be used once the window has closed.
    const std::uint32_t firstId = first->WindowId();

    Click(first->m_btn_BottomClose);
    // No frame runs between the click and this lookup, so the second window has to be opened
    // inside the close itself.
    auto* second = UIMgr::Instance().GetWindow<LevelUpView>();
    ASSERT_NE(second, nullptr) << "closing the first grants the second level";
    EXPECT_NE(second->WindowId(), firstId);
    EXPECT_EQ(second->m_text_lv->GetText(), std::to_string(static_cast<int>(level) + 2));
    EXPECT_EQ(guideChecks, 0) << "a level still pending: the tutorial waits";
    Frames(2);
    EXPECT_EQ(Open().size(), 1u) << "the first window is gone at the end of its frame";

    Click(second->m_btn_BottomClose);
    Frames(2);
    EXPECT_EQ(UIMgr::Instance().GetWindow<LevelUpView>(), nullptr);
    EXPECT_EQ(guideChecks, 1);
    GameModule::EquipmentModule& equipment = GameModule::ModuleCenter::Instance().EquipmentModule();
    // GetCachePropInfoDic takes no reason, so the level-up reason is made current before reading
    // and Normal is set afterwards.
    equipment.SetCurReason(GameModule::ChangeReason::LevelUp);
    EXPECT_TRUE(equipment.GetCachePropInfoDic().empty()) << "each window clears the rewards it showed";
    equipment.SetCurReason(GameModule::ChangeReason::Normal);
}

class ResumeTest : public LobbyWindowTest {
protected:
    void SetUp() override {
        LobbyWindowTest::SetUp();
        AttributeBridge::OutSideAttributeInfo stored;
        stored.userData.emplace();
        stored.Save();
        entry = engine::EventBus::Instance().Subscribe(GameEvents::GameEntryEvent::Get().OnChangeEntry,
                                                       [this](GameEntryDefine target) {
                                                           entered = target;
                                                           // The harshest switch: every window closes now.
                                                           UIMgr::Instance().CloseAllWindows();
                                                       });
    }
    static bool Stored() { return AttributeBridge::OutSideAttributeInfo::LoadStored().userData.has_value(); }
    // Opens the window through the popup hook, with a continuation that counts its calls and notes
    // whether the window could still be found at that moment.
    ResumeBattleView* Offer() {
        const bool opened =
            GameModule::Links().openPopupView(GameConfig::Enum::PopupViewType::ResumeBattleView, [this] {
                ++queueGoesOn;
                windowOpenAtContinuation = UIMgr::Instance().GetWindow<ResumeBattleView>() != nullptr;
            });
        EXPECT_TRUE(opened);
        return UIMgr::Instance().GetWindow<ResumeBattleView>();
    }
    std::optional<GameEntryDefine> entered;
    int queueGoesOn = 0;
    // Starts true, so a continuation that never ran cannot pass for one that ran after the close.
    bool windowOpenAtContinuation = true;
    engine::Subscription entry;
};

TEST_F(ResumeTest, AcceptingEntersTheBattleWithTheRecordAndLeavesTheQueueAlone) {
    ResumeBattleView* view = Offer();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetModalType(), ModalType::NormalNoClose);
    Seconds(1.0);
    Shoot(*view, "ui_resume_zh.png");
    SetLanguage(DeviceLanguage::English);
    Shoot(*view, "ui_resume_en.png");
    Click(view->m_btn_Confirm);
    Frames(2);
    EXPECT_EQ(entered, GameEntryDefine::Battle);
    EXPECT_TRUE(Stored()) << "the battle resumes from the record";
    EXPECT_EQ(queueGoesOn, 0);
    EXPECT_TRUE(Open().empty());
}

TEST_F(ResumeTest, DecliningDropsTheRecordThenLetsTheQueueGoOn) {
    for (const bool byCloseButton : {false, true}) {
        // Declining removes the record, so the second round needs a new one; the one from SetUp
        // would serve a single round.
        AttributeBridge::OutSideAttributeInfo stored;
        stored.userData.emplace();
        stored.Save();
        ResumeBattleView* view = Offer();
        ASSERT_NE(view, nullptr);
        Click(byCloseButton ? view->m_btn_Close : view->m_btn_Cancel);
        EXPECT_FALSE(Stored());
        EXPECT_FALSE(windowOpenAtContinuation) << "the queue goes on once the window is closed";
        Frames(2);
    }
    EXPECT_EQ(queueGoesOn, 2);
    EXPECT_FALSE(entered);
}

// The test opens nothing itself: the window has to come from the two lobby events, sent in this
// order, with the record from SetUp in store.
TEST_F(ResumeTest, TheLobbyStartOffersTheStoredBattle) {
    const auto& module = GameEvents::ModuleEvent::Get();
    engine::EventBus::Instance().Send(module.EnterGameTrigger);
    engine::EventBus::Instance().Send(module.BackToHomeTrigger);
    ASSERT_NE(UIMgr::Instance().GetWindow<ResumeBattleView>(), nullptr);
}

class SetupTest : public LobbyWindowTest {
protected:
    void SetUp() override {
        LobbyWindowTest::SetUp();
        preferences = std::make_unique<engine::Preferences>(folder / "Preferences.json");
        GameModule::Links().preferences = preferences.get();
        // Services::Install takes ownership through the unique_ptr; the raw pointer is kept for
        // the checks and must not be deleted here.
        haptics = new engine::RecordingHaptics;
        engine::Services::Install(std::unique_ptr<engine::HapticsService>(haptics));
        clipboard = new engine::MemoryClipboard;
        engine::Services::Install(std::unique_ptr<engine::ClipboardService>(clipboard));
    }
    void TearDown() override {
        // Audio is one instance for the process, so channels a test switched off would stay off
        // for later tests.
        for (auto channel :
             {engine::AudioChannel::Music, engine::AudioChannel::Voice, engine::AudioChannel::Sound}) {
            engine::Audio::Instance().SetEnabled(channel, true);
        }
        LobbyWindowTest::TearDown();
        // Links was given the raw pointer, so the preferences stay alive until the base teardown
        // is done.
        preferences.reset();
    }
    static bool On(engine::AudioChannel channel) { return engine::Audio::Instance().Enabled(channel); }

    TempFolder folder{"quvarde-setup"};
    std::unique_ptr<engine::Preferences> preferences;
    engine::RecordingHaptics* haptics = nullptr;
    engine::MemoryClipboard* clipboard = nullptr;
};

TEST_F(SetupTest, SwitchesTakeEffectAtOnceAndOutlastARestart) {
    preferences->SetInt("UID", 80421);
    // The call is made for its effect: it brings the manager into being before the window opens.
    GameModule::SetupMgr::Instance();
    auto* view = UIMgr::Instance().ShowWindow<SetupView>();
    ASSERT_NE(view, nullptr);
    Frames(30);
    Shoot(*view, "ui_setup_zh.png");
    EXPECT_TRUE(view->m_tf_mic_on->ActiveSelf());

    Click(view->m_btn_switch_mic);
    // The fallback is 1, so a 0 proves that the click wrote the key.
    EXPECT_EQ(preferences->GetInt("MusicEnable", 1), 0);
    EXPECT_FALSE(On(engine::AudioChannel::Music));
    EXPECT_FALSE(On(engine::AudioChannel::Voice));
    EXPECT_TRUE(On(engine::AudioChannel::Sound)) << "music leaves the sound alone";
    EXPECT_TRUE(view->m_tf_mic_off->ActiveSelf());
    Click(view->m_btn_switch_audio);
    EXPECT_EQ(preferences->GetInt("SoundEnable", 1), 0);
    EXPECT_FALSE(On(engine::AudioChannel::Sound));
    Click(view->m_btn_switch_shake);
    EXPECT_FALSE(haptics->enabled);
    EXPECT_TRUE(view->m_tf_shake_off->ActiveSelf());

    // Simplified to traditional to English, texts refilled on the spot.
    Click(view->m_btn_lang);
    Click(view->m_btn_lang);
    EXPECT_EQ(LocalizationMgr::Instance().Language(), DeviceLanguage::English);
    EXPECT_EQ(view->m_text_Title->GetText(), "Settings");
    EXPECT_EQ(view->m_text_PlayerUID->GetText(), "Player ID: 80421");
    EXPECT_EQ(view->m_text_lang->GetText(), "English");
    Frames(2);
    Shoot(*view, "ui_setup_en.png");

    Click(view->m_btn_Copy);
    EXPECT_EQ(clipboard->GetText(), "80421");

    // A restart: the audio starts on, the texts in the device's language; the settings bring back the
    // choices.
    for (auto channel :
         {engine::AudioChannel::Music, engine::AudioChannel::Voice, engine::AudioChannel::Sound}) {
        engine::Audio::Instance().SetEnabled(channel, true);
    }
    haptics->enabled = true;
    // The link is cleared first because the assignment below destroys the object it points to.
    // That happens after the new one is built on the same file, so the choices must not wait for
    // the old object's end to be saved.
    GameModule::Links().preferences = nullptr;
    preferences = std::make_unique<engine::Preferences>(folder / "Preferences.json");
    GameModule::Links().preferences = preferences.get();
    // The windows go before the singletons are released, so that none outlives the managers it
    // uses.
    UIMgr::Instance().CloseAllWindows();
    Frames(2);
    engine::SingletonRegistry::ReleaseAll();
    ConfigMgr::Instance().Active();
    LocalizationMgr::Instance().Active();
    // Differs from the language chosen above, so English at the end can come from the settings
    // alone.
    LocalizationMgr::Instance().SetLanguage(DeviceLanguage::ChineseSimplified);
    GameModule::SetupMgr::Instance();
    EXPECT_FALSE(On(engine::AudioChannel::Music));
    EXPECT_FALSE(On(engine::AudioChannel::Voice));
    EXPECT_FALSE(On(engine::AudioChannel::Sound));
    EXPECT_FALSE(haptics->enabled);
    EXPECT_EQ(LocalizationMgr::Instance().Language(), DeviceLanguage::English);
}

// No UID is written to the fresh preferences here, unlike in the test above, and that is what
// hides the row.
TEST_F(SetupTest, WithoutALoginTheIdRowIsHiddenAndTheVersionShows) {
    LocalizationMgr::Instance().SetLanguage(DeviceLanguage::English);
    auto* view = UIMgr::Instance().ShowWindow<SetupView>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->m_tf_UID->ActiveSelf());
    EXPECT_EQ(view->m_text_GameVersion->GetText(), "Version " + std::string(GameDefine::AppVersion()));
    Click(view->m_btn_close);
    Frames(2);
    EXPECT_EQ(UIMgr::Instance().GetWindow<SetupView>(), nullptr);
}

} // namespace
