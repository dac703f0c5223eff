#include "ServicesFixture.h"

#include "engine/core/Log.h"
#include "shell/AdjustApi.h"
#include "shell/HelpApi.h"
#include "shell/PlatformManager.h"
#include "support/TempFolder.h"

#include <fstream>

namespace {

using Varnel::PlatformManager;

using PlatformServices = ServicesTest;

TEST_F(PlatformServices, DeviceIdIsTheApplicationAndTheDeviceJoinedByABar) {
    EXPECT_EQ(PlatformManager::GetDeviceID(), "com.quvarde.game|0123456789abcdef0123456789abcdef");
    PlatformManager::Instance().Initialize();
    EXPECT_EQ(PlatformManager::Instance().GetDistinctId(), PlatformManager::GetDeviceID());
    // The id is emptied after Initialize to show that it is not cached: both calls read the device
    // again, and the bar stays even with nothing behind it.
    device->id.clear();
    EXPECT_EQ(PlatformManager::GetDeviceID(), "com.quvarde.game|");
    EXPECT_EQ(PlatformManager::Instance().GetDistinctId(), "com.quvarde.game|");
}

TEST_F(PlatformServices, ClipboardAndSupportDeskPassThrough) {
    PlatformManager::Instance().CopyToClipboard("12345");
    EXPECT_EQ(clipboard->text, "12345");
    PlatformManager::Instance().Show("default");
    EXPECT_EQ(desk->shown, std::vector<std::string>{"default"});
}

TEST_F(PlatformServices, AttributionStartsWithItsTokenAndKeepsOnlyARealDeepLink) {
    // The fixture's facade may have started the service already.
    attribution->starts = 0;
    Varnel::AdjustApi adjust;
    adjust.Initialize();
    ASSERT_EQ(attribution->starts, 1);
    const engine::AttributionConfig& config = attribution->config;
    EXPECT_EQ(config.appToken, "fihd3e8v9vrl");
    EXPECT_TRUE(config.production);
    EXPECT_EQ(config.logLevel, "info");
    EXPECT_TRUE(config.sendInBackground && config.eventBuffering && config.launchDeferredDeeplink);

    engine::log::Capture capture;
    // A link without content is logged, but it is neither kept nor opened. The second call carries
    // a real one, which must be both.
    config.onDeferredDeeplink("");
    EXPECT_TRUE(capture.Contains("Deeplink URL: "));
    EXPECT_EQ(adjust.GetDeeplingUrl(), "");
    EXPECT_TRUE(attribution->openedUrls.empty());
    config.onDeferredDeeplink("quvarde://shop");
    EXPECT_EQ(adjust.GetDeeplingUrl(), "quvarde://shop");
    EXPECT_EQ(attribution->openedUrls, std::vector<std::string>{"quvarde://shop"});
}

TEST_F(PlatformServices, SupportDeskStartsInEnglishWithItsKeys) {
    // The fixture may have started the desk as well, so counting begins again at zero.
    desk->starts = 0;
    Varnel::HelpApi help;
    help.Initialize();
    ASSERT_EQ(desk->starts, 1);
    EXPECT_EQ(desk->config.appKey, "quvarde_app_31bb5e23d8e2e2dedba646f774b9a68b");
    EXPECT_EQ(desk->config.domain, "quvarde.helpdesk.invalid");
    EXPECT_EQ(desk->config.appId, "quvarde_platform_a5f4c0939c0e54cf662a8ccca54ce736");
    EXPECT_EQ(desk->config.language, "en");
    engine::log::Capture capture;
    // Plays the desk's part after a form was sent. The callback's visible effect is its log line.
    desk->config.onFormSubmitted();
    EXPECT_TRUE(capture.Contains("OnSpecificFormSubmittedCallback"));
}

TEST(ServiceSetting, ShippedFileHasEveryKeyInItsForm) {
    engine::log::Capture capture;
    ASSERT_TRUE(GameDefine::ServiceSetting::Load(QUVARDE_TEST_ASSETS));
    const GameDefine::ServiceSetting& setting = GameDefine::ServiceSetting::Get();
    EXPECT_EQ(capture.Count(engine::log::Level::Error, ""), 0);
    // The form of the shipped values is checked by length and number, so keys can be exchanged for
    // others of the same form without touching the test.
    EXPECT_EQ(setting.adSdkKey.size(), 86u);
    EXPECT_EQ(setting.adUnits.size(), 2u);
    EXPECT_EQ(setting.analyticsAppId.size(), 32u);
    EXPECT_EQ(setting.attributionAppToken.size(), 12u);
    EXPECT_EQ(setting.attributionEventTokens.size(), 5u);
    EXPECT_FALSE(setting.helpAppKey.empty() || setting.helpDomain.empty() || setting.helpAppId.empty());
    EXPECT_FALSE(setting.applicationId.empty());
}

TEST(ServiceSetting, MalformedValuesAreNamedButNeverShown) {
    const TempFolder root("quvarde-service-setting");
    std::filesystem::create_directories(root / "Setting");
    // List entries are judged one by one: the first ad unit is kept, while the number and the
    // upper-case spelling are dropped. The event token has 12 characters and is refused. The
    // stream is a temporary, so the file is closed before Load opens it.
    std::ofstream(root / GameDefine::ServiceSetting::Path) << R"({
        "ApplicationId": "com.quvarde.game",
        "Ads": {"SdkKey": "secret-but-short", "AdUnits": ["a36afca74a5c609f", 7, "A3E93E7E1F1C32C6"]},
        "Analytics": {"AppId": 12},
        "Attribution": {"AppToken": "fihd3e8v9vrl", "EventTokens": {"register": "TOOLONGTOKEN"}}
    })";
    engine::log::Capture capture;
    // Load succeeds although several values are bad. Each of those is left empty, and the valid
    // ones beside them are kept.
    ASSERT_TRUE(GameDefine::ServiceSetting::Load(root));
    const GameDefine::ServiceSetting& setting = GameDefine::ServiceSetting::Get();
    EXPECT_EQ(setting.applicationId, "com.quvarde.game");
    EXPECT_EQ(setting.adSdkKey, "");
    EXPECT_EQ(setting.adUnits, std::vector<std::string>{"a36afca74a5c609f"});
    EXPECT_EQ(setting.analyticsAppId, "");
    EXPECT_EQ(setting.attributionAppToken, "fihd3e8v9vrl");
    EXPECT_TRUE(setting.attributionEventTokens.empty());
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Ads.SdkKey"), 1);
    // The file has no SupportDesk section at all, and a missing key is reported just like a
    // malformed one.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "SupportDesk.AppKey"), 1);
    // Errors name the key but must not quote the value, since a mistyped secret would otherwise
    // end up in the log.
    EXPECT_FALSE(capture.Contains("secret-but-short"));
    EXPECT_FALSE(capture.Contains("TOOLONGTOKEN"));

    std::ofstream(root / GameDefine::ServiceSetting::Path) << "{ broken";
    EXPECT_FALSE(GameDefine::ServiceSetting::Load(root));
    // A file that cannot be parsed also clears the setting, so the application id from the
    // previous load does not linger.
    EXPECT_EQ(GameDefine::ServiceSetting::Get().applicationId, "");
    EXPECT_FALSE(GameDefine::ServiceSetting::Load(root / "missing"));
}

} // namespace
