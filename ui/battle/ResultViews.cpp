/*
 * Builds the four end-of-battle screens from one shared base and a compile-time choice of
 * children. ResultChildren picks the paths from each screen's kPass and kMainLine, and
 * OnScriptGenerator binds them; a field left out of the list stays null and Show skips it. The
 * bindings have to be in place before OnRegisterEvent and Show run, because both silently pass
 * over null controls. On the main line Show also creates an ItemWidget for each settled item.
 */
#include "ui/battle/ResultViews.h"

#include "battle/world/feedback/SoundSystem.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/events/EventBus.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "meta/EquipmentHelper.h"
#include "shell/GameEntryDefine.h"
#include "shell/GameEvents.h"
#include "shell/LocalizationText.h"
#include "ui/battle/BattleUiHelpers.h"
#include "ui/battle/StatisticsView.h"
#include "ui/core/GameUITool.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIMgr.h"

#include <string>

namespace GameUI {

namespace {
constexpr const char* kEquipAtlas = "SpriteAtlas/Icons/Equip";

// The four result screens share their children but for what each shows: a failure its survival
// time, a main-line failure its record, a main-line screen its items.
template <typename V> UIChildren<V> ResultChildren() {
    // The finished list has four entries for RewardChallengeView, five for FailedChallengeView and
    // RewardNormalView, and eight for FailedNormalView. The kill count sits under a different
    // parent on passes and failures.
    UIChildren<V> children{
        {"congrats/m_text_chapter", &V::m_text_chapter},
        {V::kPass ? "szd/m_text_count" : "info/szd2/m_text_count", &V::m_text_count},
        {"m_btn_statistics", &V::m_btn_statistics},
        {"m_btn_continue", &V::m_btn_continue},
    };
    if (!V::kPass)
        children.push_back({"congrats/m_text_time", &V::m_text_time});
    if (!V::kPass && V::kMainLine) {
        children.push_back({"info/m_go_new_record", &V::m_go_new_record});
        children.push_back({"info/m_go_new_record/m_text_best_time", &V::m_text_best_time});
    }
    if (V::kMainLine)
        children.push_back({"Scroll View/Viewport/m_rect_content", &V::m_rect_content, BindKind::Rect});
    return children;
}

} // namespace

const UIChildren<ItemWidget>& ItemWidget::BoundChildren() {
    static const UIChildren<ItemWidget> children{
        {"m_img_quality", &ItemWidget::m_img_quality},
        {"m_img_icon", &ItemWidget::m_img_icon},
        {"m_go_pass", &ItemWidget::m_go_pass},
        {"m_text_count", &ItemWidget::m_text_count},
    };
    return children;
}

void ItemWidget::DeclareBindings() {
    UIBindings::Declare({"ItemWidget", kLayout, UIBindings::Paths<ItemWidget>()});
}

void ItemWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void ItemWidget::Display(const GameModule::SettlePropInfo& prop) {
    if (engine::UiImage* icon = m_img_icon) {
        const int id = GameModule::EquipmentHelper::GetIconID(prop.PropID, prop.Quality);
        icon->SetSprite(engine::Assets::Instance().LoadSprite(kEquipAtlas, std::to_string(id)));
    }
    // When GetQualityShowInfo finds no entry, the frame keeps the sprite it already had.
    if (engine::UiImage* frame = m_img_quality) {
        // The quality frames are the quality table's own backgrounds.
        if (const auto* show = GameModule::EquipmentHelper::GetQualityShowInfo(prop.Quality)) {
            frame->SetSprite(engine::Assets::Instance().LoadSprite(kEquipAtlas, show->BgSource));
        }
    }
    if (engine::Text* count = m_text_count) {
        count->SetText("x " + GameUITool::GetSimpleNumber(static_cast<float>(prop.PropCount)));
    }
}

void ItemWidget::SetPass(bool pass) {
    SetActive(m_go_pass, pass);
}

const UIChildren<FailedNormalView>& FailedNormalView::BoundChildren() {
    // Built on the first call and then shared; the list depends only on the screen's two
    // constants, so it never needs rebuilding.
    static const UIChildren<FailedNormalView> children = ResultChildren<FailedNormalView>();
    return children;
}

void FailedNormalView::DeclareBindings() {
    UIBindings::DeclareWindow<FailedNormalView>();
    // The only place here that declares ItemWidget, although RewardNormalView creates the same
    // cells; dropping this call would take the declaration from both screens.
    ItemWidget::DeclareBindings();
}

void FailedNormalView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

const UIChildren<FailedChallengeView>& FailedChallengeView::BoundChildren() {
    static const UIChildren<FailedChallengeView> children = ResultChildren<FailedChallengeView>();
    return children;
}

void FailedChallengeView::DeclareBindings() {
    UIBindings::DeclareWindow<FailedChallengeView>();
}

void FailedChallengeView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

const UIChildren<RewardNormalView>& RewardNormalView::BoundChildren() {
    static const UIChildren<RewardNormalView> children = ResultChildren<RewardNormalView>();
    return children;
}

void RewardNormalView::DeclareBindings() {
    UIBindings::DeclareWindow<RewardNormalView>();
}

void RewardNormalView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

const UIChildren<RewardChallengeView>& RewardChallengeView::BoundChildren() {
    static const UIChildren<RewardChallengeView> children = ResultChildren<RewardChallengeView>();
    return children;
}

void RewardChallengeView::DeclareBindings() {
    UIBindings::DeclareWindow<RewardChallengeView>();
}

void RewardChallengeView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void ResultViewBase::OnRegisterEvent() {
    if (m_btn_continue != nullptr) {
        m_btn_continue->OnClick().AddListener(
            [] {
                // Does not hide the screen itself: leaving is left to the entry change.
                engine::EventBus::Instance().Send(GameEvents::GameEntryEvent::Get().OnChangeEntry,
                                                  GameDefine::GameEntryDefine::Lobby);
            },
            Token());
    }
    if (m_btn_statistics != nullptr) {
        m_btn_statistics->OnClick().AddListener([] { UIMgr::Instance().ShowWindow<StatisticsView>(); },
                                                Token());
    }
}

void ResultViewBase::Show(const SettleResult& result) {
    if (shown) {
        return;
    }
    // Set before anything is created and not cleared in this class, so a second call neither
    // replays the sound nor adds the item cells again.
    shown = true;
    PlayBattleSound(IsPass() ? SoundResource::Sound_Win : SoundResource::Sound_Lose);
    const AttributeBridge::SettleInfo& info = result.info;
    if (m_text_chapter != nullptr) {
        // The number is passed as an argument, so the source text stays the same for all chapters;
        // chapter 3 supplies "3" for {0}.
        LocalizationExtensoin::SetLocalTextFormat(*m_text_chapter, "章节 {0}",
                                                  GameConfig::Enum::TextSheet::UI,
                                                  {std::to_string(info.EchoInfo.Chapter)});
    }
    if (m_text_count != nullptr) {
        m_text_count->SetText(std::to_string(info.MonsterKills));
    }
    if (!IsPass() && m_text_time != nullptr) {
        m_text_time->SetText(GameUITool::FormatTimeSimple(info.SurvivalTime));
    }
    // Only a main-line failure has these controls bound. A negative maxTime hides the whole group,
    // while zero still shows it.
    if (!IsPass() && IsMainLine() && m_go_new_record != nullptr) {
        m_go_new_record->SetActive(result.maxTime >= 0);
        // With maxTime 120, a run of 90 shows 120 and a run of 150 shows 150; with maxTime 0, a
        // run of 45 shows 45.
        if (m_text_best_time != nullptr && result.maxTime >= 0) {
            // A run that does not beat the record shows the record itself.
            m_text_best_time->SetText(GameUITool::FormatTimeSimple(
                info.SurvivalTime > result.maxTime ? info.SurvivalTime : result.maxTime));
        }
    }
    // Challenge screens end here, so anything meant for all four screens belongs above this check.
    if (!IsMainLine() || m_rect_content == nullptr) {
        return;
    }
    const auto add = [this](const GameModule::SettlePropInfo& prop, bool pass) {
        if (auto* cell = CreateWidgetByResPath<ItemWidget>(ItemWidget::kLayout, m_rect_content)) {
            cell->Display(prop);
            cell->SetPass(pass);
            // Counts only cells that were really created, so itemCount can be lower than the
            // number of props.
            ++itemCount;
        }
    };
    // Pass items come first and carry the pass mark; a prop present in both lists gets two cells,
    // since nothing is merged.
    for (const auto& prop : result.passList) {
        add(prop, true);
    }
    for (const auto& prop : result.rewardList) {
        add(prop, false);
    }
}

} // namespace GameUI
