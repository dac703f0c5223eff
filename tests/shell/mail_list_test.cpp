/*
 * Checks the built-in mails, the opened marks that outlast a run, and the query for the server's
 * mails. CheckMail marks a mail by id, the marks reach the settings file during a frame, and a
 * newly created manager takes them up again. The list tests call Active first, since that is what
 * fills the list.
 */
#include "net_fixture.h"

#include "engine/core/Log.h"
#include "shell/LoginMgr.h"
#include "shell/MailMgr.h"

#include <vector>

namespace {

using MailTest = NetTest;

TEST_F(MailTest, StartsWithTheSixBuiltInMailsUnopened) {
    MailMgr::Instance().Active();
    const auto mails = MailMgr::Instance().GetMailList();
    ASSERT_EQ(mails.size(), 6u);
    const int types[] = {1, 2, 3, 4, 5, 1};
    for (std::size_t i = 0; i < mails.size(); ++i) {
        EXPECT_EQ(mails[i].Id, static_cast<int>(i) + 1);
        EXPECT_EQ(mails[i].Type, types[i]);
        EXPECT_FALSE(mails[i].Title.empty());
        EXPECT_GT(mails[i].Content.size(), mails[i].Title.size());
        EXPECT_FALSE(mails[i].IsCheck);
        EXPECT_EQ(mails[i].LimitTime - mails[i].SendTime, 86400);
        // Only the first mail carries a reward: two separate entries for the same prop, which are
        // not merged into one of 400.
        EXPECT_EQ(mails[i].RewardProp.empty(), i != 0);
    }
    ASSERT_EQ(mails[0].RewardProp.size(), 2u);
    for (const auto& prop : mails[0].RewardProp) {
        EXPECT_EQ(prop.PropID, 1001001);
        EXPECT_EQ(prop.Count, 200);
    }
}

TEST_F(MailTest, AnOpenedMailStaysOpenedAcrossRuns) {
    MailMgr::Instance().Active();
    MailMgr::Instance().CheckMail(2);
    // The ids run from 1 to 6, so 9 matches no mail and must not disturb the mark on mail 2.
    MailMgr::Instance().CheckMail(9);
    auto opened = [](const std::vector<MailItem>& mails) {
        std::vector<int> ids;
        for (const auto& mail : mails) {
            if (mail.IsCheck) {
                ids.push_back(mail.Id);
            }
        }
        return ids;
    };
    EXPECT_EQ(opened(MailMgr::Instance().GetMailList()), std::vector<int>{2});
    loop.RunFrame(); // the late frame writes the settings file

    // Imitates a restart: the manager and the settings in memory are both dropped, so after Reload
    // only the file can bring the mark back.
    engine::SingletonRegistry::ReleaseAll();
    engine::SettingsStore::Shared().RemoveAll();
    ASSERT_TRUE(engine::SettingsStore::Shared().Reload());
    MailMgr::Instance().Active();
    EXPECT_EQ(opened(MailMgr::Instance().GetMailList()), std::vector<int>{2});
}

TEST_F(MailTest, ADamagedOpenedListShowsEveryMailUnopened) {
    // Stored before the manager is first used, so it meets the unreadable list at start-up and has
    // to fall back to nothing opened.
    engine::SettingsStore::Shared().SetString(MailMgr::CheckedKey, "{oops");
    engine::log::Capture capture;
    MailMgr::Instance().Active();
    for (const auto& mail : MailMgr::Instance().GetMailList()) {
        EXPECT_FALSE(mail.IsCheck);
    }
    EXPECT_TRUE(capture.Contains("not a list of mail ids"));
}

TEST_F(MailTest, CreatingTwiceKeepsOneOfEach) {
    engine::log::Capture capture;
    MailMgr::Instance().Active();
    // Active has already made the six mails, so each one created again is refused with its own
    // error and the count stays at 6.
    MailMgr::Instance().CreatMail();
    EXPECT_EQ(MailMgr::Instance().GetMails().size(), 6u);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "is already held"), 6);
}

TEST_F(MailTest, TestQueryLogsTheServersMails) {
    LoginMgr::Instance();
    Settle();
    // Capturing starts after the login has settled, so the counted lines belong to the query
    // alone. The server has no mails, which is logged as an empty list.
    engine::log::Capture capture;
    MailMgr::Instance().TestQuery();
    Settle();
    EXPECT_EQ(server.Count("query-mail"), 1u);
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "[]"), 1);
    EXPECT_FALSE(capture.Contains("Failed"));
}

} // namespace
