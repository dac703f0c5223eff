/*
 * Previews and carries out two ways of taking an equipment item back: Degraded resets its level,
 * Disassemble also lowers its quality. OnVisible loads the item into UID, baseInfo and synCfg, and
 * the toggles change curType through SetType; both lead to Refresh, which rebuilds the preview
 * from that state. Allowed decides whether the mode fits the item, and Refresh relies on its
 * answer before it reads synCfg. Refund cells move between UsedPool and FreePool, so refreshing
 * does not create new copies each time. Confirming hands the UID to the equipment module.
 */
#include "ui/dialogs/EquipmentDisassembleView.h"

#include "engine/audio/Audio.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "meta/EquipmentHelper.h"
#include "meta/ModuleCenter.h"
#include "meta/ShowPropMgr.h"
#include "shell/LocalizationText.h"
#include "ui/core/ButtonExtension.h"
#include "ui/core/EquipmentItem.h"
#include "ui/core/PropRewardView.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UICommon.h"
#include "ui/core/UIMgr.h"
#include "ui/dialogs/EquipmentInfoView.h"

namespace GameUI {

namespace {

using GameConfig::Enum::TextSheet;
using GameModule::EquipmentHelper;

} // namespace

const UIChildren<EquipmentDisassembleView>& EquipmentDisassembleView::BoundChildren() {
    static const UIChildren<EquipmentDisassembleView> children{
        {"Main/TopPanel/m_toggle_Degraded", &EquipmentDisassembleView::m_toggle_Degraded},
        {"Main/TopPanel/m_toggle_Disassemble", &EquipmentDisassembleView::m_toggle_Disassemble},
        {"Main/CenterPanel/m_tf_BaseItem", &EquipmentDisassembleView::m_tf_BaseItem, BindKind::Rect},
        {"Main/CenterPanel/ItemGroup/m_tf_GetItem", &EquipmentDisassembleView::m_tf_GetItem, BindKind::Rect},
        {"Main/CenterPanel/m_text_LimitTip", &EquipmentDisassembleView::m_text_LimitTip},
        {"Main/CenterPanel/m_text_Desc", &EquipmentDisassembleView::m_text_Desc},
        {"Main/CenterPanel/m_btn_Confirm", &EquipmentDisassembleView::m_btn_Confirm},
        {"Main/CenterPanel/m_btn_Confirm/m_text_ConfirmBtn", &EquipmentDisassembleView::m_text_ConfirmBtn},
        {"Main/CenterPanel/m_btn_Close", &EquipmentDisassembleView::m_btn_Close},
        {"Main/CenterPanel/m_btn_Close/m_text_CloseBtn", &EquipmentDisassembleView::m_text_CloseBtn},
    };
    return children;
}

void EquipmentDisassembleView::DeclareBindings() {
    UIBindings::DeclareWindow<EquipmentDisassembleView>();
}

void EquipmentDisassembleView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void EquipmentDisassembleView::OnRegisterEvent() {
    if (m_btn_Close != nullptr) {
        m_btn_Close->OnClick().AddListener([this] { Close(); }, Token());
    }
    if (m_btn_Confirm != nullptr) {
        m_btn_Confirm->OnClick().AddListener([this] { OnConfirmClick(); }, Token());
    }
    const auto mode = [this](engine::Toggle* toggle, DisassembleType type) {
        if (toggle != nullptr) {
            toggle->OnValueChanged().AddListener(
                [this, type](bool on) {
                    // The event also comes when a toggle is switched off. Reacting only to the one
                    // switched on keeps the old mode's toggle from setting its mode again.
                    if (on) {
                        SetType(type);
                    }
                },
                Token());
        }
    };
    mode(m_toggle_Degraded, DisassembleType::Degraded);
    mode(m_toggle_Disassemble, DisassembleType::Disassemble);
}

void EquipmentDisassembleView::OnCreate() {
    const auto cell = [](engine::SceneObject* object) {
        EquipmentItem* item = object == nullptr ? nullptr : object->GetComponent<EquipmentItem>();
        if (item != nullptr) {
            item->Init(nullptr);
        }
        return item;
    };
    baseItemScript = cell(m_tf_BaseItem);
    getItemScript = cell(m_tf_GetItem);
    // The row of result and refund cells is too narrow for their names (copies keep it hidden).
    if (getItemScript != nullptr) {
        getItemScript->SetNameShown(false);
    }
}

void EquipmentDisassembleView::OnVisible() {
    engine::Audio::Instance().PlaySound(kPopupSound);
    UID = GameModule::ShowPropMgr::Instance().GetShowPropInfo(GameModule::ShowPropType::Equipment).ParamInt1;
    if (baseItemScript != nullptr) {
        baseItemScript->SetItemData(UID, EquipmentItemType::Equipment);
    }
    const GameModule::EquipmentStructInfo* item = EquipmentHelper::GetItem(UID);
    // The item is copied, so the preview does not depend on the module's pointer staying valid. A
    // missing item leaves default values and a null synCfg, which Allowed turns into a refusal.
    baseInfo = item == nullptr ? GameModule::EquipmentStructInfo{} : *item;
    synCfg = item == nullptr ? nullptr : EquipmentHelper::GetSynthesisCfg(baseInfo.Quality, false);
    // An item at level 1 has no levels to give back and Degraded would be refused, so the window
    // turns to the other mode.
    if (baseInfo.Level == 1 && m_toggle_Disassemble != nullptr) {
        m_toggle_Disassemble->SetIsOn(true);
    }
    // Needed even after the toggle was set: SetType returns early when the mode is unchanged, and
    // the cells would still show the previous item.
    Refresh();
}

void EquipmentDisassembleView::SetType(DisassembleType type) {
    if (type == curType) {
        return;
    }
    curType = type;
    engine::Audio::Instance().PlaySound(kButtonSound);
    Refresh();
}

// Degraded needs a level other than 1, while Disassemble ignores the level and needs a synthesis
// entry with Decompose set. An item at level 3 without such an entry can be degraded but not
// disassembled. UID 0 means no item and is refused in both modes.
bool EquipmentDisassembleView::Allowed() const {
    if (baseInfo.UID == 0) {
        return false;
    }
    return curType == DisassembleType::Degraded ? baseInfo.Level != 1
                                                : synCfg != nullptr && synCfg->Decompose;
}

void EquipmentDisassembleView::Refresh() {
    const bool degraded = curType == DisassembleType::Degraded;
    if (m_text_ConfirmBtn != nullptr) {
        LocalizationExtensoin::SetLocalText(*m_text_ConfirmBtn, degraded ? "降级" : "降品", TextSheet::UI);
    }
    if (m_text_Desc != nullptr) {
        LocalizationExtensoin::SetLocalText(
            *m_text_Desc, degraded ? "装备降级会返还100%升级图纸金币" : "装备降级至等级1，并且100%返还材料",
            TextSheet::UI);
    }
    // Cells go back to the pool before the check for a refused mode, so the early return below
    // leaves no refunds of the previous mode on screen.
    for (EquipmentItem* cell : UsedPool) {
        cell->Owner()->SetActive(false);
        FreePool.push_back(cell);
    }
    UsedPool.clear();
    if (m_tf_GetItem != nullptr) {
        m_tf_GetItem->SetActive(false);
    }
    const bool allowed = Allowed();
    if (m_text_LimitTip != nullptr) {
        m_text_LimitTip->Owner()->SetActive(!allowed);
        if (allowed) {
            m_text_LimitTip->SetText({});
        } else {
            LocalizationExtensoin::SetLocalText(*m_text_LimitTip, degraded ? kLevelOneTip : kLowestQualityTip,
                                                TextSheet::UI);
        }
    }
    ButtonExtension::SetButtonInteractable(m_btn_Confirm, allowed);
    if (!allowed) {
        return;
    }
    if (m_tf_GetItem != nullptr) {
        m_tf_GetItem->SetActive(true);
    }
    if (getItemScript != nullptr) {
        // The result keeps its quality when degraded and takes DecQuality when disassembled.
        // synCfg is read only in the second case, where Allowed has already ruled out null; in
        // Degraded mode it may be null.
        getItemScript->ShowEquipmentData(
            {UID, baseInfo.ID, 1, degraded ? baseInfo.Quality : synCfg->DecQuality});
    }
    const GameModule::BackpackType slot = EquipmentHelper::GetBackpackTypeByUID(UID);
    // Only lowering the quality gives synthesis material back; the material is looked up by the
    // item's slot and the quality it drops to.
    if (!degraded) {
        AddRefund(EquipmentHelper::GetSynthesisMatID(slot, synCfg->DecQuality), synCfg->DecMatCount);
    }
    // Both modes refund the upgrades from level 1 to the current one, so an item at level 5 asks
    // for the cost of the range 1 to 5. When disassembling, this comes on top of the synthesis
    // material.
    const GameModule::EquipmentUpMat cost = EquipmentHelper::GetUpgradeMaterial(slot, 1, baseInfo.Level);
    AddRefund(kGoldProp, static_cast<int>(cost.GoldCoin));
    for (const auto& [id, count] : cost.PropDic) {
        AddRefund(id, count);
    }
    // Done last, when the result and refund cells are active, so that the row is laid out with its
    // final set of cells.
    if (m_tf_GetItem != nullptr && m_tf_GetItem->Parent() != nullptr) {
        engine::RebuildLayout(*m_tf_GetItem->Parent());
    }
}

// Reuses a hidden cell first and copies m_tf_GetItem under the same parent only when the pool is
// empty. The caller must activate the cell and put it in UsedPool, or the next Refresh cannot take
// it back. Null means there is no template or the copy has no EquipmentItem.
EquipmentItem* EquipmentDisassembleView::GetRefundCell() {
    if (!FreePool.empty()) {
        EquipmentItem* cell = FreePool.back();
        FreePool.pop_back();
        return cell;
    }
    if (m_tf_GetItem == nullptr) {
        return nullptr;
    }
    engine::SceneObject* copy = engine::Scene::Main().Instantiate(*m_tf_GetItem, m_tf_GetItem->Parent());
    EquipmentItem* cell = copy == nullptr ? nullptr : copy->GetComponent<EquipmentItem>();
    if (cell != nullptr) {
        cell->Init(nullptr);
    }
    return cell;
}

void EquipmentDisassembleView::AddRefund(int id, int count) {
    EquipmentItem* cell = GetRefundCell();
    if (cell == nullptr) {
        return;
    }
    cell->Owner()->SetActive(true);
    cell->ShowPropItemData(id, count);
    UsedPool.push_back(cell);
}

void EquipmentDisassembleView::OnConfirmClick() {
    GameModule::EquipmentModule& module = GameModule::ModuleCenter::Instance().EquipmentModule();
    const GameModule::ErrorCode result = curType == DisassembleType::Disassemble
                                             ? module.DisassembleEquipment(UID)
                                             : module.DegradedEquipment(UID);
    // On an error the window stays open with its preview unchanged.
    if (result != GameModule::ErrorCode::Success) {
        return;
    }
    // The item has changed by now, so this view's copy of it is out of date. This window and the
    // item's info window close before the rewards are shown.
    Close();
    UIMgr::Instance().CloseWindow<EquipmentInfoView>();
    UIMgr::Instance().ShowWindow<PropRewardView>();
}

} // namespace GameUI
