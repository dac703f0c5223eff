/*
 * Fills the level-up window from the player and equipment modules and returns control to the
 * player module when it closes. OnVisible writes the level and turns the cached rewards into
 * cells, which GetItem takes from a pool or copies from a template. Close clears the reward cache
 * first, then either lets a further level follow or wakes the tutorial. Cells move between
 * FreePool and UsedPool instead of being destroyed, so a later showing reuses them.
 */
#include "ui/dialogs/LevelUpView.h"

#include "engine/audio/Audio.h"
#include "engine/events/EventBus.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "meta/GuideModule.h"
#include "meta/ModuleCenter.h"
#include "shell/GameEvents.h"
#include "shell/LocalizationText.h"
#include "ui/core/EquipmentItem.h"
#include "ui/core/UIBindings.h"

#include <cmath>
#include <string>

namespace GameUI {

namespace {
constexpr const char* kLevelUpSound = "Sound/Lobby/ZW_levelup.ogg";
constexpr const char* kLevelText = "冒险等级达到{0}级！";
} // namespace

// Pairs each node path of the layout with the member it fills, so a node renamed in the layout
// must be renamed here too. The table is built on the first call and shared from then on.
const UIChildren<LevelUpView>& LevelUpView::BoundChildren() {
    static const UIChildren<LevelUpView> children{
        {"Main/TopPanel/Image/m_text_lv", &LevelUpView::m_text_lv},
        {"Main/m_text_Desc", &LevelUpView::m_text_Desc},
        {"Main/CenterPanel/m_text_ItemTitle", &LevelUpView::m_text_ItemTitle},
        {"Main/CenterPanel/m_tf_ItemGroup", &LevelUpView::m_tf_ItemGroup, BindKind::Rect},
        {"Main/CenterPanel/m_tf_ItemGroup/m_tf_GetItem", &LevelUpView::m_tf_GetItem, BindKind::Rect},
        {"Main/m_btn_BottomClose", &LevelUpView::m_btn_BottomClose},
        {"Main/m_btn_BottomClose/m_text_btn", &LevelUpView::m_text_btn},
    };
    return children;
}

void LevelUpView::DeclareBindings() {
    UIBindings::DeclareWindow<LevelUpView>();
}

void LevelUpView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void LevelUpView::OnRegisterEvent() {
    if (m_btn_BottomClose != nullptr) {
        m_btn_BottomClose->OnClick().AddListener([this] { Close(); }, Token());
    }
}

void LevelUpView::OnCreate() {
    if (m_tf_GetItem != nullptr) {
        // The cell in the layout is the template GetItem copies; it stays hidden and its copies
        // are switched on one by one.
        m_tf_GetItem->SetActive(false);
    }
}

// The modules are fetched on each use: an adopted server save rebuilds their containers.
void LevelUpView::OnVisible() {
    GameModule::ModuleCenter& hub = GameModule::ModuleCenter::Instance();
    // The fraction is dropped, not rounded: 4.9 still shows as level 4.
    const int level = static_cast<int>(std::trunc(hub.PlayerModule().Level().Value()));
    if (m_text_lv != nullptr) {
        m_text_lv->SetText(std::to_string(level));
    }
    if (m_text_Desc != nullptr) {
        LocalizationExtensoin::SetLocalTextFormat(*m_text_Desc, kLevelText, GameConfig::Enum::TextSheet::UI,
                                                  {std::to_string(level)});
    }
    // Cells of an earlier showing go back first; otherwise old rewards would stay on screen beside
    // the new ones.
    for (EquipmentItem* cell : UsedPool) {
        cell->Owner()->SetActive(false);
        FreePool.push_back(cell);
    }
    UsedPool.clear();
    GameModule::EquipmentModule& equipment = hub.EquipmentModule();
    equipment.SetCurReason(GameModule::ChangeReason::LevelUp);
    for (const int uid : equipment.GetCacheEquipmentArr()) {
        const GameModule::EquipmentStructInfo* record = equipment.GetEquipmentInfoDic().Find(uid);
        // A cached uid without a record must not reach GetItem, which would switch on a cell with
        // nothing to show in it.
        EquipmentItem* cell = record == nullptr ? nullptr : GetItem();
        if (cell != nullptr) {
            cell->ShowEquipmentData(*record);
        }
    }
    for (const auto& [propId, amount] : equipment.GetCachePropInfoDic()) {
        if (EquipmentItem* cell = GetItem()) {
            cell->ShowPropItemData(propId, static_cast<int>(std::trunc(amount)));
        }
    }
    engine::Audio::Instance().PlaySound(kLevelUpSound);
}

// Null when there is no template or its copy carries no EquipmentItem, so callers check the
// result.
EquipmentItem* LevelUpView::GetItem() {
    EquipmentItem* cell = nullptr;
    if (!FreePool.empty()) {
        // Taken from the front, so cells return in the order they were given back: after a showing
        // of a, b and c, one that needs two gets a and b and leaves c hidden.
        cell = FreePool.front();
        FreePool.erase(FreePool.begin());
    } else if (m_tf_GetItem != nullptr) {
        engine::SceneObject* copy = engine::Scene::Main().Instantiate(*m_tf_GetItem, m_tf_GetItem->Parent());
        cell = copy->GetComponent<EquipmentItem>();
        if (cell != nullptr) {
            // Done once, when the cell is made; a cell from the pool has been through it already.
            cell->Init(nullptr);
        }
    }
    if (cell == nullptr) {
        return nullptr;
    }
    cell->Owner()->SetActive(true);
    UsedPool.push_back(cell);
    return cell;
}

// However the window goes, the tutorial no longer waits for it.
void LevelUpView::OnDestroy() {
    GameModule::ModuleCenter::Instance().PlayerModule().LevelUpViewClosed();
}

// A further level waits for this window to close: adding no experience lets the player module grant
// it, and the next window opens. After the last one the tutorial goes on, the unlocks of the new
// levels first.
void LevelUpView::Close() {
    GameModule::ModuleCenter& hub = GameModule::ModuleCenter::Instance();
    // Must come before the experience call below: cleared after it, the cache would also lose
    // whatever a newly granted level had put there.
    hub.EquipmentModule().ClearCacheInfo();
    UIWindow::Close();
    GameModule::PlayerModule& player = hub.PlayerModule();
    player.Exp().Add(0.0f, GameModule::ChangeReason::Normal);
    // Asked after the zero grant, which can itself raise a level. With two windows in a row, the
    // first close sends neither event and the second sends both.
    if (!player.HasLevelUp()) {
        engine::EventBus& bus = engine::EventBus::Instance();
        bus.SendNamed(GameModule::GuideModule::GuidePalyerLvEventName);
        bus.Send(GameDefine::EventDefine::Get().UpdateGuideListEvent);
    }
    player.TryShowLevelUpView();
}

} // namespace GameUI
