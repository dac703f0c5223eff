/*
 * Exercises the developer cheat panel: its grant buttons, the form that grants a typed prop, and
 * the two-press archive wipe. The fixture turns the developer tools on, installs the dialogs,
 * redirects message tips into a vector and opens the panel, so each test starts with it showing.
 * Effects are read back from the game modules instead of the panel, and refusals are told apart by
 * whether they leave a log entry or a tip.
 */
#include "../core/DialogFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/Controls.h"
#include "shell/ArchiveMgr.h"
#include "shell/DevTools.h"
#include "ui/core/PropRewardView.h"
#include "ui/dialogs/DialogBindings.h"
#include "ui/dialogs/GMCheatView.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using GameModule::DataFieldName;
using GameModule::ModuleCenter;
using GameUI::GMCheatView;
using GameUI::PropRewardView;

// The refused inputs further down spell this id out as text, so the two have to change together.
constexpr int kPistol = 3001001;

class GMPanelTest : public DialogTest {
protected:
    // The switch goes on before the base set-up and off after the base tear-down, so that all the
    // base fixture does happens with the tools enabled. The tip hook is in place before the panel
    // opens.
    void SetUp() override {
        DevTools::SetEnabled(true);
        DialogTest::SetUp();
        GameUI::InstallDialogs();
        GameModule::Links().showMessageText = [this](const std::string& text) { tips.push_back(text); };
        view = UIMgr::Instance().ShowWindow<GMCheatView>();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        DialogTest::TearDown();
        DevTools::SetEnabled(false);
    }
    // This and the helpers below are static so that the captureless lambdas in the button table
    // can call them; each call reads the current value from the modules.
    static GameModule::PlayerModule& Player() { return ModuleCenter::Instance().PlayerModule(); }
    static double Field(DataFieldName name) {
        return ModuleCenter::Instance().DataFieldModule().GetDataField(name);
    }
    static std::size_t Owned() {
        return ModuleCenter::Instance().EquipmentModule().GetEquipmentInfoDic().size();
    }
    // Writes all three fields each time, so that no text from an earlier case remains. An empty
    // string leaves a field blank.
    void Type(const std::string& id, const std::string& count, const std::string& quality) {
        view->m_text_PropId->SetText(id);
        view->m_text_PropCount->SetText(count);
        view->m_text_PropQuality->SetText(quality);
    }

    // Borrowed from UIMgr, which opened the window; the fixture does not delete it.
    GMCheatView* view = nullptr;
    std::vector<std::string> tips;
};

TEST_F(GMPanelTest, EachButtonGrantsItsAmountAndTheClearButtonsChangeNothing) {
    struct Case {
        const char* name;
        engine::Button* button;
        std::function<double()> read;
        double gain;
    };
    const Case cases[] = {
        {"diamonds", view->m_btn_AddDiamonds, [] { return Player().Diamonds().Value(); }, 10000},
        {"gold", view->m_btn_AddGoldCoin, [] { return Player().GoldCoin().Value(); }, 10000},
        {"energy", view->m_btn_AddEnegry, [] { return Player().Enegry().Value(); }, 50},
        {"level", view->m_btn_AddLevel, [] { return Player().Level().Value(); }, 1},
        {"kills", view->m_btn_MonsterKill, [] { return Field(DataFieldName::MonsterKill); }, 10000},
        {"seven-day points", view->m_btn_SevenPrg, [] { return Field(DataFieldName::SevenDayPointCollect); },
         100},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.button, nullptr) << c.name;
        // Compares against the value just before the press, so the starting balance does not
        // matter.
        const double before = c.read();
        c.button->OnClick().Invoke();
        EXPECT_DOUBLE_EQ(c.read(), before + c.gain) << c.name;
    }
    Seconds(0.5);
    Shoot(*view, "ui_gm_panel.png");

    const double diamonds = Player().Diamonds().Value();
    const std::size_t owned = Owned();
    for (engine::Button* clear :
         {view->m_btn_ClearShop, view->m_btn_ClearEquipment, view->m_btn_ClearChallenge,
          view->m_btn_ClearTalent, view->m_btn_ClearPlayer}) {
        ASSERT_NE(clear, nullptr);
        clear->OnClick().Invoke();
    }
    EXPECT_DOUBLE_EQ(Player().Diamonds().Value(), diamonds);
    EXPECT_EQ(Owned(), owned);

    view->m_btn_BottomClose->OnClick().Invoke();
    EXPECT_NE(UIMgr::Instance().GetWindow<PropRewardView>(), nullptr);
}

TEST_F(GMPanelTest, ATypedPropIsGrantedWithItsQualityAndBadInputIsRefused) {
    const double gold = Player().GoldCoin().Value();
    Type("1001002", "500", "");
    view->OnGetProp();
    EXPECT_DOUBLE_EQ(Player().GoldCoin().Value(), gold + 500);
    EXPECT_NE(UIMgr::Instance().GetWindow<PropRewardView>(), nullptr);
    // The reward window must be gone before the next step, because later checks take its absence
    // as proof that nothing was granted.
    UIMgr::Instance().CloseWindow<PropRewardView>();
    Frames(30);

    // A blank count stands for one, whereas a blank id is refused in the table below. Quality 3
    // comes out as Purple.
    Type(std::to_string(kPistol), "", "3");
    view->OnGetProp();
    ASSERT_EQ(Owned(), 1u) << "an empty count grants one";
    EXPECT_EQ(ModuleCenter::Instance().EquipmentModule().GetEquipmentInfoDic().begin()->Quality,
              GameModule::PropQuality::Purple);
    UIMgr::Instance().CloseWindow<PropRewardView>();
    Frames(30);

    struct Refused {
        const char* id;
        const char* count;
        const char* quality;
        bool logged; // letters: an error in the log; numbers out of range: a tip
    };
    // Text that is not a number throws and is logged, even with digits in front as in "5x", which
    // is not read as 5. Numbers that parse but are out of range, such as quality 11 or count 0,
    // bring one tip and no log entry.
    for (const Refused& c :
         {Refused{"abc", "", "", true}, Refused{"", "", "", true}, Refused{"1001002", "5x", "", true},
          Refused{"1001002", "", "q", true}, Refused{"999", "1", "0", false},
          Refused{"3001001", "1", "11", false}, Refused{"1001002", "0", "0", false}}) {
        // A fresh capture and an emptied tip list for each input, so that one case's message
        // cannot satisfy the next.
        engine::log::Capture capture;
        tips.clear();
        Type(c.id, c.count, c.quality);
        view->OnGetProp();
        EXPECT_DOUBLE_EQ(Player().GoldCoin().Value(), gold + 500)
            << c.id << " " << c.count << " " << c.quality;
        EXPECT_EQ(Owned(), 1u) << c.id;
        EXPECT_EQ(UIMgr::Instance().GetWindow<PropRewardView>(), nullptr) << c.id;
        EXPECT_EQ(capture.Contains("输入数据不合法 Exception"), c.logged)
            << c.id << " " << c.count << " " << c.quality;
        EXPECT_EQ(tips.size(), c.logged ? 0u : 1u) << c.id << " " << c.count << " " << c.quality;
    }
}

TEST_F(GMPanelTest, ClearingTheArchiveAsksForASecondPressFirst) {
    // A marker that only the wipe should remove: it must outlast the first press and be gone after
    // the confirmed one.
    engine::SettingsStore::Shared().SetString("KeptUntilCleared", "yes");
    auto* label = view->m_btn_ClearArchive->Owner()->Find("Text")->GetComponent<engine::Text>();
    const std::string idle = label->GetText();
    view->m_btn_ClearArchive->OnClick().Invoke();
    EXPECT_NE(label->GetText(), idle);
    EXPECT_EQ(engine::SettingsStore::Shared().GetString("KeptUntilCleared"), "yes");
    Seconds(GMCheatView::kConfirmSeconds + 0.5);
    EXPECT_EQ(label->GetText(), idle) << "the question lapses";

    // The earlier question has lapsed, so these count as a first and a second press; a single one
    // would only ask again.
    view->m_btn_ClearArchive->OnClick().Invoke();
    view->m_btn_ClearArchive->OnClick().Invoke();
    EXPECT_EQ(engine::SettingsStore::Shared().GetString("KeptUntilCleared"), "");
    EXPECT_EQ(ArchiveMgr::Instance().State(), ArchiveMgr::ArchiveState::Stop) << "nothing goes up any more";
}

} // namespace
