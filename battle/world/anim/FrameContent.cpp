/*
 * Keeps the battle's sprite animations ready for drawing, with a precomputed record for each frame
 * and one shared material entry per texture. The registry maps a name to an index, loads the sheet
 * on first use and has the new content build its caches, which may append to the shared material
 * list. Those caches hold indices into that list, so contents and materials are emptied together.
 * Names that cannot be loaded point to index 0, which is why the default is loaded before anything
 * else.
 */
#include "battle/world/anim/FrameContent.h"

#include "battle/bridge/SavedFields.h"
#include "battle/world/render/RenderLayer.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

// With during = 1 and length = 8, t = 0.5 gives frame 4, and t = 1 gives 8, which is cut to 7. A
// zero duration gives infinity for a positive t and NaN for t = 0; both end on the last frame. NaN
// is replaced first because clamp would let it through to the integer cast. A length of 0 gives
// index 0.
int FrameIndexAt(float t, float during, int length) {
    float r = t / during;
    r = std::isnan(r) ? 1.0f : std::clamp(r, 0.0f, 1.0f);
    const int index = static_cast<int>(std::floor(r * static_cast<float>(length)));
    return std::max(std::min(index, length - 1), 0);
}

FrameContent::FrameContent(std::shared_ptr<const engine::FrameSheet> sheet) : sheet_(std::move(sheet)) {}

void FrameContent::Init(std::vector<MaterialInstance>& materials, const FrameSetting&) {
    spriteCountHead.assign(sheet_->clips.size(), 0);
    nameStateDic.clear();
    uvCached.clear();
    const int layer = RenderLayer::GetLayerValue(static_cast<RendererLayer>(sheet_->rendererLayer));
    for (size_t i = 0; i < sheet_->clips.size(); ++i) {
        const FrameClipInfo& clip = sheet_->clips[i];
        // Frames of all clips lie in one flat list, and this is where the clip's run starts. With
        // clips of 4 and 6 frames the starts are 0 and 4, so frame 2 of clip 1 is entry 6.
        spriteCountHead[i] = static_cast<int>(uvCached.size());
        // When two clips share a name, emplace keeps the first.
        nameStateDic.emplace(clip.name, static_cast<int>(i));
        for (const engine::Sprite& sprite : clip.frames) {
            FrameUVInfo info;
            // Points into the sheet, which this content keeps alive through its shared pointer.
            info.sprite = &sprite;
            info.uv = sprite.UV();
            info.size =
                glm::vec2(static_cast<float>(sprite.width), static_cast<float>(sprite.height)) / 100.0f;
            const glm::vec4 b = sprite.border; // left, bottom, right, top in pixels
            // A world unit is 100 pixels, so half a pixel margin is divided by 200. A sprite 200
            // pixels wide with margins of 20 left and 40 right has half width 1.0 - 0.3 = 0.7 and
            // its centre at (20 - 40) / 200 = -0.1.
            info.border[0] = {info.size.x * 0.5f - (b.x + b.z) / 200.0f,
                              info.size.y * 0.5f - (b.y + b.w) / 200.0f};
            info.border[1] = {(b.x - b.z) / 200.0f, (b.y - b.w) / 200.0f};
            auto found = std::find_if(materials.begin(), materials.end(),
                                      [&](const MaterialInstance& m) { return m.texture == sprite.texture; });
            if (found == materials.end()) {
                materials.push_back({sprite.texture, layer});
                // Looked up again because push_back may move the vector and invalidate the old
                // iterator.
                found = materials.end() - 1;
            }
            info.matIndex = static_cast<int>(found - materials.begin());
            uvCached.push_back(info);
        }
    }
}

void FrameContent::Reject(int state, int stateIndex) const {
    // The exchange returns the old value, so just one thread gets to log even when several fail at
    // once.
    if (!rejected_.exchange(true)) {
        engine::log::Error("frames {}: no frame {} of clip {}; frame 0 of clip 0 is shown instead",
                           sheet_->name, stateIndex, state);
    }
}

int FrameContent::GetStateIndex(int state, float time) const {
    const FrameClipInfo& clip = GetClipsByState(state);
    return FrameIndexAt(time, clip.during, static_cast<int>(clip.frames.size()));
}

int FrameContent::GetAnimStateByName(std::string_view name) const {
    auto found = nameStateDic.find(name);
    return found == nameStateDic.end() ? 0 : found->second;
}

glm::mat2 FrameContent::GetBorder() const {
    return uvCached.empty() ? glm::mat2(0.0f) : GetSpriteUVInfo(0, 0).border;
}

float FrameContent::GetDuration() const {
    return sheet_->clips.empty() ? 0.0f : sheet_->clips.front().during;
}

void FrameContentMgr::Active() {
    _spriteContentKeyIndex.clear();
    _collections.clear();
    _collections.reserve(32);
    _materialCollection.clear();
    _materialCollection.reserve(8);
    _setting = FrameSetting{};
    if (auto json = engine::Assets::Instance().LoadJson("Setting/FrameSetting.json");
        json && json->is_object()) {
        // A member of the wrong kind keeps its default.
        for (const auto& [name, field] :
             {std::pair{"quadMesh", &_setting.quadMesh}, std::pair{"unitMateral", &_setting.unitMateral},
              std::pair{"instanceMateral", &_setting.instanceMateral}}) {
            if (!SavedFields::ReadString(*json, name, *field)) {
                engine::log::Error("Setting/FrameSetting: \"{}\" is not text; skipped", name);
            }
        }
        if (!SavedFields::ReadBool(*json, "isCombineTexture", _setting.isCombineTexture)) {
            engine::log::Error("Setting/FrameSetting: \"isCombineTexture\" is not true or false; skipped");
        }
    }
    LoadSpriteContent("Default");
}

void FrameContentMgr::Release() {
    _spriteContentKeyIndex.clear();
    _collections.clear();
    _materialCollection.clear();
}

void FrameContentMgr::LoadSpriteContent(const std::string& name) {
    // A registered name keeps its index for the rest of the battle.
    if (_spriteContentKeyIndex.contains(name)) {
        return;
    }
    // A missing visual is no error: it shows as the asset at index 0.
    engine::Assets& assets = engine::Assets::Instance();
    const std::string path = "Frame/" + name;
    auto sheet = assets.Exists("Art/" + path + ".json") ? assets.LoadFrames(path) : nullptr;
    // Frames are read by clip and index without checks, so every clip needs one.
    const bool framed = sheet && !sheet->clips.empty() &&
                        std::none_of(sheet->clips.begin(), sheet->clips.end(),
                                     [](const FrameClipInfo& clip) { return clip.frames.empty(); });
    if (sheet && !framed) {
        engine::log::Error("frames {}: every clip needs a frame; shown as the default", path);
    }
    if (!framed) {
        // The name is registered even on failure, so later requests do not try to load it again.
        _spriteContentKeyIndex.emplace(name, 0);
        return;
    }
    // The count before the push is the index the new content will take, so this must stay ahead of
    // push_back.
    _spriteContentKeyIndex.emplace(name, ContentCount());
    auto content = std::make_unique<FrameContent>(std::move(sheet));
    content->Init(_materialCollection, _setting);
    _collections.push_back(std::move(content));
}

void FrameContentMgr::LoadSpriteContent(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        LoadSpriteContent(name);
    }
}

const FrameContent* FrameContentMgr::GetFrameConent(const std::string& name, int& index) {
    if (!_spriteContentKeyIndex.contains(name)) {
        engine::log::Warning("{}需要加载!", name);
        LoadSpriteContent(name);
    }
    // The lookup cannot miss here: loading registers the name whether or not it succeeds.
    index = _spriteContentKeyIndex.find(name)->second;
    return GetFrameConent(index);
}
