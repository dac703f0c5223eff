/*
 * Measures text in pixels and draws it in white into an image with SDL_ttf, mixing a Latin and a
 * Chinese font within a line. Both entry points cut the text into lines and then into runs of one
 * font, so drawing follows the layout that was measured. Fonts are opened on demand per pixel size
 * and cached in one process-wide object. When no font can be opened, the size is 0 by 0 and the
 * image is empty.
 */
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/platform/SdlImage.h"
#include "engine/render/TextRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace engine {

namespace {

constexpr const char* kLatinFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
// Tried in order; the first path that exists wins.
constexpr const char* kChineseFonts[] = {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                         "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc"};

std::string FindFont(std::span<const char* const> candidates, const char* what) {
    for (const char* path : candidates) {
        std::error_code error;
        // The error_code overload makes a failed check count as absent instead of throwing.
        if (std::filesystem::exists(path, error)) {
            return path;
        }
    }
    log::Error("text: no {} font found (looked for {}); install fonts-dejavu-core and fonts-wqy-microhei",
               what, candidates.front());
    return {};
}

// Opened fonts by pixel size, closed when the process ends.
class Fonts {
public:
    static Fonts& Instance() {
        static Fonts fonts;
        return fonts;
    }

    ~Fonts() {
        // Fonts must close before TTF_Quit shuts the library down. A null entry stands for an open
        // that failed.
        for (auto* opened : {&latin_, &chinese_}) {
            for (auto& [size, font] : *opened) {
                if (font != nullptr) {
                    TTF_CloseFont(font);
                }
            }
        }
        if (TTF_WasInit() != 0) {
            TTF_Quit();
        }
    }

    TTF_Font* Latin(int size) { return Open(latinPath_, latin_, size); }
    TTF_Font* Chinese(int size) { return Open(chinesePath_, chinese_, size); }

private:
    Fonts() {
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            log::Error("text: cannot start the font library: {}", TTF_GetError());
            // Both paths stay empty, so Open returns null for every size.
            return;
        }
        latinPath_ = FindFont(kLatinFonts, "Latin");
        chinesePath_ = FindFont(kChineseFonts, "Chinese");
    }

    TTF_Font* Open(const std::string& path, std::map<int, TTF_Font*>& opened, int size) {
        if (path.empty()) {
            return nullptr;
        }
        auto it = opened.find(size);
        if (it != opened.end()) {
            return it->second;
        }
        TTF_Font* font = TTF_OpenFont(path.c_str(), size);
        if (font == nullptr) {
            log::Error("text: cannot open {}: {}", path, TTF_GetError());
        }
        // A failed open is cached as null too, so it is logged once per size and not retried at
        // each draw.
        opened[size] = font;
        return font;
    }

    std::string latinPath_;
    std::string chinesePath_;
    std::map<int, TTF_Font*> latin_;
    std::map<int, TTF_Font*> chinese_;
};

struct Run {
    TTF_Font* font;
    std::string text;
};

// Splits a line into runs of one font each: the Latin font where it has the glyph.
std::vector<Run> Runs(const std::vector<char32_t>& line, TTF_Font* latin, TTF_Font* chinese) {
    std::vector<Run> runs;
    for (char32_t code : line) {
        TTF_Font* font = latin;
        // ASCII goes to the Latin font without a glyph lookup. A character that font lacks goes to
        // the Chinese one, or stays with Latin when there is no Chinese font.
        if (latin == nullptr || (code > 0x7F && TTF_GlyphIsProvided32(latin, code) == 0)) {
            font = chinese != nullptr ? chinese : latin;
        }
        if (font == nullptr) {
            continue;
        }
        if (runs.empty() || runs.back().font != font) {
            runs.push_back({font, {}});
        }
        utf8::Append(runs.back().text, code);
    }
    return runs;
}

// Starts with one line, so empty text counts as one. "a\r\n\nb" gives three, the middle one empty,
// since '\r' is dropped.
std::vector<std::vector<char32_t>> Lines(std::string_view utf8) {
    std::vector<std::vector<char32_t>> lines(1);
    for (char32_t code : utf8::Decode(utf8)) {
        if (code == U'\n') {
            lines.emplace_back();
        } else if (code != U'\r') {
            lines.back().push_back(code);
        }
    }
    return lines;
}

} // namespace

glm::ivec2 MeasureTextPixels(std::string_view utf8, int pixelSize) {
    Fonts& fonts = Fonts::Instance();
    TTF_Font* latin = fonts.Latin(pixelSize);
    TTF_Font* chinese = fonts.Chinese(pixelSize);
    TTF_Font* lineFont = latin != nullptr ? latin : chinese;
    if (lineFont == nullptr) {
        return {0, 0};
    }
    glm::ivec2 size{0, 0};
    const auto lines = Lines(utf8);
    for (const auto& line : lines) {
        int width = 0;
        for (const Run& run : Runs(line, latin, chinese)) {
            int w = 0;
            int h = 0;
            TTF_SizeUTF8(run.font, run.text.c_str(), &w, &h);
            width += w;
        }
        size.x = std::max(size.x, width);
    }
    // Empty lines take height too: 3 lines at a line skip of 20 make 60 pixels. The Latin font,
    // when present, sets the spacing even for purely Chinese lines.
    size.y = TTF_FontLineSkip(lineFont) * static_cast<int>(lines.size());
    return size;
}

Image RasterizeText(std::string_view utf8, int pixelSize) {
    const glm::ivec2 size = MeasureTextPixels(utf8, pixelSize);
    // Also the way out when no font opened, so lineFont below is not null.
    if (size.x <= 0 || size.y <= 0) {
        return {};
    }
    Fonts& fonts = Fonts::Instance();
    TTF_Font* latin = fonts.Latin(pixelSize);
    TTF_Font* chinese = fonts.Chinese(pixelSize);
    TTF_Font* lineFont = latin != nullptr ? latin : chinese;
    const int skip = TTF_FontLineSkip(lineFont);
    // A run is lowered by the difference in ascent: with 19 for the line font and 15 for the run's
    // font, it starts 4 pixels below the line's top.
    const int ascent = TTF_FontAscent(lineFont);
    Image image(size.x, size.y);
    int top = 0;
    for (const auto& line : Lines(utf8)) {
        int x = 0;
        for (const Run& run : Runs(line, latin, chinese)) {
            SDL_Surface* surface =
                TTF_RenderUTF8_Blended(run.font, run.text.c_str(), SDL_Color{255, 255, 255, 255});
            // A run that cannot be rendered is skipped and takes no width; the rest of the line
            // still draws.
            if (surface == nullptr) {
                continue;
            }
            // Runs from two fonts share the line's baseline.
            const int y = top + ascent - TTF_FontAscent(run.font);
            image.Blit(ImageFromSurface(surface), x, y);
            x += surface->w;
            SDL_FreeSurface(surface);
        }
        top += skip;
    }
    return image;
}

} // namespace engine
