/*
 * Runs the popups around merging equipment: a question with two answers, the result of one merge
 * and the result of merge-all. The result windows read the equipment module when they become
 * visible, so the merge data has to be stored there before they open. Both play an animator state
 * for the module's highest merged quality and start a delayed routine under the window's Token():
 * one brings back the close button, the other closes the window and leads to the rewards popup.
 * The confirm window holds no merge data, only the callbacks its opener sets.
 */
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
#include "ui/core/UICommon.h"
#include "ui/core/UIMgr.h"

#include <string>

namespace GameUI {

namespace {

constexpr const char* kAnimator = "m_animator_Main";
constexpr const char* kTip = "m_animator_Main/CenterPanel/SyntheticPanel/bg_di/dizuo01/m_text_Tip";

constexpr const char* kMergeSound = "Sound/Lobby/ZW_equipment_merge.ogg";
constexpr const char* kMergeAllSound = "Sound/Lobby/ZW_equipment_merge_all.ogg";

GameModule::EquipmentModule& Equipment() {
    return GameModule::ModuleCenter::Instance().EquipmentModule();
}

} // namespace

// The animator's states must carry the enumerator names, as the name is the only link between a
// quality and its animation.
void PlayQualityState(engine::Animator* animator, GameModule::PropQuality quality) {
    if (animator != nullptr) {
        animator->Play(std::string(GameConfig::Enum::EnumName(quality)), 0.0f);
    }
}

const UIChildren<SynthesisConfirmView>& SynthesisConfirmView::BoundChildren() {
    static const UIChildren<SynthesisConfirmView> children{
        {"Main/TopPanel/m_text_Title", &SynthesisConfirmView::m_text_Title},
        {"Main/TopPanel/m_btn_Close", &SynthesisConfirmView::m_btn_Close},
        {"Main/CenterPanel/m_btn_Confirm", &SynthesisConfirmView::m_btn_Confirm},
        {"Main/CenterPanel/m_btn_Confirm/m_text_btnConfirm", &SynthesisConfirmView::m_text_btnConfirm},
        {"Main/CenterPanel/m_btn_Cancel", &SynthesisConfirmView::m_btn_Cancel},
        {"Main/CenterPanel/m_btn_Cancel/m_text_btnCancel", &SynthesisConfirmView::m_text_btnCancel},
    };
    return children;
}

void SynthesisConfirmView::DeclareBindings() {
    UIBindings::DeclareWindow<SynthesisConfirmView>();
}

void SynthesisConfirmView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void SynthesisConfirmView::OnRegisterEvent() {
    // Both buttons share this wiring. The member pointer is read at click time, so the opener may
    // set OnConfirm and OnCancel after the listeners are in place.
    const auto answer = [this](engine::Button* button, std::function<void()> SynthesisConfirmView::*action) {
        if (button != nullptr) {
            button->OnClick().AddListener(
                [this, action] {
                    // The callback is copied before it runs, so it stays alive even if it
                    // reassigns the member it came from. An empty one is skipped and the window
                    // still closes.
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

const UIChildren<EquipmentSyntheticResultView>& EquipmentSyntheticResultView::BoundChildren() {
    using View = EquipmentSyntheticResultView;
    // The last seven rows bind into the nested `preview` through two member pointers, the struct's
    // and the text's, so the window needs no fields of its own for them.
    static const UIChildren<View> children{
        {kAnimator, &EquipmentSyntheticResultView::m_animator_Main},
        {kTip, &EquipmentSyntheticResultView::m_text_Tip},
        {"m_animator_Main/CenterPanel/SyntheticPanel/CellGet/m_tf_GetItem",
         &EquipmentSyntheticResultView::m_tf_GetItem, BindKind::Rect},
        {"m_animator_Main/CenterPanel/SyntheticPanel/CellGet/m_tf_BaseItem",
         &EquipmentSyntheticResultView::m_tf_BaseItem, BindKind::Rect},
        {"m_animator_Main/TopPanel/m_btn_BottomClose", &EquipmentSyntheticResultView::m_btn_BottomClose},
        {"m_animator_Main/TopPanel/m_btn_BottomClose/m_text_btn", &EquipmentSyntheticResultView::m_text_btn},
        {"m_animator_Main/TopPanel/m_text_LevelDesc", &View::preview, &SynthesisPreview::levelDesc},
        {"m_animator_Main/TopPanel/m_text_LevelBase", &View::preview, &SynthesisPreview::levelBase},
        {"m_animator_Main/TopPanel/m_text_LevelGet", &View::preview, &SynthesisPreview::levelGet},
        {"m_animator_Main/TopPanel/m_text_AttrDesc", &View::preview, &SynthesisPreview::attrDesc},
        {"m_animator_Main/TopPanel/m_text_AttrBase", &View::preview, &SynthesisPreview::attrBase},
        {"m_animator_Main/TopPanel/m_text_AttrGet", &View::preview, &SynthesisPreview::attrGet},
        {"m_animator_Main/TopPanel/m_text_EntryDesc", &View::preview, &SynthesisPreview::entry},
    };
    return children;
}

void EquipmentSyntheticResultView::DeclareBindings() {
    UIBindings::DeclareWindow<EquipmentSyntheticResultView>();
}

void EquipmentSyntheticResultView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void EquipmentSyntheticResultView::OnRegisterEvent() {
    if (m_btn_BottomClose != nullptr) {
        m_btn_BottomClose->OnClick().AddListener([this] { Close(); }, Token());
    }
}

void EquipmentSyntheticResultView::OnCreate() {
    // A missing object or component gives null, which OnVisible tests before it fills the cell.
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
    // Without a rule the quality stays as it is, and both cells and both preview columns then show
    // the same values.
    const GameModule::PropQuality raised = rule == nullptr ? base.Quality : rule->Quality;
    if (baseScript != nullptr) {
        baseScript->ShowEquipmentData(base);
    }
    if (getScript != nullptr) {
        // UID, id and level are those of the base piece; only the quality differs.
        getScript->ShowEquipmentData({base.UID, base.ID, base.Level, raised});
    }
    preview.Show(base.ID, base.Level, base.Quality, raised);
    PlayQualityState(m_animator_Main, Equipment().GetSynHighestQuality());
    if (m_btn_BottomClose == nullptr) {
        return;
    }
    // This button is the one way to close that the class wires up, so hiding it holds the window
    // open until the routine below shows it again.
    m_btn_BottomClose->Owner()->SetActive(false);
    // The button is a parameter, not a capture: a coroutine frame copies its parameters, while
    // captures live in the lambda object, which is gone once this statement ends. The return above
    // ensures it isn't null.
    engine::Routines::Start(
        [](engine::Button* close) -> engine::Routine {
            co_await engine::WaitSeconds(kCloseDelay);
            close->Owner()->SetActive(true);
        }(m_btn_BottomClose),
        Token());
}

const UIChildren<SynthesisOneClickView>& SynthesisOneClickView::BoundChildren() {
    static const UIChildren<SynthesisOneClickView> children{
        {kAnimator, &SynthesisOneClickView::m_animator_Main},
        {kTip, &SynthesisOneClickView::m_text_Tip},
        {"m_animator_Main/CenterPanel/SyntheticPanel/m_tf_CellGet", &SynthesisOneClickView::m_tf_CellGet,
         BindKind::Rect},
    };
    return children;
}

void SynthesisOneClickView::DeclareBindings() {
    UIBindings::DeclareWindow<SynthesisOneClickView>();
}

void SynthesisOneClickView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void SynthesisOneClickView::OnVisible() {
    engine::Audio::Instance().PlaySound(kMergeAllSound);
    const std::vector<GameModule::EquipmentStructInfo>& merged = Equipment().GetSynMatList();
    // Unused slots leave the row, so the row's layout centres the pieces shown under the glow.
    for (int i = 0; m_tf_CellGet != nullptr && i < m_tf_CellGet->ChildCount(); ++i) {
        engine::SceneObject* slot = m_tf_CellGet->Child(i);
        // With five slots and three merged pieces, slots 0 to 2 are shown and filled while 3 and 4
        // are switched off. Pieces beyond the slot count aren't drawn.
        const bool shown = i < static_cast<int>(merged.size());
        slot->SetActive(shown);
        EquipmentItem* cell =
            slot->ChildCount() > 0 ? slot->Child(0)->GetComponent<EquipmentItem>() : nullptr;
        if (shown && cell != nullptr) {
            cell->ShowEquipmentData(merged[static_cast<std::size_t>(i)]);
        }
    }
    PlayQualityState(m_animator_Main, Equipment().GetSynHighestQuality());
    engine::Routines::Start(
        [](SynthesisOneClickView* self) -> engine::Routine {
            co_await engine::WaitSeconds(kShowTime);
            // This reaches the override below, so running out of time leads to the rewards just as
            // closing early does.
            self->Close();
        }(this),
        Token());
}

void SynthesisOneClickView::Close() {
    if (closing) {
        return;
    }
    // Set before the base Close, so a further call, such as the timer's after an early close,
    // returns above and the popup is opened once.
    closing = true;
    UIWindow::Close();
    UIMgr::Instance().ShowWindow<PropRewardView>();
}

} // namespace GameUI
