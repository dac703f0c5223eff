/*
 * Checks the text helpers of GameUITool: times, shortened numbers, colour tags and display length.
 * The tests feed fixed inputs and compare whole strings, so a change in padding, cutting or units
 * shows up as a mismatch. GetSimpleNumber is checked again under a comma-decimal locale, which is
 * process-wide state that the test has to put back.
 */
#include "ui/core/GameUITool.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using namespace GameUITool;

TEST(GameUITool, ClockAndDayTexts) {
    struct Case {
        int time;
        bool isFull;
        bool isDay;
        const char* text;
    };
    // Without isFull the hour field appears from 3600 s on, and hours do not wrap: 360000 s is
    // "100:00:00". With isDay, part days are cut: 172799 / 86400 still gives one day.
    const Case cases[] = {
        {-5, false, false, "00:00"},         {59, false, false, "00:59"},
        {59, true, false, "00:00:59"},       {3600, false, false, "01:00:00"},
        {360000, false, false, "100:00:00"}, {86399, false, true, "23:59:59"},
        {86400, false, true, "1天"},         {172799, false, true, "1天"},
        {172800, false, true, "2天"},        {86400, false, false, "24:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTime(c.time, c.isFull, c.isDay), c.text) << c.time;
    }
    EXPECT_EQ(FormatTimeSimple(125), "02:05");
    EXPECT_EQ(FormatTimeSimple(6000), "100:00");
}

TEST(GameUITool, ShortNumbersCutTheirDecimal) {
    // Tenths of a unit are cut: 1999 is 1.999 thousand and gives "1.9K".
    const std::pair<float, const char*> simple[] = {
        {0.0f, "0"},
        {0.5f, "0.5"},
        {-2.0f, "-2.0"},
        {12.0f, "12"},
        {12.34f, "12.3"},
        {1000.0f, "1K"},
        {1550.0f, "1.5K"},
        {1999.0f, "1.9K"},
        {123456.0f, "123.4K"},
        {2.5e6f, "2.5M"},
        {3e9f, "3B"},
        // Cosmetic: a value just under a thousand rounds up to "1000", not "1K".
        {999.96f, "1000"},
    };
    for (const auto& [value, text] : simple) {
        EXPECT_EQ(GetSimpleNumber(value), text) << value;
    }
    // Here 1400 gives "1K" but 1500 gives "2K".
    const std::pair<float, const char*> floor[] = {
        {0.7f, "0"},
        {-0.5f, "-1"},
        {999.0f, "999"},
        {1400.0f, "1K"},
        {1500.0f, "2K"},
        {2.5e6f, "3M"},
        // Cosmetic: halves of the tenths round away from zero after the cut.
        {999.5f, "1000"},
    };
    for (const auto& [value, text] : floor) {
        EXPECT_EQ(GetSimpleNumberFloor(value), text) << value;
    }
}

TEST(GameUITool, NumbersIgnoreTheDeviceLocale) {
    const char* before = std::setlocale(LC_ALL, nullptr);
    // A copy, because the next setlocale call may overwrite the returned string.
    const std::string saved = before == nullptr ? "C" : before;
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr &&
        std::setlocale(LC_ALL, "fr_FR.UTF-8") == nullptr) {
        GTEST_SKIP() << "no comma-decimal locale installed";
    }
    EXPECT_EQ(GetSimpleNumber(1550.0f), "1.5K");
    EXPECT_EQ(GetSimpleNumber(0.5f), "0.5");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(GameUITool, ColourTagsAndDisplayLength) {
    EXPECT_EQ(GetColorTagStr("FF0000", "abc"), "<color=#FF0000>abc</color>");
    EXPECT_EQ(GetColorStartTagStr("00FF00"), "<color=#00FF00>");
    EXPECT_EQ(GetColorEndTagStr(), "</color>");
    // A Chinese character counts 2, a letter 1: 3 + 2 * 2 = 7.
    EXPECT_EQ(StrLength("abc中文"), 7);
    EXPECT_EQ(StrLength("a?"), 3);
    EXPECT_EQ(StrLength(""), 0);
}

} // namespace
