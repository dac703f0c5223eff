/*
 * Runs the device login against a loopback server and checks what it leaves in the preferences, on
 * the event bus and in the recorded attribution events. LoginMgr builds the account from the
 * application id and the device id, posts it, and handles the reply while frames run, so a test
 * starts the login, calls Settle and only then checks. A stored token decides whether the
 * manager's first use sends anything, so it has to be put in place before LoginMgr is touched.
 */
#include "net_fixture.h"

#include "engine/core/Log.h"
#include "engine/events/EventBus.h"
#include "engine/services/Recording.h"
#include "engine/services/Services.h"
#include "shell/GameEvents.h"
#include "shell/LoginMgr.h"
#include "shell/ServiceSetting.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace {

using Mode = testsupport::LoopbackGameServer::Mode;

class LoginTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        engine::Services::Install(std::make_unique<engine::FixedDeviceId>("d3v1c3"));
        // Services takes ownership of the recorder. The raw pointer kept for the checks must not
        // be used once TearDown has reset the services.
        auto recording = std::make_unique<engine::RecordingAttribution>();
        attribution = recording.get();
        engine::Services::Install(std::move(recording));
        GameDefine::ServiceSetting setting;
        setting.applicationId = "com.quvarde.test";
        setting.attributionEventTokens = {{"register", "reg001"}};
        GameDefine::ServiceSetting::Set(setting);
    }
    void TearDown() override {
        // The base teardown releases the singletons first, while the services and the setting
        // installed here are still in place.
        NetTest::TearDown();
        engine::Services::Reset();
        GameDefine::ServiceSetting::Set({});
    }
    long Registers() const {
        return std::count(attribution->tokens.begin(), attribution->tokens.end(), "reg001");
    }

    engine::RecordingAttribution* attribution = nullptr;
    int successes = 0;
    std::optional<int> failure;
    // Both subscriptions are declared after the members their handlers write through this, so
    // destruction takes the subscriptions before the counters.
    engine::Subscription onSuccess =
        engine::EventBus::Instance().Subscribe(EvensDefine::Get().OnLoginSuccess, [this] { ++successes; });
    engine::Subscription onFailure = engine::EventBus::Instance().Subscribe(
        EvensDefine::Get().OnLoginFailed, [this](int code) { failure = code; });
};

TEST_F(LoginTest, FirstRunLogsInAndKeepsTheLow32BitsOfTheAccount) {
    engine::log::Capture capture;
    // 4294967301 is 2^32 + 5, so the int preference ends up as 5, while the token is still the one
    // issued for the full number.
    server.SetNextUid(4294967301);
    LoginMgr::Instance();
    Settle();
    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].body,
              R"({"Type":"Device","PackageName":"com.quvarde.test","Account":"com.quvarde.test|d3v1c3"})");
    auto& prefs = engine::Preferences::Shared();
    EXPECT_EQ(prefs.GetInt(LoginMgr::UidKey), 5);
    EXPECT_EQ(prefs.GetString(LoginMgr::TokenKey), server.TokenOf(4294967301));
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(Registers(), 1);
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "Create : True"), 1);
    EXPECT_FALSE(capture.Contains(server.TokenOf(4294967301)));

    struct stat info {};
    ASSERT_EQ(::stat((Folder() / engine::Preferences::FileName).c_str(), &info), 0);
    // The file holds the login token, so its owner alone may read and write it. The mask drops the
    // file type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0600);
}

TEST_F(LoginTest, StoredTokenMeansNoLogin) {
    engine::Preferences::Shared().SetString(LoginMgr::TokenKey, "kept");
    LoginMgr::Instance();
    Settle();
    EXPECT_EQ(server.Requests().size(), 0u);
    EXPECT_EQ(successes, 0);
}

TEST_F(LoginTest, AnExistingAccountIsNotRegisteredAgain) {
    engine::log::Capture capture;
    LoginMgr::Instance();
    Settle();
    // Only the token goes, so the second login sends the same account. The server reports it as
    // already existing, and success is raised again without a second register event.
    engine::Preferences::Shared().DeleteKey(LoginMgr::TokenKey);
    LoginMgr::Instance().Login();
    Settle();
    EXPECT_EQ(successes, 2);
    EXPECT_EQ(Registers(), 1);
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "Create : False"), 1);
}

TEST_F(LoginTest, RefusedOrMissingRepliesStoreNothing) {
    auto& prefs = engine::Preferences::Shared();
    // The stored token keeps the manager's first use from logging in by itself, so each Login in
    // the loop is the only request of its case. The old values would show any write.
    prefs.SetString(LoginMgr::TokenKey, "old");
    prefs.SetInt(LoginMgr::UidKey, 9);
    const std::string oversized = R"({"Code":0,"UID":7,"Token":")" + std::string(2 << 20, 't') + R"("})";
    const struct {
        const char* name;
        Mode mode;
        std::string raw;
        // The code OnLoginFailed must carry, or nullopt where that event must not fire. 4294967299
        // is 2^32 + 3 and is reported as 3.
        std::optional<int> failed;
    } cases[] = {
        {"code 3", Mode::FailCode, "", 3},
        {"code beyond 32 bits", Mode::Raw, R"({"Code":4294967299})", 3},
        {"no token", Mode::Raw, R"({"Code":0,"UID":7,"Token":""})", std::nullopt},
        {"a 2 MiB token", Mode::Raw, oversized, std::nullopt},
        {"garbage", Mode::Garbage, "", std::nullopt},
    };
    for (const auto& c : cases) {
        // Without the reset, the 3 from an earlier case would still be there for the cases that
        // expect no failure event.
        failure.reset();
        if (c.mode == Mode::Raw) {
            server.SetRaw(c.raw);
        } else {
            server.SetMode(c.mode, 3);
        }
        LoginMgr::Instance().Login();
        Settle();
        EXPECT_EQ(failure, c.failed) << c.name;
        EXPECT_EQ(prefs.GetString(LoginMgr::TokenKey), "old") << c.name;
        EXPECT_EQ(prefs.GetInt(LoginMgr::UidKey), 9) << c.name;
    }
    // And the preferences still read back whole at the next start.
    engine::Preferences restarted(Folder() / engine::Preferences::FileName);
    EXPECT_EQ(restarted.GetString(LoginMgr::TokenKey), "old");
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(Registers(), 0);
}

TEST_F(LoginTest, AReplyAfterTheManagerIsGoneIsDropped) {
    LoginMgr::Instance();
    // The request is already on its way when the manager is released. It still reaches the server,
    // but its reply may neither store a token nor raise success.
    LoginMgr::Instance().Release();
    Settle();
    EXPECT_EQ(server.Count("login"), 1u);
    EXPECT_EQ(successes, 0);
    EXPECT_TRUE(engine::Preferences::Shared().GetString(LoginMgr::TokenKey).empty());
}

} // namespace
