#pragma once

#include "engine/core/Lifetime.h"
#include "meta/LobbyConfig.h"

#include <glm/glm.hpp>

#include <functional>
#include <utility>
#include <vector>

namespace engine {
class Sequence;
}

class UIEffectItem;

namespace GameUI {

// The counters reward icons fly into.
enum class EffectCounter { Diamond, Coin, Enegry, Point, Exp, Equipment, TaskPoint, SevenDayProgress };

// The small animation that shows where a reward went: a few icons of the prop pop out around a start
// point, scatter, then fly into the counter that holds that kind of item. It only animates; the
// caller grants the props.
class EffectMgr {
public:
    enum class EffectLayer { HightLayer = 0, MidLayer = 1, LowLayer = 2 };

    static constexpr float appearTime = 0.8f;
    static constexpr float outTime = 0.6f;
    static constexpr float stagger = 0.05f;
    static constexpr float endScale = 0.5f;
    static constexpr glm::vec2 randX{-100.0f, 100.0f};
    static constexpr glm::vec2 randY{-150.0f, 150.0f};
    static constexpr const char* kFlySound = "Sound/Lobby/ZW_coins_fly.ogg";

    using CallBack = std::function<void()>;
    using PropCounts = std::vector<std::pair<int, float>>;

    // A window showing a counter says where it is while `owner` lives.
    static void SetCounter(EffectCounter counter, std::function<glm::vec3()> worldPosition,
                           engine::LifeToken owner);

    // Icons of one prop from `startPos` to `endPos` (zero: the prop's counter); null when none fly, and
    // then the callback runs at once.
    static engine::Sequence* PlayEffect(int propId, float count, glm::vec3 startPos, glm::vec3 endPos,
                                        CallBack callBack, bool isOnlyEffect, EffectLayer layer,
                                        bool isAudio);
    // Each prop in order with the same ends and callback, and the sound once for the batch.
    static std::vector<engine::Sequence*> PlayEffect(const PropCounts& props, glm::vec3 startPos,
                                                     glm::vec3 endPos, CallBack callBack, bool isOnlyEffect,
                                                     EffectLayer layer);
    // As above from the pointer's position.
    static engine::Sequence* PlayEffectCurrentPos(int propId, float count, glm::vec3 endPos,
                                                  CallBack callBack, bool isOnlyEffect, EffectLayer layer);
    static std::vector<engine::Sequence*> PlayEffectCurrentPos(const PropCounts& props, glm::vec3 endPos,
                                                               CallBack callBack, bool isOnlyEffect,
                                                               EffectLayer layer);
    static std::vector<engine::Sequence*> PlayEffectCurrentPos(const std::vector<GameModule::PropInfo>& props,
                                                               glm::vec3 endPos, CallBack callBack,
                                                               bool isOnlyEffect, EffectLayer layer);
    static glm::vec3 GetCenterPos();

    // How many icons a grant of `count` flies (0 for props that never fly), and where they go.
    static int IconCount(int propId, float count);
    static bool Skipped(int propId);
    static glm::vec3 CounterPos(int propId);
    // Icons idle in the layer's pool.
    static int PoolSize(EffectLayer layer);

    // Lets the modules and the rewards popup fly their grants.
    static void Install();

private:
    static std::vector<UIEffectItem*> TakeIcons(EffectLayer layer, int count);
    static engine::Sequence& PlayItem(const std::vector<UIEffectItem*>& items, glm::vec3 startPos,
                                      glm::vec3 endPos, EffectLayer layer, CallBack callBack);
    static glm::vec3 PointerPos();
};

} // namespace GameUI
