/*
 * Runs rich text through ParseRichText and LayoutText and checks where lines break, where they sit
 * in the box and which colours their runs carry. FakeWidth is the measuring callback, so the
 * expected numbers can be worked out by hand. Layout fills in the settings, and Lines flattens the
 * resulting block into plain strings to compare. At the default size of 20 a Latin letter or space
 * is 10 wide, a Chinese character 20, and a line is 24 high.
 */
#include "engine/core/Utf8.h"
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::TextAlign;
using engine::TextOverflow;
using engine::TextVerticalAlign;

// Latin characters are half the font size wide, Chinese ones the whole size: exact and font-free.
float FakeWidth(std::string_view text, float size) {
    float width = 0.0f;
    // Goes by code points, not bytes: a Chinese character takes several bytes in UTF-8 and would
    // otherwise be counted several times.
    for (char32_t c : engine::utf8::Decode(text)) {
        width += c >= 0x2E80 ? size : size * 0.5f;
    }
    return width;
}

std::vector<std::string> Lines(const engine::TextBlock& block) {
    std::vector<std::string> lines;
    for (const auto& line : block.lines) {
        std::string text;
        for (const auto& run : line.runs) {
            text += run.text;
        }
        lines.push_back(text);
    }
    return lines;
}

engine::TextBlock Layout(const std::string& text, glm::vec2 box, TextOverflow overflow = TextOverflow::Wrap,
                         float fontSize = 20.0f) {
    engine::TextLayoutSettings settings;
    settings.fontSize = fontSize;
    settings.box = box;
    settings.overflow = overflow;
    return engine::LayoutText(engine::ParseRichText(text, engine::Color::White()), settings, FakeWidth);
}

struct WrapCase {
    const char* name;
    std::string text;
    float width;
    std::vector<std::string> lines;
};

TEST(TextLayout, WrapsEnglishAtSpacesAndChineseBetweenCharacters) {
    // A width of 100 holds ten Latin letters or five Chinese characters. In the closing mark case
    // five characters fill the line exactly, so 五 moves down with its full stop. In the digits
    // case 获得 (40) and 100 (30) exceed 60, so the number moves down whole.
    const std::vector<WrapCase> cases{
        {"words", "The quick brown fox", 100, {"The quick", "brown fox"}},
        {"fits on one line", "Short", 100, {"Short"}},
        {"word wider than the box", "abcdefghijkl", 50, {"abcde", "fghij", "kl"}},
        {"paragraphs stay", "one\ntwo", 200, {"one", "two"}},
        {"chinese", "获得了一把新的武器", 100, {"获得了一把", "新的武器"}},
        {"no closing mark starts a line", "一二三四五。", 100, {"一二三四", "五。"}},
        {"no opening mark ends a line", "一二三四《五》", 100, {"一二三四", "《五》"}},
        {"digits inside chinese", "获得100金币", 60, {"获得", "100金", "币"}},
        {"colour tags are not text", "<color=#ff0000>red</color> and blue", 80, {"red and", "blue"}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::TextBlock block = Layout(c.text, {c.width, 500});
        EXPECT_EQ(Lines(block), c.lines);
        for (const auto& line : block.lines) {
            EXPECT_LE(line.width, c.width);
        }
    }
}

TEST(TextLayout, AlignsLinesInTheBox) {
    struct Case {
        TextAlign align;
        TextVerticalAlign vertical;
        float firstX;      // of a 50-wide line in a 200 x 200 box
        float firstCenter; // of two 24-high lines, from the top
    };
    // The first line is 50 wide, so it starts at (200 - 50) / 2 = 75 or 200 - 50 = 150. The two
    // lines are 48 high: centred, they begin at 76, and the first centre is 12 lower, at 88; at
    // the bottom, 152 + 12 = 164.
    const std::vector<Case> cases{
        {TextAlign::Left, TextVerticalAlign::Top, 0, 12},
        {TextAlign::Center, TextVerticalAlign::Middle, 75, 88},
        {TextAlign::Right, TextVerticalAlign::Bottom, 150, 164},
    };
    for (const Case& c : cases) {
        engine::TextLayoutSettings settings;
        settings.fontSize = 20;
        settings.box = {200, 200};
        settings.align = c.align;
        settings.verticalAlign = c.vertical;
        const auto block = engine::LayoutText(engine::ParseRichText("aaaaa\nbb", engine::Color::White()),
                                              settings, FakeWidth);
        ASSERT_EQ(block.lines.size(), 2u);
        EXPECT_FLOAT_EQ(block.lines[0].runs[0].x, c.firstX);
        EXPECT_FLOAT_EQ(block.lines[0].centerY, c.firstCenter);
        EXPECT_FLOAT_EQ(block.lines[1].centerY, c.firstCenter + 24);
    }
}

TEST(TextLayout, OverflowTruncatesWithAnEllipsisOrShrinksToFit) {
    // Two lines of 24 fit a height of 50.
    const auto cut = Layout("aaa bbb ccc ddd eee", {75, 50}, TextOverflow::Truncate);
    EXPECT_EQ(Lines(cut), (std::vector<std::string>{"aaa bbb", "ccc…"}));
    const auto cutChinese = Layout("一二三四五六七八九十", {60, 24}, TextOverflow::Truncate);
    EXPECT_EQ(Lines(cutChinese), (std::vector<std::string>{"一二…"}));

    // At size 20 this text needs three lines, 72 high, so the font has to get smaller; the height
    // check leaves half a unit of tolerance. Text that already fits keeps its size exactly.
    const auto shrunk = Layout("aaa bbb ccc ddd eee", {75, 50}, TextOverflow::Shrink);
    EXPECT_LT(shrunk.fontSize, 20.0f);
    EXPECT_LE(shrunk.size.y, 50.5f);
    EXPECT_LE(shrunk.size.x, 75.0f);
    EXPECT_EQ(Layout("fits", {75, 50}, TextOverflow::Shrink).fontSize, 20.0f);

    const auto unwrapped = Layout("aaa bbb ccc", {20, 10}, TextOverflow::Overflow);
    EXPECT_EQ(Lines(unwrapped), std::vector<std::string>{"aaa bbb ccc"});
    EXPECT_FLOAT_EQ(unwrapped.size.x, 110);
}

TEST(TextLayout, ColourRunsKeepTheirColoursAcrossABreak) {
    // "one two" is exactly 70 wide, so a line may fill the box to its edge. Its two words share a
    // colour and come back as one run, space included.
    const auto block = Layout("<color=#ff0000>one two</color> three", {70, 500});
    ASSERT_EQ(Lines(block), (std::vector<std::string>{"one two", "three"}));
    EXPECT_EQ(block.lines[0].runs.size(), 1u);
    EXPECT_EQ(block.lines[0].runs[0].color, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(block.lines[1].runs[0].color, engine::Color::White());
}

} // namespace
