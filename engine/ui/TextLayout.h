#pragma once

#include "engine/render/Color.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One run of a line of text in a single colour.
struct TextRun {
    std::string text;
    Color color;
};

// Splits rich text into lines of coloured runs; <color=#RRGGBB> (or #RRGGBBAA) nests until
// </color>. Unknown or broken tags stay as text.
std::vector<std::vector<TextRun>> ParseRichText(const std::string& text, const Color& base);
// The same lines without reading tags.
std::vector<std::vector<TextRun>> PlainTextLines(const std::string& text, const Color& base);

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };
// What happens to text that does not fit its box: drawn past it on one line per paragraph, wrapped
// (and drawn past the bottom), wrapped and cut with an ellipsis, or wrapped at a smaller size.
enum class TextOverflow { Overflow, Wrap, Truncate, Shrink };

struct TextLayoutSettings {
    float fontSize = 28.0f;
    float minFontSize = 10.0f;
    glm::vec2 box{0.0f}; // width, height in canvas units
    TextAlign align = TextAlign::Center;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
    TextOverflow overflow = TextOverflow::Wrap;
    float lineSpacing = 1.0f;
};

struct PlacedRun {
    std::string text;
    Color color;
    float x = 0.0f; // from the box's left edge
    float width = 0.0f;
};

struct PlacedLine {
    std::vector<PlacedRun> runs;
    float centerY = 0.0f; // from the box's top edge, downwards
    float width = 0.0f;
};

struct TextBlock {
    std::vector<PlacedLine> lines;
    float fontSize = 0.0f; // the size used, smaller than asked when shrunk
    glm::vec2 size{0.0f};  // of the lines, in canvas units
};

// Width of a text at a font size, in canvas units.
using TextMeasure = std::function<float(std::string_view text, float fontSize)>;

// Lines of text a box of `settings.box` shows. Words break at spaces; Chinese breaks between
// characters but never before closing punctuation; a word wider than the box breaks anywhere.
TextBlock LayoutText(const std::vector<std::vector<TextRun>>& paragraphs, const TextLayoutSettings& settings,
                     const TextMeasure& measure);

// The height of one line at a font size.
float LineHeight(float fontSize, float lineSpacing);

} // namespace engine
