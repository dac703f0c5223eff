#include "ui/dialogs/LevelUpView.h"

#include "engine/audio/Audio.h"
#include "engine/events/EventBus.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "meta/GuideModule.h"
#include "meta/ModuleCenter.h"
#include "shell/LocalizationText.h"
#include "ui/core/EquipmentItem.h"
#include "ui/core/UIBindings.h"

#include <cmath>
#include <string>

namespace GameUI {

namespace {
constexpr const char* kLevel = "Main/TopPanel/Image/m_text_lv";
constexpr const char* kDesc = "Main/m_text_Desc";
constexpr const char* kItemTitle = "Main/CenterPanel/m_text_ItemTitle";
constexpr const char* kItemGroup = "Main/CenterPanel/m_tf_ItemGroup";
constexpr const char* kGetItem = "Main/CenterPanel/m_tf_ItemGroup/m_tf_GetItem";
constexpr const char* kClose = "Main/m_btn_BottomClose";
constexpr const char* kCloseLabel = "Main/m_btn_BottomClose/m_text_btn";
constexpr const char* kLevelUpSound = "Sound/Lobby/ZW_levelup.ogg";
constexpr const char* kLevelText = "冒险等级达到{0}级！";
} // namespace

void LevelUpView::DeclareBindings() {
    UIBindings::DeclareWindow<LevelUpView>({{kLevel, BindKind::Text},
                                            {kDesc, BindKind::Text},
                                            {kItemTitle, BindKind::Text},
                                            {kItemGroup, BindKind::Rect},
                                            {kGetItem, BindKind::Rect},
                                            {kClose, BindKind::Button},
                                            {kCloseLabel, BindKind::Text}});
}

void LevelUpView::OnScriptGenerator() {
    m_text_lv = FindChildComponent<engine::Text>(kLevel);
    m_text_Desc = FindChildComponent<engine::Text>(kDesc);
    m_text_ItemTitle = FindChildComponent<engine::Text>(kItemTitle);
    m_tf_ItemGroup = FindChild(kItemGroup);
    m_tf_GetItem = FindChild(kGetItem);
    m_btn_BottomClose = FindChildComponent<engine::Button>(kClose);
    m_text_btn = FindChildComponent<engine::Text>(kCloseLabel);
}

void LevelUpView::OnRegisterEvent() {
    if (m_btn_BottomClose != nullptr) {
        m_btn_BottomClose->OnClick().AddListener([this] { Close(); }, Token());
    }
}

void LevelUpView::OnCreate() {
    if (m_tf_GetItem != nullptr) {
        m_tf_GetItem->SetActive(false);
    }
}

// The modules are fetched on each use: an adopted server save rebuilds their containers.
void LevelUpView::OnVisible() {
    GameModule::ModuleCenter& hub = GameModule::ModuleCenter::Instance();
    const int level = static_cast<int>(std::trunc(hub.PlayerModule().Level().Value()));
    if (m_text_lv != nullptr) {
        m_text_lv->SetText(std::to_string(level));
    }
    if (m_text_Desc != nullptr) {
        LocalizationExtensoin::SetLocalTextFormat(*m_text_Desc, kLevelText, GameConfig::Enum::TextSheet::UI,
                                                  {std::to_string(level)});
    }
    for (EquipmentItem* cell : UsedPool) {
        cell->Owner()->SetActive(false);
        FreePool.push_back(cell);
    }
    UsedPool.clear();
    GameModule::EquipmentModule& equipment = hub.EquipmentModule();
    equipment.SetCurReason(GameModule::ChangeReason::LevelUp);
    for (const int uid : equipment.GetCacheEquipmentArr()) {
        const GameModule::EquipmentStructInfo* record = equipment.GetEquipmentInfoDic().Find(uid);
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

EquipmentItem* LevelUpView::GetItem() {
    EquipmentItem* cell = nullptr;
    if (!FreePool.empty()) {
        cell = FreePool.front();
        FreePool.erase(FreePool.begin());
    } else if (m_tf_GetItem != nullptr) {
        engine::SceneObject* copy = engine::Scene::Main().Instantiate(*m_tf_GetItem, m_tf_GetItem->Parent());
        cell = copy->GetComponent<EquipmentItem>();
        if (cell != nullptr) {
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

// A further level waits for this window to close: adding no experience lets the player module grant
// it, and the next window opens.
void LevelUpView::Close() {
    GameModule::ModuleCenter& hub = GameModule::ModuleCenter::Instance();
    hub.EquipmentModule().ClearCacheInfo();
    UIWindow::Close();
    GameModule::PlayerModule& player = hub.PlayerModule();
    player.Exp().Add(0.0f, GameModule::ChangeReason::Normal);
    if (!player.HasLevelUp()) {
        engine::EventBus::Instance().SendNamed(GameModule::GuideModule::GuidePalyerLvEventName);
    }
    player.TryShowLevelUpView();
}

} // namespace GameUI
