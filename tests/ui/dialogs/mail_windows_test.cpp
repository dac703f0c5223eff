/*
 * Checks the mail list window, the single mail window and the date helper behind them. The fixture
 * removes the stored claims before it activates the mail manager, so that no test starts with a
 * claim made by another. The list keeps its row widgets and hides the spare ones, and the mail
 * window does the same with its reward cells, so the checks separate what exists from what is
 * visible. Claiming goes from the window's button to the mail manager, which has the last word on
 * whether a mail was claimed.
 */
#include "../core/DialogFixture.h"

#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Controls.h"
#include "shell/MailMgr.h"
#include "ui/core/EquipmentItemWidget.h"
#include "ui/core/PropRewardView.h"
#include "ui/dialogs/DialogBindings.h"
#include "ui/dialogs/MailViews.h"
#include "ui/dialogs/UnixTimeUtil.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using GameUI::MailItemView;
using GameUI::MailItemWidget;
using GameUI::MainMailView;
using GameUI::PropRewardView;
using Type = MailMgr::MailType;

// The time stamps are in seconds: 1'772'532'000, the limit used below, is 86400 or one day after
// the fixed one here. A limitTime of 0 stands for no expiry, and the mail starts unclaimed.
MailItem Mail(std::int64_t id, Type type, std::int64_t limitTime, std::vector<MailProp> rewards = {}) {
    return MailItem{id,
                    static_cast<std::int32_t>(type),
                    "活动奖励",
                    "感谢参与！",
                    1'772'445'600,
                    limitTime,
                    false,
                    std::move(rewards)};
}

class MailWindowTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        GameUI::InstallDialogs();
        // Claims are kept in the shared settings; a claim from an earlier run must not carry over.
        engine::SettingsStore::Shared().Remove(MailMgr::CheckedKey);
        MailMgr::Instance().Active();
    }
    // MailItemWidgets also holds the hidden spare rows; this keeps the visible ones in their
    // order.
    static std::vector<const MailItemWidget*> ShownRows(const MainMailView& view) {
        std::vector<const MailItemWidget*> rows;
        for (const MailItemWidget* row : view.MailItemWidgets()) {
            if (row->Visible()) {
                rows.push_back(row);
            }
        }
        return rows;
    }
    static float Diamonds() { return GameModule::ModuleCenter::Instance().PlayerModule().Diamonds().Value(); }
    // True when no byte is 0x80 or above, as in UTF-8 text without Chinese characters; an empty
    // text passes too. The cast is needed where char is signed: the byte 0xE6 would read as -26
    // and count as Latin.
    static bool Latin(const std::string& text) {
        return std::all_of(text.begin(), text.end(),
                           [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
    }
    // Joins the laid-out runs, which is what reaches the screen. A tag taken as markup would be
    // missing here although GetText still returned it. Line breaks leave no trace in the result.
    static std::string Drawn(const engine::Text& text) {
        std::string drawn;
        for (const auto& line : text.Layout().lines) {
            for (const auto& run : line.runs) {
                drawn += run.text;
            }
        }
        return drawn;
    }
};

TEST_F(MailWindowTest, RowsAreMadeOnDemandHiddenWhenTheListShrinksAndReused) {
    MainMailView* view = UIMgr::Instance().ShowWindow<MainMailView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(ShownRows(*view).size(), MailMgr::Instance().GetMails().size());
    EXPECT_FALSE(view->m_text_empty->Owner()->ActiveSelf());
    Seconds(0.5);
    Shoot(*view, "ui_mail_list_zh.png");
    SetLanguage(DeviceLanguage::English);
    Seconds(1.0);
    for (const MailItemWidget* row : ShownRows(*view)) {
        EXPECT_TRUE(Latin(row->m_text_title->GetText())) << row->m_text_title->GetText();
    }
    Shoot(*view, "ui_mail_list_en.png");
    SetLanguage(DeviceLanguage::ChineseSimplified);

    std::vector<MailItem> mails;
    for (int id = 1; id <= 6; ++id) {
        mails.push_back(Mail(id, Type::Announcement, id == 3 ? 0 : 1'772'532'000));
    }
    view->UpdateMailItem(mails);
    // A copy of the six pointers. Comparing it after the list shrank to four proves that the same
    // widgets stay, in the same order, with two of them hidden.
    const std::vector<MailItemWidget*> made = view->MailItemWidgets();
    EXPECT_EQ(ShownRows(*view)[2]->m_text_timeLimit->GetText(), "") << "no expiry";
    EXPECT_FALSE(ShownRows(*view)[0]->m_text_timeLimit->GetText().empty());
    mails.resize(4);
    view->UpdateMailItem(mails);
    EXPECT_EQ(ShownRows(*view).size(), 4u);
    EXPECT_EQ(view->MailItemWidgets(), made) << "the rows are kept";
    view->UpdateMailItem({});
    EXPECT_TRUE(ShownRows(*view).empty());
    EXPECT_TRUE(view->m_text_empty->Owner()->ActiveSelf());
}

TEST_F(MailWindowTest, TheIconFollowsTheKindAndWhetherTheMailWasClaimed) {
    struct Case {
        Type type;
        bool isCheck;
        const char* icon;
    };
    // The kind picks the stem and the claim picks the digit: Welfare goes from yjlb1 to yjlb2.
    // None is the exception and stays at yj1 when claimed.
    for (const Case& c :
         {Case{Type::None, false, "yj1"}, Case{Type::None, true, "yj1"},
          Case{Type::Announcement, false, "yj1"}, Case{Type::BugFix, true, "yj2"},
          Case{Type::ShutDownMaintenance, true, "yj2"}, Case{Type::VersionUpdates, false, "yjlb1"},
          Case{Type::Welfare, false, "yjlb1"}, Case{Type::Welfare, true, "yjlb2"}}) {
        EXPECT_EQ(MailItemWidget::IconName(static_cast<int>(c.type), c.isCheck), c.icon)
            << static_cast<int>(c.type) << " " << c.isCheck;
    }
    EXPECT_EQ(MailItemWidget::IconName(6, false), "") << "an unknown kind keeps its icon";
}

TEST_F(MailWindowTest, AMailsRewardsAreGrantedOnceAndItsClaimButtonGoes) {
    const MailItem mail = MailMgr::Instance().GetMails().front();
    ASSERT_FALSE(mail.RewardProp.empty());
    auto* view = UIMgr::Instance().ShowWindow<MailItemView>();
    ASSERT_NE(view, nullptr);
    view->Init(mail);
    EXPECT_TRUE(view->m_tf_rewardPanel->ActiveSelf());
    EXPECT_TRUE(view->m_btn_Get->Owner()->ActiveSelf());
    EXPECT_EQ(view->RewardCells().size(), mail.RewardProp.size());
    Seconds(0.5);
    Shoot(*view, "ui_mail_item_zh.png");

    // The gain is measured against the balance before the claim, so the test does not depend on
    // what the player starts with; the first mail adds 400.
    const float before = Diamonds();
    view->m_btn_Get->OnClick().Invoke();
    EXPECT_FLOAT_EQ(Diamonds(), before + 400.0f);
    EXPECT_NE(UIMgr::Instance().GetWindow<PropRewardView>(), nullptr);
    EXPECT_FALSE(view->m_btn_Get->Owner()->ActiveSelf());
    EXPECT_TRUE(MailMgr::Instance().GetMails().front().IsCheck);

    // The list's old copy still says unclaimed; the mail service decides.
    view->Init(mail);
    EXPECT_FALSE(view->m_btn_Get->Owner()->ActiveSelf());
    // The button is hidden now, so the handler is called directly: it has to refuse the second
    // claim by itself, and the balance stays at 400 above the start.
    view->OnGetBtnClick();
    EXPECT_FLOAT_EQ(Diamonds(), before + 400.0f);

    // A mail without rewards has no panel, and one with fewer reuses the first cells.
    view->Init(Mail(2, Type::BugFix, 0));
    EXPECT_FALSE(view->m_tf_rewardPanel->ActiveSelf());
    // Gold appears twice and still takes two cells, so the three entries make three cells; the
    // window does not merge them as RewardMap does.
    view->Init(Mail(7, Type::Welfare, 0, {{kGold, 5}, {kDiamonds, 1}, {kGold, 1}}));
    EXPECT_EQ(view->RewardCells().size(), 3u);
    view->Init(Mail(8, Type::Welfare, 0, {{kGold, 5}}));
    EXPECT_TRUE(view->RewardCells()[0]->Visible());
    EXPECT_FALSE(view->RewardCells()[1]->Visible());
    EXPECT_FALSE(view->RewardCells()[2]->Visible());
    UIMgr::Instance().CloseWindow("PropRewardView");
    SetLanguage(DeviceLanguage::English);
    view->Init(mail);
    Seconds(0.5);
    EXPECT_TRUE(Latin(view->m_text_Title->GetText()));
    EXPECT_TRUE(Latin(view->m_text_body->GetText()));
    Shoot(*view, "ui_mail_item_en.png");
}

TEST_F(MailWindowTest, TitleAndBodyShowTagsFromOutsideAsPlainText) {
    auto* view = UIMgr::Instance().ShowWindow<MailItemView>();
    ASSERT_NE(view, nullptr);
    MailItem mail = Mail(9, Type::Announcement, 0);
    mail.Title = "<color=#FF0000>红</color>";
    mail.Content = "a <color=#00FF00>b</color>";
    view->Init(mail);
    Frames(2);
    EXPECT_EQ(Drawn(*view->m_text_Title), mail.Title);
    EXPECT_EQ(Drawn(*view->m_text_body), mail.Content);
    // A text the sheets do not hold stays as it came.
    SetLanguage(DeviceLanguage::English);
    Frames(2);
    EXPECT_EQ(view->m_text_Title->GetText(), mail.Title);
}

TEST_F(MailWindowTest, RewardsOfOneKindAddUpAndAPropOutsideTheGamesRangeIsLeftOut) {
    engine::log::Capture capture;
    // Gold adds up to 5 + 7 = 12. The id 2^40 and the amount 2^33 do not fit an int, so those
    // entries are dropped whole with an error for each, and the 2 diamonds from the earlier entry
    // stay.
    const auto map = MailItemView::RewardMap({{kGold, 5},
                                              {kDiamonds, 2},
                                              {kGold, 7},
                                              {std::int64_t{1} << 40, 1},
                                              {kDiamonds, std::int64_t{1} << 33}});
    EXPECT_EQ(map, (std::vector<std::pair<int, int>>{{kGold, 12}, {kDiamonds, 2}}));
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "is not a prop the game can grant"), 2);
}

TEST_F(MailWindowTest, TimeStampsOutsideTheCalendarReadAsUnknown) {
    const auto epoch = UnixTimeUtil::GetDateTime(0);
    ASSERT_TRUE(epoch.has_value());
    EXPECT_EQ(epoch->UtcTicks(), GameModule::DateTime::UnixEpochTicks);
    EXPECT_EQ(UnixTimeUtil::GetLocalStartTime(), *epoch);
    // 253402300800 is the first second of the year 10000 in UTC, one past the last four-digit
    // year; the other stamps lie further out on either side.
    for (const std::int64_t stamp : {std::int64_t{922337203686}, std::int64_t{-922337203686},
                                     std::numeric_limits<std::int64_t>::max(), std::int64_t{253402300800}}) {
        EXPECT_FALSE(UnixTimeUtil::GetDateTime(stamp).has_value()) << stamp;
        EXPECT_EQ(UnixTimeUtil::ShortDate(stamp), "未知") << stamp;
        EXPECT_EQ(UnixTimeUtil::GeneralDateTime(stamp), "未知") << stamp;
    }
    EXPECT_EQ(UnixTimeUtil::ShortDate(86400 * 365).size(), 10u);
}

} // namespace
