#include "ui/dialogs/SynthesisViews.h"

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Routine.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "meta/EquipmentHelper.h"
#include "meta/ModuleCenter.h"
#include "ui/core/EquipmentItem.h"
#include "ui/core/PropRewardView.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIMgr.h"

#include <string>

namespace GameUI {

namespace {

constexpr const char* kConfirmTitle = "Main/TopPanel/m_text_Title";
constexpr const char* kConfirmClose = "Main/TopPanel/m_btn_Close";
constexpr const char* kConfirm = "Main/CenterPanel/m_btn_Confirm";
constexpr const char* kConfirmText = "Main/CenterPanel/m_btn_Confirm/m_text_btnConfirm";
constexpr const char* kCancel = "Main/CenterPanel/m_btn_Cancel";
constexpr const char* kCancelText = "Main/CenterPanel/m_btn_Cancel/m_text_btnCancel";

constexpr const char* kAnimator = "m_animator_Main";
constexpr const char* kTip = "m_animator_Main/CenterPanel/SyntheticPanel/bg_di/dizuo01/m_text_Tip";
constexpr const char* kGetItem = "m_animator_Main/CenterPanel/SyntheticPanel/CellGet/m_tf_GetItem";
constexpr const char* kBaseItem = "m_animator_Main/CenterPanel/SyntheticPanel/CellGet/m_tf_BaseItem";
constexpr const char* kTop = "m_animator_Main/TopPanel/";
constexpr const char* kBottomClose = "m_animator_Main/TopPanel/m_btn_BottomClose";
constexpr const char* kBottomCloseText = "m_animator_Main/TopPanel/m_btn_BottomClose/m_text_btn";
constexpr const char* kCellGet = "m_animator_Main/CenterPanel/SyntheticPanel/m_tf_CellGet";
constexpr std::array<const char*, 7> kPreviewTexts = {
    "m_text_LevelDesc", "m_text_LevelBase", "m_text_LevelGet", "m_text_AttrDesc",
    "m_text_AttrBase",  "m_text_AttrGet",   "m_text_EntryDesc"};

constexpr const char* kPopupSound = "Sound/Lobby/ZW_popup_common.ogg";
constexpr const char* kMergeSound = "Sound/Lobby/ZW_equipment_merge.ogg";
constexpr const char* kMergeAllSound = "Sound/Lobby/ZW_equipment_merge_all.ogg";

GameModule::EquipmentModule& Equipment() {
    return GameModule::ModuleCenter::Instance().EquipmentModule();
}

} // namespace

void PlayQualityState(engine::Animator* animator, GameModule::PropQuality quality) {
    if (animator != nullptr) {
        animator->Play(std::string(GameConfig::Enum::EnumName(quality)), 0.0f);
    }
}

void SynthesisConfirmView::DeclareBindings() {
    UIBindings::DeclareWindow<SynthesisConfirmView>({{kConfirmTitle, BindKind::Text},
                                                     {kConfirmClose, BindKind::Button},
                                                     {kConfirm, BindKind::Button},
                                                     {kConfirmText, BindKind::Text},
                                                     {kCancel, BindKind::Button},
                                                     {kCancelText, BindKind::Text}});
}

void SynthesisConfirmView::OnScriptGenerator() {
    m_text_Title = FindChildComponent<engine::Text>(kConfirmTitle);
    m_btn_Close = FindChildComponent<engine::Button>(kConfirmClose);
    m_btn_Confirm = FindChildComponent<engine::Button>(kConfirm);
    m_text_btnConfirm = FindChildComponent<engine::Text>(kConfirmText);
    m_btn_Cancel = FindChildComponent<engine::Button>(kCancel);
    m_text_btnCancel = FindChildComponent<engine::Text>(kCancelText);
}

void SynthesisConfirmView::OnRegisterEvent() {
    const auto answer = [this](engine::Button* button, std::function<void()> SynthesisConfirmView::*action) {
        if (button != nullptr) {
            button->OnClick().AddListener(
                [this, action] {
                    if (const std::function<void()> run = this->*action) {
                        run();
                    }
                    Close();
                },
                Token());
        }
    };
    answer(m_btn_Confirm, &SynthesisConfirmView::OnConfirm);
    answer(m_btn_Cancel, &SynthesisConfirmView::OnCancel);
}

void SynthesisConfirmView::OnVisible() {
    engine::Audio::Instance().PlaySound(kPopupSound);
}

void EquipmentSyntheticResultView::DeclareBindings() {
    std::vector<UIBinding> bindings = {{kAnimator, BindKind::Animator},  {kTip, BindKind::Text},
                                       {kGetItem, BindKind::Rect},       {kBaseItem, BindKind::Rect},
                                       {kBottomClose, BindKind::Button}, {kBottomCloseText, BindKind::Text}};
    for (const char* text : kPreviewTexts) {
        bindings.push_back({kTop + std::string(text), BindKind::Text});
    }
    UIBindings::DeclareWindow<EquipmentSyntheticResultView>(std::move(bindings));
}

void EquipmentSyntheticResultView::OnScriptGenerator() {
    m_animator_Main = FindChildComponent<engine::Animator>(kAnimator);
    m_text_Tip = FindChildComponent<engine::Text>(kTip);
    m_tf_GetItem = FindChild(kGetItem);
    m_tf_BaseItem = FindChild(kBaseItem);
    const auto text = [this](std::size_t i) {
        return FindChildComponent<engine::Text>(kTop + std::string(kPreviewTexts[i]));
    };
    preview = {text(0), text(1), text(2), text(3), text(4), text(5), text(6)};
    m_btn_BottomClose = FindChildComponent<engine::Button>(kBottomClose);
    m_text_btn = FindChildComponent<engine::Text>(kBottomCloseText);
}

void EquipmentSyntheticResultView::OnRegisterEvent() {
    if (m_btn_BottomClose != nullptr) {
        m_btn_BottomClose->OnClick().AddListener([this] { Close(); }, Token());
    }
}

void EquipmentSyntheticResultView::OnCreate() {
    const auto cell = [](engine::SceneObject* object) {
        EquipmentItem* item = object == nullptr ? nullptr : object->GetComponent<EquipmentItem>();
        if (item != nullptr) {
            item->Init(nullptr);
        }
        return item;
    };
    baseScript = cell(m_tf_BaseItem);
    getScript = cell(m_tf_GetItem);
}

void EquipmentSyntheticResultView::OnVisible() {
    engine::Audio::Instance().PlaySound(kMergeSound);
    const GameModule::EquipmentStructInfo base = Equipment().SynInfo;
    // The cell and the texts show the quality the merge rule gives.
    const auto* rule = GameModule::EquipmentHelper::GetSynthesisCfg(base.Quality, true);
    const GameModule::PropQuality raised = rule == nullptr ? base.Quality : rule->Quality;
    if (baseScript != nullptr) {
        baseScript->ShowEquipmentData(base);
    }
    if (getScript != nullptr) {
        getScript->ShowEquipmentData({base.UID, base.ID, base.Level, raised});
    }
    preview.Show(base.ID, base.Level, base.Quality, raised);
    PlayQualityState(m_animator_Main, Equipment().GetSynHighestQuality());
    if (m_btn_BottomClose == nullptr) {
        return;
    }
    m_btn_BottomClose->Owner()->SetActive(false);
    engine::Routines::Start(
        [](engine::Button* close) -> engine::Routine {
            co_await engine::WaitSeconds(kCloseDelay);
            close->Owner()->SetActive(true);
        }(m_btn_BottomClose),
        Token());
}

void SynthesisOneClickView::DeclareBindings() {
    UIBindings::DeclareWindow<SynthesisOneClickView>(
        {{kAnimator, BindKind::Animator}, {kTip, BindKind::Text}, {kCellGet, BindKind::Rect}});
}

void SynthesisOneClickView::OnScriptGenerator() {
    m_animator_Main = FindChildComponent<engine::Animator>(kAnimator);
    m_text_Tip = FindChildComponent<engine::Text>(kTip);
    m_tf_CellGet = FindChild(kCellGet);
}

void SynthesisOneClickView::OnVisible() {
    engine::Audio::Instance().PlaySound(kMergeAllSound);
    const std::vector<GameModule::EquipmentStructInfo>& merged = Equipment().GetSynMatList();
    for (int i = 0; m_tf_CellGet != nullptr && i < m_tf_CellGet->ChildCount(); ++i) {
        engine::SceneObject* slot = m_tf_CellGet->Child(i);
        engine::SceneObject* object = slot->ChildCount() > 0 ? slot->Child(0) : nullptr;
        if (object == nullptr) {
            continue;
        }
        const bool shown = i < static_cast<int>(merged.size());
        object->SetActive(shown);
        EquipmentItem* cell = object->GetComponent<EquipmentItem>();
        if (shown && cell != nullptr) {
            cell->ShowEquipmentData(merged[static_cast<std::size_t>(i)]);
        }
    }
    PlayQualityState(m_animator_Main, Equipment().GetSynHighestQuality());
    engine::Routines::Start(
        [](SynthesisOneClickView* self) -> engine::Routine {
            co_await engine::WaitSeconds(kShowTime);
            self->Close();
        }(this),
        Token());
}

void SynthesisOneClickView::Close() {
    if (closing) {
        return;
    }
    closing = true;
    UIWindow::Close();
    UIMgr::Instance().ShowWindow<PropRewardView>();
}

} // namespace GameUI
