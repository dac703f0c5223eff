/*
 * Builds the shop page from four section widgets, fills them one after another on timers and
 * scrolls to one of them on request. Create makes the sections, records their rectangles by
 * navigation kind and then fills them in turn. OnEnter shows the page and either navigates or
 * starts the delayed guide event. Navigate measures the live rectangles, so a request that comes
 * before the last fill is kept in pendingNavigate and repeated when Create ends.
 */
#include "ui/lobby/ShopWidget.h"

#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "meta/GuideModule.h"
#include "meta/ModuleCenter.h"
#include "shell/GameDefine.h"
#include "ui/core/UIBindings.h"
#include "ui/lobby/ShopBoxPoolWidget.h"
#include "ui/lobby/ShopDailyWidget.h"
#include "ui/lobby/ShopEternalPoolWidget.h"
#include "ui/lobby/ShopGoldCoinWidget.h"

#include <algorithm>
#include <string>

namespace GameUI {

namespace {
// Each fill waits this long after the one before; the first starts once the tab has slid in.
constexpr double kFirstFill = GameDefine::LobbyDefine::PalenSlideTime + 0.1;
constexpr double kFillStep = 0.1;
// The gold section waits longer than the others: counted from the first fill, the later ones start
// at 0.1, 0.2 and 0.4 seconds.
constexpr double kGoldFillStep = 0.2;
} // namespace

const UIChildren<ShopWidget>& ShopWidget::BoundChildren() {
    static const UIChildren<ShopWidget> children{
        {"m_tf_ScrollRect", &ShopWidget::m_tf_ScrollRect, BindKind::Rect},
        {"m_tf_ScrollRect/m_tf_ViewPort", &ShopWidget::m_tf_ViewPort, BindKind::Rect},
        {"m_tf_ScrollRect/m_tf_ViewPort/m_tf_Content", &ShopWidget::m_tf_Content, BindKind::Rect},
    };
    return children;
}

void ShopWidget::DeclareBindings() {
    UIBindings::Declare({"ShopWidget", kLayout, UIBindings::Paths<ShopWidget>()});
    ShopDailyWidget::DeclareBindings();
    ShopEternalPoolWidget::DeclareBindings();
    ShopBoxPoolWidget::DeclareBindings();
    ShopGoldCoinWidget::DeclareBindings();
}

void ShopWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

template <typename T> T* ShopWidget::CreateSection(const char* layout) {
    T* section = CreateWidgetByResPath<T>(std::string(kSectionFolder) + layout, m_tf_Content);
    // A failed section is logged and returned as null; Create checks for that before it records or
    // fills it, so the rest of the page still comes up.
    if (section == nullptr) {
        engine::log::Error("shop: the section {} did not load", layout);
    }
    return section;
}

void ShopWidget::OnCreate() {
    routines.Start(Create());
}

engine::Routine ShopWidget::Create() {
    daily = CreateSection<ShopDailyWidget>("ShopDailyWidget");
    eternalPool = CreateSection<ShopEternalPoolWidget>("ShopEternalPoolWidget");
    boxPool = CreateSection<ShopBoxPoolWidget>("ShopBoxPoolWidget");
    goldCoin = CreateSection<ShopGoldCoinWidget>("ShopGoldCoinWidget");
    const std::pair<NavigateType, UIWindowWidget*> targets[] = {
        {NavigateType::ShopGoldCoin, goldCoin},
        {NavigateType::ShopDailyShop, daily},
        {NavigateType::ShopStartBox, eternalPool},
        {NavigateType::CombatSupplies, boxPool},
    };
    // A section that did not load gets no entry, so Navigate finds no target for its kind and
    // returns.
    for (const auto& [type, section] : targets) {
        if (section != nullptr) {
            navigateDic[type] = section->transform();
        }
    }
    scrollRect = m_tf_ScrollRect == nullptr ? nullptr : m_tf_ScrollRect->GetComponent<engine::ScrollRect>();
    viewPort = engine::RectOf(m_tf_ViewPort);
    content = engine::RectOf(m_tf_Content);

    co_await engine::WaitSeconds(kFirstFill);
    if (daily != nullptr) {
        daily->WaitCreat();
    }
    co_await engine::WaitSeconds(kFillStep);
    if (eternalPool != nullptr) {
        eternalPool->WaitCreat();
    }
    co_await engine::WaitSeconds(kFillStep);
    if (boxPool != nullptr) {
        boxPool->WaitCreat();
    }
    co_await engine::WaitSeconds(kGoldFillStep);
    if (goldCoin != nullptr) {
        goldCoin->WaitCreat();
    }
    // Set before the stored request is replayed, or Navigate would store it once more. The
    // exchange empties the slot, which holds just the latest request.
    filled = true;
    if (const auto pending = std::exchange(pendingNavigate, std::nullopt)) {
        Navigate(pending->first, pending->second);
    }
}

void ShopWidget::OnEnter(const ActionParam& param, bool reEnter) {
    Show(true);
    if (!reEnter) {
        // 1 is the top of the page. Entering again keeps the scroll position the player left.
        if (engine::ScrollRect* scroll = scrollRect.Get()) {
            scroll->SetNormalizedPosition({0.0f, 1.0f});
        }
    }
    if (param.type == ActionType::Navigate) {
        // Navigate starts the guide event itself when it arrives, hence the return before the call
        // below.
        Navigate(param.navigateType, param.isAnim);
        return;
    }
    StartUIInitEvent();
}

glm::vec3 ShopWidget::ConvertLocalPosToWorldPos(const engine::RectTransform& target) {
    const engine::SceneObject* object = target.Owner();
    const glm::vec2 size = target.Size();
    const glm::vec2 pivot = target.Pivot();
    // Moves from the pivot to the centre in the parent's space: with pivot (0, 1) and size 600 x
    // 200 the offset is (300, -100). Without a parent the local position already is the world
    // position.
    const glm::vec3 centre =
        object->LocalPosition() + glm::vec3((0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y, 0.0f);
    const engine::SceneObject* parent = object->Parent();
    return parent == nullptr ? centre : parent->TransformPoint(centre);
}

void ShopWidget::Navigate(NavigateType type, bool isAnim) {
    if (!filled) {
        // There is no return here: the page scrolls now with the heights it has, and Create
        // repeats the request when the last section is in.
        pendingNavigate = {type, isAnim};
    }
    const auto found = navigateDic.find(type);
    engine::ScrollRect* scroll = scrollRect.Get();
    const engine::RectTransform* target = found == navigateDic.end() ? nullptr : found->second.Get();
    if (target == nullptr || scroll == nullptr || viewPort.Get() == nullptr || content.Get() == nullptr) {
        return;
    }
    const engine::SceneObject* view = scroll->Owner();
    const glm::vec3 t = ConvertLocalPosToWorldPos(*target);
    const glm::vec3 v = ConvertLocalPosToWorldPos(*viewPort.Get());
    // The vector from the target to the viewport centre in the scroll view's units (no translation).
    const float d = view->InverseTransformPoint(v).y - view->InverseTransformPoint(t).y;
    // The normalized position runs from 1 at the top to 0 at the bottom over this distance. With a
    // range of 1000, at the top, a target 300 below the viewport's centre gives 1 - 0.3 = 0.7; one
    // 1200 below is clamped to 0.
    const float range = content.Get()->Height() - viewPort.Get()->Height();
    const float current = scroll->NormalizedPosition().y;
    // Content no taller than the viewport has nothing to scroll: it stays at the top.
    const float y = range <= 0.0f ? 1.0f : std::clamp(current - d / range, 0.0f, 1.0f);
    // Two tweens at once would both write the scroll position, so the earlier one is stopped, also
    // before a jump without animation.
    if (engine::Tween* running = navigateTween.Get()) {
        running->Kill();
    }
    if (!isAnim) {
        scroll->SetNormalizedPosition({0.0f, y});
        StartUIInitEvent();
        return;
    }
    engine::Tween& tween =
        engine::tween::Value(current, y, kNavigateTime, [handle = scrollRect](float value) {
            if (engine::ScrollRect* live = handle.Get()) {
                live->SetNormalizedPosition({0.0f, value});
            }
        });
    // The completion callback uses this widget, so it checks the token first; the value callback
    // above needs just the scroll view and holds it by handle.
    tween.SetLink(view).OnComplete([this, token = Token()] {
        if (!token.Expired()) {
            StartUIInitEvent();
        }
    });
    // Kept so that the next Navigate can stop it.
    navigateTween = &tween;
}

void ShopWidget::StartUIInitEvent() {
    routines.Start(UIInitEvent());
}

engine::Routine ShopWidget::UIInitEvent() {
    co_await engine::WaitSeconds(kGuideDelay);
    GameModule::ModuleCenter::Instance().GuideModule().TryTriggerEvnet(
        GameModule::GuideModule::NavigateShopEventID);
}

} // namespace GameUI
