/*
 * Turns damage values into rows of glyph sprites that float up, scale and vanish. CalAddMoveText
 * gets a cached layout from Calculate and a free place from ClearSpot, then builds one text entity
 * with a child entity for each glyph and gives the parent a move tween. TextSystem takes over from
 * there, scaling the parent by its age and deleting it together with its glyphs. The tween and the
 * text's life both run for SHOW_TIME.
 */
#include "battle/world/feedback/TextService.h"

#include "battle/world/GameMgr.h"
#include "battle/world/GameStatus.h"
#include "battle/world/anim/CurveMgr.h"
#include "battle/world/anim/FrameContent.h"
#include "engine/core/Log.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

using namespace GameComponents;

// The result points into the cache. A later call may empty the cache, so use the layout before
// asking for another.
const TextService::TextCached* TextService::Calculate(float value, int sheet) {
    // This also keeps NaN out of the cache, where a key that compares false with everything would
    // break the map's ordering.
    if (!std::isfinite(value)) {
        engine::log::Error("damage number {} has no layout", value);
        return nullptr;
    }
    const FrameContent* content = FrameContentMgr::Instance().GetFrameConent(sheet);
    if (content == nullptr || content->ClipCount() < kGlyphClips) {
        engine::log::Error("frame asset {} is no glyph sheet (needs {} clips)", sheet, kGlyphClips);
        return nullptr;
    }
    if (auto bySheet = cached.find(sheet); bySheet != cached.end()) {
        if (auto found = bySheet->second.find(value); found != bySheet->second.end()) {
            return &found->second;
        }
    }
    if (cachedCount >= kMaxCachedLayouts) {
        cached.clear();
        cachedCount = 0;
    }
    TextCached layout;
    double a = value;
    int rank = rankStartIndex;
    // Large values are shortened by thousands, and each step moves on to the next rank glyph.
    // 1234567 becomes 1234 with glyph 10; 25000000 becomes 25000, then 25 with glyph 11. 9999 is
    // still written in full. Three steps at most give glyph 12, the last of the 13 clips the sheet
    // must have.
    for (int i = 0; i < rankLen && a > rankValueMax; ++i) {
        a = std::floor(a / rankDivisor);
        ++rank;
    }
    // The row is built leftwards from 0, so the cursor ends at minus the total width.
    float cursor = 0.0f;
    const auto place = [&](int glyph) {
        const glm::vec2 size = content->GetSpriteUVInfo(glyph, 0).size;
        layout.textInfos.push_back({glyph, cursor - size.x / 2.0f});
        cursor -= size.x;
        layout.size.y = std::max(layout.size.y, size.y);
    };
    if (rank > rankStartIndex) {
        // Placed before the digits, which puts the rank glyph at the right end of the number.
        place(rank);
    }
    // Digits from the least significant, right to left; a float has at most 39 of them, and a
    // finite value past three ranks still fits the 32 glyphs.
    while (a > 0 && static_cast<int>(layout.textInfos.size()) < kMaxGlyphs) {
        // The cast and the floor drop fractions: 12.7 places 2, then 1. A value of zero or less
        // never enters the loop and gives an empty layout, not a null one.
        place(static_cast<int>(std::fmod(a, 10.0)));
        a = std::floor(a / 10.0);
    }
    for (TextInfo& info : layout.textInfos) {
        // Centres the row by moving it right by half its width. Two glyphs of width 1 are placed
        // at -0.5 and -1.5 with the cursor at -2, and end at 0.5 and -0.5.
        info.posX -= cursor / 2.0f;
    }
    layout.len = static_cast<int>(layout.textInfos.size());
    layout.size.x = -cursor;
    ++cachedCount;
    // Map nodes stay put when others are added, so the pointer holds until the cache is cleared.
    return &(cached[sheet][value] = std::move(layout));
}

glm::vec2 TextService::ClearSpot(glm::vec2 at, glm::vec2 size) {
    // Slack for rounding: rows exactly one height apart could otherwise count as overlapping.
    constexpr float kTouch = 1e-3f;
    GameMgr& mgr = GameMgr::Instance();
    auto& pools = mgr.Pool();
    engine::ecs::Filter& shown = mgr.World().GetFilter<Text::TextComponent, Common::TransformComponent>();
    // A number's size is its glyphs'.
    const auto sizeOf = [&](const Text::TextComponent& text) {
        glm::vec2 total{0.0f};
        for (int i = 0; i < text.count; ++i) {
            const auto& glyph = pools.SpriteIndexPool->Get(text.children[static_cast<std::size_t>(i)]);
            if (const FrameContent* content = FrameContentMgr::Instance().GetFrameConent(glyph.index)) {
                const glm::vec2 one = content->GetSpriteUVInfo(glyph.state, 0).size;
                total = {total.x + one.x, std::max(total.y, one.y)};
            }
        }
        return total;
    };
    const auto covered = [&](glm::vec2 spot) {
        for (int entity : shown.Entities()) {
            const glm::vec2 other = sizeOf(pools.TextPool->Get(entity));
            // Two centred boxes overlap when their centres are closer than half the summed sizes
            // on both axes.
            const glm::vec2 gap = glm::abs(pools.TransformPool->Get(entity).position - spot);
            // Numbers that only touch, a row apart, are clear of each other.
            if (gap.x + kTouch < (size.x + other.x) * 0.5f && gap.y + kTouch < (size.y + other.y) * 0.5f) {
                return true;
            }
        }
        return false;
    };
    // Each step climbs one height of the new number. At a height of 0.4 it rises 1.2 at most, and
    // that last spot is taken even if it is covered.
    for (int row = 0; row < kMaxStackRows && covered(at); ++row) {
        at.y += size.y;
    }
    return at;
}

int TextService::CalAddMoveText(float value, glm::vec2 position, int sheet) {
    const TextCached* layout = Calculate(value, sheet);
    if (layout == nullptr) {
        return -1;
    }
    // Hits in a burst would print their numbers over each other: each later one rises above.
    position = ClearSpot(position, layout->size);
    GameMgr& mgr = GameMgr::Instance();
    auto& pools = mgr.Pool();
    engine::ecs::World& world = mgr.World();
    const int text = world.NewEntity();
    auto& transform = pools.TransformPool->Add(text);
    transform.position = position;
    transform.scale = glm::vec2(1.0f);
    auto& component = pools.TextPool->Add(text);
    component.life = 0.0f;
    component.count = layout->len;
    // Room starts at 4 and doubles until the glyphs fit, so 5 glyphs get 8 slots. A list that is
    // already larger is not shrunk.
    size_t capacity = std::max<size_t>(component.children.size(), 4);
    while (capacity < static_cast<size_t>(layout->len)) {
        capacity *= 2;
    }
    // Slots may outnumber glyphs, so readers must stop at `count`.
    component.children.resize(capacity, -1);
    for (int i = 0; i < layout->len; ++i) {
        const TextInfo& info = layout->textInfos[static_cast<size_t>(i)];
        const int glyph = world.NewEntity();
        auto& glyphTransform = pools.TransformPool->Add(glyph);
        glyphTransform.position = {info.posX, 0.0f};
        auto& sprite = pools.SpriteIndexPool->Add(glyph);
        sprite.index = sheet;
        sprite.state = info.num;
        sprite.stateIndex = 0;
        pools.SpriteInstancePool->Add(glyph);
        pools.SpriteAnimPool->Add(glyph);
        auto& request = pools.SpriteNewStatePool->Add(glyph);
        request.state = info.num;
        request.force = true;
        mgr.SetParent(text, glyph, true);
        pools.TextPool->Get(text).children[static_cast<size_t>(i)] = glyph;
    }
    auto& move = pools.MoveToPool->Add(text);
    move.from = position;
    move.to = position + glm::vec2(0.0f, 0.5f);
    move.duration = GameSystems::TextSystem::SHOW_TIME;
    move.time = 0.0f;
    // The tween must not delete the entity when it ends: TextSystem does that, and removes the
    // glyph children too.
    move.autoDelete = false;
    move.onComplete = nullptr;
    return text;
}

void TextService::OnDestroy() {
    cached.clear();
    cachedCount = 0;
}

namespace GameSystems {

void TextSystem::Init(engine::ecs::Systems& systems) {
    filter = &systems.GetWorld().GetFilter<Text::TextComponent, Common::TransformComponent>();
}

void TextSystem::Run(engine::ecs::Systems&) {
    GameMgr& mgr = GameMgr::Instance();
    auto& pools = mgr.Pool();
    const float dt = GameStatus::DeltaTime();
    const CurveMgr& curves = CurveMgr::Instance();
    for (int entity : filter->Entities()) {
        Text::TextComponent& text = pools.TextPool->Get(entity);
        text.life += dt;
        if (text.life > SHOW_TIME) {
            // The ids are copied first, so the loop does not read the component while entities are
            // being deleted. Only the first `count` slots hold glyphs.
            const std::vector<int> children(text.children.begin(), text.children.begin() + text.count);
            for (int child : children) {
                mgr.Delete(child);
            }
            mgr.Delete(entity);
            continue;
        }
        // The curve is read at the share of life used: 0.4 s of 0.8 s reads it at 0.5.
        const float scale = curves.Evaluate(Curve::TEXT_SCALE, text.life / SHOW_TIME);
        pools.TransformPool->Get(entity).scale = glm::vec2(scale);
    }
}

} // namespace GameSystems
