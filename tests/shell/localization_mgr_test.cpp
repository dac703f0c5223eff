/*
 * Looks up translated texts through the shared localisation manager under different device
 * languages, and checks how locale names map to those languages. The Simplified Chinese source
 * text is the key, a sheet narrows the search, and the language picks the column. The device
 * language is set before Active, and Release comes before the next start.
 */
#include "engine/assets/Assets.h"
#include "shell/ConfigMgr.h"
#include "shell/LocalizationMgr.h"

#include <gtest/gtest.h>

namespace {

using GameConfig::Enum::TextSheet;

// The configuration is loaded once for all tests of the fixture, while the manager is released
// after each one, so no language carries over.
class Localization : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
        ConfigMgr::Instance().Active();
    }
    static void TearDownTestSuite() { ConfigMgr::Instance().Release(); }
    void TearDown() override { LocalizationMgr::Instance().Release(); }

    // Returns the shared manager, so references from two calls name the same object.
    LocalizationMgr& Started(DeviceLanguage device) {
        LocalizationMgr& manager = LocalizationMgr::Instance();
        manager.SetDeviceLanguage(device);
        manager.Active();
        return manager;
    }
};

TEST_F(Localization, DeviceLanguageChoosesTheColumn) {
    struct Case {
        DeviceLanguage device;
        const char* common;
        const char* ui;
        const char* tip;
    };
    // Plain Chinese uses the simplified column, whose texts equal the keys. Japanese and Unknown
    // fall back to English.
    const std::vector<Case> cases = {
        {DeviceLanguage::English, "Pistol", "OK", "Not enough gold"},
        {DeviceLanguage::ChineseTraditional, "手槍", "確定", "金幣不足"},
        {DeviceLanguage::ChineseSimplified, "手枪", "确定", "金币不足"},
        {DeviceLanguage::Chinese, "手枪", "确定", "金币不足"},
        {DeviceLanguage::Japanese, "Pistol", "OK", "Not enough gold"},
        {DeviceLanguage::Unknown, "Pistol", "OK", "Not enough gold"},
    };
    for (const auto& c : cases) {
        LocalizationMgr& manager = Started(c.device);
        EXPECT_EQ(manager.GetText("手枪", TextSheet::Common), c.common) << static_cast<int>(c.device);
        EXPECT_EQ(manager.GetText("确定", TextSheet::UI), c.ui);
        EXPECT_EQ(manager.GetText("金币不足", TextSheet::MessageTip), c.tip);
        // TearDown releases the manager again after the last case, so a second Release in a row
        // has to be harmless.
        manager.Release();
    }
}

TEST_F(Localization, TextsWithoutARowAndOtherSheetsFallBack) {
    LocalizationMgr& manager = Started(DeviceLanguage::English);
    // A missing row gives back the text that was asked for, so a label is never left blank.
    EXPECT_EQ(manager.GetText("没有这一行", TextSheet::Common), "没有这一行");
    // A text of another sheet is not found in this one.
    EXPECT_EQ(manager.GetText("确定", TextSheet::Common), "确定");
    // A sheet value with no sheet of its own still finds this text, the same result as Common.
    EXPECT_EQ(manager.GetText("手枪", static_cast<TextSheet>(7)), "Pistol");
}

TEST_F(Localization, BeforeActiveTextsStayAsWritten) {
    // Started is not used here, because the state before Active is what counts.
    LocalizationMgr& manager = LocalizationMgr::Instance();
    EXPECT_EQ(manager.Language(), DeviceLanguage::Unknown);
    EXPECT_EQ(manager.GetText("手枪", TextSheet::Common), "手枪");
    manager.Active();
    manager.SetLanguage(DeviceLanguage::Other);
    // Other is not kept as it is: the manager settles on English.
    EXPECT_EQ(manager.Language(), LocalizationMgr::en);
    EXPECT_EQ(manager.GetText("手枪", TextSheet::Common), "Pistol");
}

TEST_F(Localization, FormatTranslatesThenReplacesPlaceholdersLiterally) {
    LocalizationMgr& english = Started(DeviceLanguage::English);
    // The lookup uses the text with its placeholder still in it. Filling in 50 first would give a
    // text that has no row.
    EXPECT_EQ(english.GetTextFormat("获得{0}金币。", TextSheet::Common, 50), "Gain 50 coins.");
    // The arguments are only the two tags. The plus sign comes from the English row, which shows
    // that translation happens before filling in.
    EXPECT_EQ(english.GetTextFormat("怪物生命提高{0}50%{1}", TextSheet::Common, "<b>", "</b>"),
              "Monster HP <b>+50%</b>");
    // Arguments are not read again, unknown or formatted placeholders stay, printf marks mean nothing.
    EXPECT_EQ(english.GetTextFormat("{0}{1}{2}{0:N2}%s{x}{", TextSheet::Common, "{1}", 2.5),
              "{1}2.5{2}{0:N2}%s{x}{");
    // The same manager has to be released before it can start in another language.
    english.Release();
    LocalizationMgr& chinese = Started(DeviceLanguage::ChineseSimplified);
    EXPECT_EQ(chinese.GetTextFormat("获得{0}金币。", TextSheet::Common, std::string("7")), "获得7金币。");
}

// Needs neither the configuration nor the manager, so it runs without the fixture.
TEST(LocaleName, MapsToDeviceLanguage) {
    struct Case {
        const char* locale;
        DeviceLanguage language;
    };
    // Underscore and hyphen both separate the parts, case doesn't matter ("zh-hk"), and an
    // encoding suffix is ignored. A script or region decides between the Chinese variants, and
    // "zh" alone stays plain Chinese. A real language without a value of its own gives Other,
    // while "C" and "POSIX" name none.
    const std::vector<Case> cases = {
        {"zh_CN.UTF-8", DeviceLanguage::ChineseSimplified},
        {"zh-Hans", DeviceLanguage::ChineseSimplified},
        {"zh_TW", DeviceLanguage::ChineseTraditional},
        {"zh_Hant_HK", DeviceLanguage::ChineseTraditional},
        {"zh-hk", DeviceLanguage::ChineseTraditional},
        {"zh", DeviceLanguage::Chinese},
        {"en_US.UTF-8", DeviceLanguage::English},
        {"ja_JP", DeviceLanguage::Japanese},
        {"de_DE@euro", DeviceLanguage::Other},
        {"C", DeviceLanguage::Unknown},
        {"POSIX", DeviceLanguage::Unknown},
        {"", DeviceLanguage::Unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LanguageFromLocale(c.locale), c.language) << c.locale;
    }
}

} // namespace
