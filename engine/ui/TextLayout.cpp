/*
 * Turns text into positioned, coloured runs for a box. ParseRichText or PlainTextLines first
 * splits the text into paragraphs of runs. LayoutText then cuts these into units, gathers the
 * units into lines, shrinks or truncates if asked, and has Place align the result. Widths come
 * from the caller's measure function and depend on the font size, so a change of size means
 * breaking the lines again.
 */
#include "engine/ui/TextLayout.h"

#include "engine/core/Utf8.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace engine {

// Newlines split paragraphs, and "a\n\nb" gives three, the middle one without runs. Colours form a
// stack with `base` at the bottom, which is never popped; a colour left open carries on into later
// lines. Any other tag, such as <b>, stays in the text as typed.
std::vector<std::vector<TextRun>> ParseRichText(const std::string& text, const Color& base) {
    std::vector<std::vector<TextRun>> lines(1);
    std::vector<Color> colors{base};
    std::string current;
    auto flush = [&] {
        if (!current.empty()) {
            lines.back().push_back({current, colors.back()});
            current.clear();
        }
    };
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            flush();
            lines.emplace_back();
            ++i;
            continue;
        }
        if (c == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string::npos) {
                const std::string tag = text.substr(i + 1, close - i - 1);
                if (tag.rfind("color=", 0) == 0) {
                    if (auto color = ParseColor(std::string_view(tag).substr(6))) {
                        // The text gathered so far belongs to the old colour, so it must be
                        // flushed before the stack changes.
                        flush();
                        colors.push_back(*color);
                        i = close + 1;
                        continue;
                    }
                } else if (tag == "/color" && colors.size() > 1) {
                    flush();
                    colors.pop_back();
                    i = close + 1;
                    continue;
                }
            }
        }
        current.push_back(c);
        ++i;
    }
    flush();
    return lines;
}

// Gives the same shape as ParseRichText but leaves tags as text. A trailing newline yields one
// more, empty line.
std::vector<std::vector<TextRun>> PlainTextLines(const std::string& text, const Color& base) {
    std::vector<std::vector<TextRun>> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        lines.push_back(line.empty() ? std::vector<TextRun>{} : std::vector<TextRun>{{line, base}});
        if (end == std::string::npos) {
            return lines;
        }
        start = end + 1;
    }
}

float LineHeight(float fontSize, float lineSpacing) {
    // The floor on the spacing keeps the height above zero for a positive font size; LayoutText
    // divides by it. Size 20 with spacing 1 gives 24.
    return fontSize * 1.2f * std::max(0.1f, lineSpacing);
}

namespace {

// Pieces a line may break between: a word, one Chinese character, or a stretch of spaces.
struct Unit {
    std::string text;
    Color color;
    bool space = false;
    // Whether a line may start at this unit. Tokenise leaves it false for spaces, so they stay
    // with the word before them.
    bool breakBefore = false;
    float width = 0.0f;
};
using UnitLine = std::vector<Unit>;

// Room for measuring noise, so text sized to its preferred width never wraps.
constexpr float kFitSlack = 0.5f;

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Covers East Asian script and full-width ranges. The ideographic space 0x3000 falls inside them
// too, so Tokenise has to test IsSpace first.
bool IsWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000;
}

// Marks that may not start a line, and ones that may not end it.
bool IsClosing(char32_t c) {
    static constexpr std::u32string_view kClosing = U",.;:!?)]}%，。、；：！？）》」』】〉…’”";
    return kClosing.find(c) != std::u32string_view::npos;
}

bool IsOpening(char32_t c) {
    static constexpr std::u32string_view kOpening = U"([{（《「『【〈‘“";
    return kOpening.find(c) != std::u32string_view::npos;
}

// Splits a paragraph into units of one colour each. `previous` and `last` carry over from run to
// run, so a word whose colour changes halfway becomes two units with no break between them.
std::vector<Unit> Tokenise(const std::vector<TextRun>& paragraph) {
    std::vector<Unit> units;
    enum class Kind { None, Word, Wide, Space } previous = Kind::None;
    char32_t last = 0;
    for (const TextRun& run : paragraph) {
        bool runStart = true;
        for (char32_t c : utf8::Decode(run.text)) {
            const Kind kind = IsSpace(c) ? Kind::Space : IsWide(c) ? Kind::Wide : Kind::Word;
            // No break at the very start, before a closing mark or after an opening one. In "你好，"
            // the comma therefore stays on the line of 好.
            const bool mayBreak = previous != Kind::None && !IsClosing(c) && !IsOpening(last);
            const bool extend = !units.empty() && !runStart && kind == previous && kind != Kind::Wide;
            if (!extend) {
                Unit unit{{}, run.color, kind == Kind::Space, false, 0.0f};
                // A word may start a line only when it follows something other than a word; a wide
                // character may start one after any kind.
                if (kind == Kind::Wide || (kind == Kind::Word && previous != Kind::Word)) {
                    unit.breakBefore = mayBreak;
                }
                units.push_back(std::move(unit));
            }
            utf8::Append(units.back().text, c);
            previous = kind;
            last = c;
            runStart = false;
        }
    }
    return units;
}

// Spaces count only once something follows them: a word of 30 and a trailing space of 5 measure
// 30, while a leading space is included.
float InkWidth(const UnitLine& line) {
    float width = 0.0f;
    float pendingSpace = 0.0f;
    for (const Unit& unit : line) {
        if (unit.space) {
            pendingSpace += unit.width;
        } else {
            width += pendingSpace + unit.width;
            pendingSpace = 0.0f;
        }
    }
    return width;
}

float FullWidth(const UnitLine& line) {
    float width = 0.0f;
    for (const Unit& unit : line) {
        width += unit.width;
    }
    return width;
}

// One character per unit, for a word too wide for any line.
std::vector<Unit> Characters(const std::vector<Unit>& group, float size, const TextMeasure& measure) {
    std::vector<Unit> out;
    for (const Unit& unit : group) {
        for (char32_t c : utf8::Decode(unit.text)) {
            Unit piece{{}, unit.color, unit.space, !out.empty(), 0.0f};
            utf8::Append(piece.text, c);
            piece.width = measure(piece.text, size);
            out.push_back(std::move(piece));
        }
    }
    return out;
}

void BreakParagraph(std::vector<Unit> units, float width, float size, const TextMeasure& measure,
                    std::vector<UnitLine>& lines) {
    // Added before any unit is looked at, so an empty paragraph still takes up one line.
    lines.emplace_back();
    size_t i = 0;
    while (i < units.size()) {
        size_t end = i + 1;
        // The group runs up to the next allowed break and is kept whole if it fits a line,
        // trailing spaces included.
        while (end < units.size() && !units[end].breakBefore) {
            ++end;
        }
        std::vector<Unit> group(std::make_move_iterator(units.begin() + static_cast<std::ptrdiff_t>(i)),
                                std::make_move_iterator(units.begin() + static_cast<std::ptrdiff_t>(end)));
        i = end;
        const float ink = InkWidth(group);
        UnitLine& line = lines.back();
        // The line's own trailing spaces count here because the group would follow them, but the
        // group's do not. At width 100, a line of 60 and a group of 50 exceed 100.5, so a new line
        // starts.
        if (!line.empty() && FullWidth(line) + ink > width + kFitSlack) {
            lines.emplace_back();
        }
        if (ink <= width + kFitSlack) {
            // The last line is fetched again because adding a line may have moved the storage that
            // `line` refers to.
            lines.back().insert(lines.back().end(), group.begin(), group.end());
            continue;
        }
        for (Unit& piece : Characters(group, size, measure)) {
            UnitLine& at = lines.back();
            // A line takes at least one character, even when the width is zero, so each character
            // finds a place. A space never starts a new line here.
            if (!at.empty() && !piece.space && FullWidth(at) + piece.width > width + kFitSlack) {
                lines.emplace_back();
            }
            lines.back().push_back(std::move(piece));
        }
    }
}

std::vector<UnitLine> BreakLines(const std::vector<std::vector<TextRun>>& paragraphs, bool wrap, float width,
                                 float size, const TextMeasure& measure) {
    std::vector<UnitLine> lines;
    for (const auto& paragraph : paragraphs) {
        std::vector<Unit> units = Tokenise(paragraph);
        for (Unit& unit : units) {
            // Breaking relies on these widths, so they must be measured at the same size before
            // BreakParagraph runs.
            unit.width = measure(unit.text, size);
        }
        if (wrap) {
            BreakParagraph(std::move(units), width, size, measure, lines);
        } else {
            lines.push_back(std::move(units));
        }
    }
    return lines;
}

void TrimTrailingSpaces(UnitLine& line) {
    while (!line.empty() && line.back().space) {
        line.pop_back();
    }
}

// Keeps the lines that fit and ends the last one with an ellipsis.
void Truncate(std::vector<UnitLine>& lines, size_t keep, float width, float size,
              const TextMeasure& measure) {
    if (lines.size() <= keep) {
        return;
    }
    lines.resize(keep);
    // `keep` must be at least 1 for a last line to exist; LayoutText sees to that.
    UnitLine& last = lines.back();
    const std::string ellipsis = "…";
    const float ellipsisWidth = measure(ellipsis, size);
    TrimTrailingSpaces(last);
    // Whole units are dropped from the end, so a word disappears as one piece. Spaces are trimmed
    // again each time so that the ellipsis sits right against the text.
    while (!last.empty() && InkWidth(last) + ellipsisWidth > width + kFitSlack) {
        last.pop_back();
        TrimTrailingSpaces(last);
    }
    // The ellipsis takes the colour of the text it follows, or white when nothing is left on the
    // line.
    const Color color = last.empty() ? Color::White() : last.back().color;
    last.push_back({ellipsis, color, false, false, ellipsisWidth});
}

float Widest(const std::vector<UnitLine>& lines) {
    float widest = 0.0f;
    for (const UnitLine& line : lines) {
        widest = std::max(widest, InkWidth(line));
    }
    return widest;
}

// Positions count downwards from the top of the box. The units' text is moved out, so `lines` is
// used up afterwards.
TextBlock Place(std::vector<UnitLine>& lines, const TextLayoutSettings& settings, float size,
                const TextMeasure& measure) {
    TextBlock block;
    block.fontSize = size;
    const float lineHeight = LineHeight(size, settings.lineSpacing);
    const float height = lineHeight * static_cast<float>(lines.size());
    float top = 0.0f;
    if (settings.verticalAlign == TextVerticalAlign::Middle) {
        // In a box 100 high, two lines of 24 start at 26 and have their centres at 38 and 62. Text
        // taller than the box gives a negative top and sticks out equally on both sides.
        top = (settings.box.y - height) * 0.5f;
    } else if (settings.verticalAlign == TextVerticalAlign::Bottom) {
        top = settings.box.y - height;
    }
    for (size_t l = 0; l < lines.size(); ++l) {
        UnitLine& units = lines[l];
        TrimTrailingSpaces(units);
        PlacedLine line;
        line.centerY = top + lineHeight * (static_cast<float>(l) + 0.5f);
        for (Unit& unit : units) {
            // Neighbouring units of one colour join into one run, which leaves fewer pieces to
            // draw.
            if (!line.runs.empty() && line.runs.back().color == unit.color) {
                line.runs.back().text += unit.text;
            } else {
                line.runs.push_back({std::move(unit.text), unit.color, 0.0f, 0.0f});
            }
        }
        for (PlacedRun& run : line.runs) {
            run.x = line.width;
            // The joined text is measured again, since it may differ from the sum of its units,
            // and alignment uses this width.
            run.width = measure(run.text, size);
            line.width += run.width;
        }
        float shift = 0.0f;
        if (settings.align == TextAlign::Center) {
            shift = (settings.box.x - line.width) * 0.5f;
        } else if (settings.align == TextAlign::Right) {
            shift = settings.box.x - line.width;
        }
        for (PlacedRun& run : line.runs) {
            run.x += shift;
        }
        // The block reports the widest line, not the width of the box.
        block.size.x = std::max(block.size.x, line.width);
        block.lines.push_back(std::move(line));
    }
    block.size.y = height;
    return block;
}

} // namespace

TextBlock LayoutText(const std::vector<std::vector<TextRun>>& paragraphs, const TextLayoutSettings& settings,
                     const TextMeasure& measure) {
    const bool wrap = settings.overflow != TextOverflow::Overflow;
    const float width = std::max(0.0f, settings.box.x);
    // At least 1, which also keeps the lower bound of the clamp for `smallest` from exceeding its
    // upper bound.
    float size = std::max(1.0f, settings.fontSize);
    std::vector<UnitLine> lines = BreakLines(paragraphs, wrap, width, size, measure);
    if (settings.overflow == TextOverflow::Shrink) {
        const float smallest = std::clamp(settings.minFontSize, 1.0f, size);
        // Captures by reference, so each call judges the current size and lines.
        auto fits = [&] {
            const float height = LineHeight(size, settings.lineSpacing) * static_cast<float>(lines.size());
            return height <= settings.box.y + kFitSlack && Widest(lines) <= width + kFitSlack;
        };
        while (!fits() && size > smallest) {
            // Rounding down makes each step smaller than the last: 20, 18, 16, 14. The loop ends
            // at `smallest` even if the text still does not fit.
            size = std::max(smallest, std::floor(size * 0.92f));
            lines = BreakLines(paragraphs, wrap, width, size, measure);
        }
    }
    if (settings.overflow == TextOverflow::Truncate) {
        const float lineHeight = LineHeight(size, settings.lineSpacing);
        // A box 60 high with lines of 24 keeps floor(60.5 / 24) = 2 lines. One line is kept even
        // when the box is lower than that.
        const auto keep =
            static_cast<size_t>(std::max(1.0f, std::floor((settings.box.y + kFitSlack) / lineHeight)));
        Truncate(lines, keep, width, size, measure);
    }
    return Place(lines, settings, size, measure);
}

} // namespace engine
