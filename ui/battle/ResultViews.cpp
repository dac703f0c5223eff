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
const std::string kChapter = "congrats/m_text_chapter";
const std::string kTime = "congrats/m_text_time";
const std::string kFailedCount = "info/szd2/m_text_count";
const std::string kRewardCount = "szd/m_text_count";
const std::string kRecord = "info/m_go_new_record";
const std::string kBestTime = "info/m_go_new_record/m_text_best_time";
const std::string kContent = "Scroll View/Viewport/m_rect_content";
const std::string kStatistics = "m_btn_statistics";
const std::string kContinue = "m_btn_continue";
constexpr const char* kEquipAtlas = "SpriteAtlas/Icons/Equip";

} // namespace

void ItemWidget::DeclareBindings() {
    UIBindings::Declare({"ItemWidget",
                         kLayout,
                         {{"m_img_quality", BindKind::Image},
                          {"m_img_icon", BindKind::Image},
                          {"m_go_pass", BindKind::Object},
                          {"m_text_count", BindKind::Text}}});
}

void ItemWidget::Display(const GameModule::SettlePropInfo& prop) {
    if (auto* icon = FindChildComponent<engine::UiImage>("m_img_icon")) {
        const int id = GameModule::EquipmentHelper::GetIconID(prop.PropID, prop.Quality);
        icon->SetSprite(engine::Assets::Instance().LoadSprite(kEquipAtlas, std::to_string(id)));
    }
    if (auto* frame = FindChildComponent<engine::UiImage>("m_img_quality")) {
        // The quality frames are the quality table's own backgrounds.
        if (const auto* show = GameModule::EquipmentHelper::GetQualityShowInfo(prop.Quality)) {
            frame->SetSprite(engine::Assets::Instance().LoadSprite(kEquipAtlas, show->BgSource));
        }
    }
    if (auto* count = FindChildComponent<engine::Text>("m_text_count")) {
        count->SetText("x " + GameUITool::GetSimpleNumber(static_cast<float>(prop.PropCount)));
    }
}

void ItemWidget::SetPass(bool pass) {
    SetActive(FindChild("m_go_pass"), pass);
}

void ResultViewBase::Declare(const std::string& owner, const std::string& layout, bool pass, bool mainLine) {
    std::vector<UIBinding> bindings{{kChapter, BindKind::Text},
                                    {pass ? kRewardCount : kFailedCount, BindKind::Text},
                                    {kStatistics, BindKind::Button},
                                    {kContinue, BindKind::Button}};
    if (!pass) {
        bindings.push_back({kTime, BindKind::Text});
    }
    if (!pass && mainLine) {
        bindings.push_back({kRecord, BindKind::Object});
        bindings.push_back({kBestTime, BindKind::Text});
    }
    if (mainLine) {
        bindings.push_back({kContent, BindKind::Rect});
    }
    UIBindings::Declare({owner, layout, std::move(bindings)});
}

void FailedNormalView::DeclareBindings() {
    Declare("FailedNormalView", "Prefab/UI/Battle/FailedNormalView", false, true);
    ItemWidget::DeclareBindings();
}
void FailedChallengeView::DeclareBindings() {
    Declare("FailedChallengeView", "Prefab/UI/Battle/FailedChallengeView", false, false);
}
void RewardNormalView::DeclareBindings() {
    Declare("RewardNormalView", "Prefab/UI/Battle/RewardNormalView", true, true);
}
void RewardChallengeView::DeclareBindings() {
    Declare("RewardChallengeView", "Prefab/UI/Battle/RewardChallengeView", true, false);
}

const std::string& ResultViewBase::CountPath() const {
    return IsPass() ? kRewardCount : kFailedCount;
}

void ResultViewBase::OnScriptGenerator() {
    m_text_chapter = FindChildComponent<engine::Text>(kChapter);
    m_text_time = FindChildComponent<engine::Text>(kTime);
    m_text_count = FindChildComponent<engine::Text>(CountPath());
    m_go_new_record = FindChild(kRecord);
    m_text_best_time = FindChildComponent<engine::Text>(kBestTime);
    m_rect_content = FindChild(kContent);
    m_btn_statistics = FindChildComponent<engine::Button>(kStatistics);
    m_btn_continue = FindChildComponent<engine::Button>(kContinue);
}

void ResultViewBase::OnRegisterEvent() {
    if (m_btn_continue != nullptr) {
        m_btn_continue->OnClick().AddListener(
            [] {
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
    shown = true;
    PlayBattleSound(IsPass() ? SoundResource::Sound_Win : SoundResource::Sound_Lose);
    const AttributeBridge::SettleInfo& info = result.info;
    if (m_text_chapter != nullptr) {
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
    if (!IsPass() && IsMainLine() && m_go_new_record != nullptr) {
        m_go_new_record->SetActive(result.maxTime >= 0);
        if (m_text_best_time != nullptr && result.maxTime >= 0) {
            // A run that does not beat the record shows the record itself.
            m_text_best_time->SetText(GameUITool::FormatTimeSimple(
                info.SurvivalTime > result.maxTime ? info.SurvivalTime : result.maxTime));
        }
    }
    if (!IsMainLine() || m_rect_content == nullptr) {
        return;
    }
    const auto add = [this](const GameModule::SettlePropInfo& prop, bool pass) {
        if (auto* cell = CreateWidgetByResPath<ItemWidget>(ItemWidget::kLayout, m_rect_content)) {
            cell->Display(prop);
            cell->SetPass(pass);
            ++itemCount;
        }
    };
    for (const auto& prop : result.passList) {
        add(prop, true);
    }
    for (const auto& prop : result.rewardList) {
        add(prop, false);
    }
}

} // namespace GameUI
