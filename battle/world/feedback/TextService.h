#pragma once

#include "battle/world/ServiceBase.h"
#include "engine/ecs/Systems.h"

#include <glm/vec2.hpp>

#include <map>
#include <vector>

// Lays damage numbers out as rows of glyph sprites and makes the floating text entities.
class TextService : public ServiceBase {
public:
    static constexpr int rankStartIndex = 9;
    static constexpr int rankLen = 3;
    static constexpr int rankDivisor = 1000;
    static constexpr int rankValueMax = 9999;
    static constexpr int kMaxGlyphs = 32;
    static constexpr int kGlyphClips = 13;
    // Distinct values are unbounded over a long battle; past this many layouts the cache starts again.
    static constexpr int kMaxCachedLayouts = 4096;

    struct TextInfo {
        int num;    // glyph: the clip index in the sheet
        float posX; // centre relative to the number's centre
    };
    struct TextCached {
        std::vector<TextInfo> textInfos; // in placing order
        int len = 0;
        glm::vec2 size{0.0f}; // the whole row of glyphs
    };
    // Rows a number climbs at most to clear the numbers still showing where it lands.
    static constexpr int kMaxStackRows = 3;

    // The text entity, or -1 when the value is not finite or the sheet has no glyphs.
    int CalAddMoveText(float value, glm::vec2 position, int sheet);
    // The layout of a value; null when it has none.
    const TextCached* Calculate(float value, int sheet);
    int CachedCount() const { return cachedCount; }

    void OnDestroy() override;
    std::string_view ClassName() const override { return "TextService"; }

private:
    // `at`, or the first row above it where a number of `size` covers none still showing.
    static glm::vec2 ClearSpot(glm::vec2 at, glm::vec2 size);

    std::map<int, std::map<float, TextCached>> cached;
    int cachedCount = 0;
};

namespace GameSystems {

// Ages floating numbers: scales them by the text curve over their life, then deletes them.
class TextSystem : public engine::ecs::System {
public:
    static constexpr float SHOW_TIME = 0.8f;

    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;

private:
    engine::ecs::Filter* filter = nullptr;
};

} // namespace GameSystems
