#pragma once

#include "engine/anim/Tween.h"
#include "engine/core/Routine.h"
#include "engine/scene/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/core/UIBindings.h"
#include "ui/lobby/ILobbyCenterWeightBase.h"

#include <glm/glm.hpp>

#include <map>
#include <optional>
#include <utility>

namespace GameUI {

class ShopDailyWidget;
class ShopEternalPoolWidget;
class ShopBoxPoolWidget;
class ShopGoldCoinWidget;

// The shop tab: one scrolling page of sections (daily goods, the permanent pool, the box pools, the
// gold packs), filled one after another once the tab has slid in, and scrolled to a section on
// request.
class ShopWidget : public ILobbyCenterWeightBase {
public:
    static constexpr const char* kLayout = "Prefab/UI/Lobby/Widget/LobbyCenterWidget/ShopWidget";
    static constexpr const char* kSectionFolder = "Prefab/UI/Lobby/Widget/LobbyCenterWidget/Shop/";
    static constexpr float kNavigateTime = 0.8f;
    static constexpr double kGuideDelay = 0.7;
    static const UIChildren<ShopWidget>& BoundChildren();
    static void DeclareBindings();

    void OnScriptGenerator() override;
    void OnCreate() override;
    void OnEnter(const ActionParam& param, bool reEnter) override;

    // Centres the section of `type` in the viewport as far as the scroll range allows; a kind
    // without a section scrolls nothing.
    void Navigate(NavigateType type, bool isAnim);
    // World position of the rectangle's centre.
    static glm::vec3 ConvertLocalPosToWorldPos(const engine::RectTransform& target);

    engine::ScrollRect* ScrollView() const { return scrollRect.Get(); }
    ShopDailyWidget* Daily() const { return daily; }
    ShopEternalPoolWidget* EternalPool() const { return eternalPool; }
    ShopBoxPoolWidget* BoxPool() const { return boxPool; }
    ShopGoldCoinWidget* GoldCoin() const { return goldCoin; }

    engine::SceneObject* m_tf_ScrollRect = nullptr;
    engine::SceneObject* m_tf_ViewPort = nullptr;
    engine::SceneObject* m_tf_Content = nullptr;

private:
    engine::Routine Create();
    engine::Routine UIInitEvent();
    void StartUIInitEvent();
    template <typename T> T* CreateSection(const char* layout);

    ShopDailyWidget* daily = nullptr;
    ShopEternalPoolWidget* eternalPool = nullptr;
    ShopBoxPoolWidget* boxPool = nullptr;
    ShopGoldCoinWidget* goldCoin = nullptr;
    engine::Handle<engine::ScrollRect> scrollRect;
    engine::Handle<engine::RectTransform> viewPort;
    engine::Handle<engine::RectTransform> content;
    std::map<NavigateType, engine::Handle<engine::RectTransform>> navigateDic;
    engine::Handle<engine::Tween> navigateTween;
    // A navigation asked while the sections still fill in runs again once they are all in, since
    // their heights move the target.
    bool filled = false;
    std::optional<std::pair<NavigateType, bool>> pendingNavigate;
    engine::RoutineScope routines;
};

} // namespace GameUI
