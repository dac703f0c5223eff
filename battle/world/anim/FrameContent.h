#pragma once

#include "engine/assets/Atlas.h"
#include "engine/core/Singleton.h"

#include <glm/mat2x2.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What every battle visual answers: half size (first column) and centre offset (second column)
// in world units, and how long one showing lasts.
class IResourceContent {
public:
    virtual ~IResourceContent() = default;
    virtual glm::mat2 GetBorder() const = 0;
    virtual float GetDuration() const = 0;
};

// The "Setting/FrameSetting" asset: names of the quad and the two sprite materials.
struct FrameSetting {
    std::string quadMesh;
    std::string unitMateral;
    std::string instanceMateral;
    bool isCombineTexture = false;
};

// One texture's share of the batch: every frame on that texture draws with it.
struct MaterialInstance {
    std::shared_ptr<const engine::Texture> texture;
    int layer = 0; // draw order of the asset that brought the texture first
};

using FrameClipInfo = engine::FrameClip;

// The frame index of a clip at time t: floor(t / during * length), kept inside the clip.
int FrameIndexAt(float t, float during, int length);

// One frame-animation asset with its per-frame caches.
class FrameContent final : public IResourceContent {
public:
    struct FrameUVInfo {
        glm::vec2 size{0.0f}; // world units
        glm::vec4 uv{0.0f};   // (width, height, x, y) in texture units
        glm::mat2 border{0.0f};
        int matIndex = 0;
        const engine::Sprite* sprite = nullptr;
    };

    explicit FrameContent(std::shared_ptr<const engine::FrameSheet> sheet);

    // Builds the caches, sharing or appending material instances.
    void Init(std::vector<MaterialInstance>& materials, const FrameSetting& setting);

    int rendererLayer() const { return sheet_->rendererLayer; }
    // A clip or frame the asset lacks shows frame 0 of clip 0.
    const FrameUVInfo& GetSpriteUVInfo(int state, int stateIndex) const {
        if (!HasClip(state) || stateIndex < 0 ||
            stateIndex >= static_cast<int>(sheet_->clips[static_cast<size_t>(state)].frames.size())) {
            Reject(state, stateIndex);
            return uvCached.front();
        }
        return uvCached[static_cast<size_t>(spriteCountHead[static_cast<size_t>(state)] + stateIndex)];
    }
    const FrameUVInfo& GetSpriteUVInfo(int state, float time) const {
        return GetSpriteUVInfo(state, GetStateIndex(state, time));
    }
    int GetStateIndex(int state, float time) const;
    // Clip 0 for a clip the asset lacks.
    const FrameClipInfo& GetClipsByState(int state) const {
        if (!HasClip(state)) {
            Reject(state, 0);
            return sheet_->clips.front();
        }
        return sheet_->clips[static_cast<size_t>(state)];
    }
    bool HasClip(int state) const { return state >= 0 && state < ClipCount(); }
    int ClipCount() const { return static_cast<int>(sheet_->clips.size()); }
    // 0 when the name is not found.
    int GetAnimStateByName(std::string_view name) const;

    glm::mat2 GetBorder() const override;
    float GetDuration() const override;

private:
    // Logs the first bad lookup of this asset; frames may be looked up on worker threads.
    void Reject(int state, int stateIndex) const;

    std::shared_ptr<const engine::FrameSheet> sheet_;
    mutable std::atomic<bool> rejected_{false};
    std::vector<FrameUVInfo> uvCached;
    std::vector<int> spriteCountHead;
    std::map<std::string, int, std::less<>> nameStateDic;
};

// The battle's registry of frame assets by name and of the material instances they share.
// Lives for the process; each battle starts it with Active and empties it with Release.
class FrameContentMgr : public engine::Singleton<FrameContentMgr> {
public:
    // Starts afresh: loads the setting and the "Default" visual, which takes index 0.
    void Active() override;
    // Empties the tables and drops the textures; the registry itself stays.
    void Release() override;

    void LoadSpriteContent(const std::string& name);
    void LoadSpriteContent(const std::vector<std::string>& names);
    // Registers the asset on first use; a name without an asset gives index 0.
    const FrameContent* GetFrameConent(const std::string& name, int& index);
    // Null for an index the registry has not filled.
    const FrameContent* GetFrameConent(int index) const {
        return index >= 0 && index < ContentCount() ? _collections[static_cast<size_t>(index)].get()
                                                    : nullptr;
    }
    const MaterialInstance& GetMaterialInstance(int index) const {
        return _materialCollection[static_cast<size_t>(index)];
    }
    int MaterialCount() const { return static_cast<int>(_materialCollection.size()); }
    int ContentCount() const { return static_cast<int>(_collections.size()); }
    const FrameSetting& Setting() const { return _setting; }

private:
    FrameSetting _setting;
    std::vector<std::unique_ptr<FrameContent>> _collections;
    std::vector<MaterialInstance> _materialCollection;
    std::map<std::string, int, std::less<>> _spriteContentKeyIndex;
};
