/*
 * Shows one challenge rank before its battle: the chapter title, the debuffs and the rewards.
 * Binding fills the named controls, then OnCreate collects the debuff slots and reward cells from
 * the layout's children. Each time the window becomes visible it reads the focused chapter and
 * rank and redraws from them, while a language change redraws the pair already held. The start
 * button begins the battle, closes the window and announces the change of game entry.
 */
#include "ui/dialogs/ChallengeStartView.h"

#include "config/battle/AttributeTables.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/events/EventBus.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "meta/AttributeBridgeManager.h"
#include "meta/ChallengeModule.h"
#include "meta/ModuleCenter.h"
#include "shell/ConfigMgr.h"
#include "shell/GameEntryDefine.h"
#include "shell/GameEvents.h"
#include "shell/LocalizationMgr.h"
#include "ui/core/EquipmentItem.h"
#include "ui/core/GameUITool.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UICommon.h"
#include "ui/core/UIMgr.h"

#include <string>

namespace GameUI {

namespace {

using GameConfig::Enum::TextSheet;

constexpr const char* kBuffGroup = "Main/CenterPanel/BuffPanel/ViewPort/m_tf_BuffGroup";
constexpr const char* kItemGroup = "Main/CenterPanel/ItemPanel/bg/m_tf_ItemGroup";
constexpr const char* kTalentAtlas = "SpriteAtlas/Icons/Talent";
// These two counts serve the binding table alone; at run time the slots and cells are counted from
// the layout's children.
constexpr int kBuffSlots = 5;
constexpr int kRewardCells = 3;

GameModule::ChallengeModule& Challenge() {
    return GameModule::ModuleCenter::Instance().ChallengeModule();
}

// Null, logged, for an entry id the debuff table does not hold.
const GameConfig::Internal::EffectDebuffCfg* DebuffRow(int entry) {
    const auto* row = ConfigMgr::Instance().Tables().InEffectDebuff().GetOrDefault(entry);
    if (row == nullptr) {
        engine::log::Warning("challenge start: debuff entry {} has no row; its slot stays hidden", entry);
    }
    return row;
}

} // namespace

// The table is built on the first call and shared by all instances. The indexed entries name no
// member, because OnCreate gathers those objects itself.
const UIChildren<ChallengeStartView>& ChallengeStartView::BoundChildren() {
    static const UIChildren<ChallengeStartView> children{
        {"Main/TopPanel/m_text_Title", &ChallengeStartView::m_text_Title},
        {"Main/CenterPanel/BuffPanel/m_text_BuffTitle", &ChallengeStartView::m_text_BuffTitle},
        {kBuffGroup, &ChallengeStartView::m_tf_BuffGroup, BindKind::Rect},
        {UIIndexed{std::string(kBuffGroup) + "/m_go_buff_{}", 1}, kBuffSlots, BindKind::Object},
        {UIIndexed{std::string(kBuffGroup) + "/m_go_buff_{}/Icon", 1}, kBuffSlots, BindKind::Image},
        {UIIndexed{std::string(kBuffGroup) + "/m_go_buff_{}/Text", 1}, kBuffSlots, BindKind::Text},
        {"Main/CenterPanel/ItemPanel/bg/m_text_ItemTitle", &ChallengeStartView::m_text_ItemTitle},
        {kItemGroup, &ChallengeStartView::m_tf_ItemGroup, BindKind::Rect},
        {UIIndexed{std::string(kItemGroup) + "/m_tf_GetItem{}", 1}, kRewardCells, BindKind::Rect},
        {"Main/CenterPanel/m_btn_Start", &ChallengeStartView::m_btn_Start},
        {"Main/CenterPanel/m_btn_Start/m_text_btn", &ChallengeStartView::m_text_btn},
    };
    return children;
}

void ChallengeStartView::DeclareBindings() {
    UIBindings::DeclareWindow<ChallengeStartView>();
}

// Runs before OnRegisterEvent and OnCreate, which rely on the members it fills. Those methods
// still test for null before using a control.
void ChallengeStartView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void ChallengeStartView::OnRegisterEvent() {
    if (m_btn_Start != nullptr) {
        m_btn_Start->OnClick().AddListener([this] { OnStartClick(); }, Token());
    }
}

void ChallengeStartView::OnCreate() {
    // The layout decides how many slots and cells there are.
    if (m_tf_BuffGroup != nullptr) {
        for (int i = 0; i < m_tf_BuffGroup->ChildCount(); ++i) {
            engine::SceneObject* slot = m_tf_BuffGroup->Child(i);
            // Position and not name decides the role here: child 0 of a slot is its icon and child
            // 1 its text. Reordering them in the layout leaves the missing component null, and
            // that part of the slot is then skipped.
            engine::SceneObject* icon = slot->ChildCount() > 0 ? slot->Child(0) : nullptr;
            engine::SceneObject* text = slot->ChildCount() > 1 ? slot->Child(1) : nullptr;
            buffSlots.push_back({slot, icon == nullptr ? nullptr : icon->GetComponent<engine::UiImage>(),
                                 text == nullptr ? nullptr : text->GetComponent<engine::Text>()});
        }
    }
    if (m_tf_ItemGroup != nullptr) {
        for (int i = 0; i < m_tf_ItemGroup->ChildCount(); ++i) {
            // A child without an EquipmentItem takes no place in getItemArr, so reward indexes
            // count the usable cells and not the layout's children. The cells get no click
            // handler.
            if (auto* cell = m_tf_ItemGroup->Child(i)->GetComponent<EquipmentItem>()) {
                cell->Init(nullptr);
                getItemArr.push_back(cell);
            }
        }
    }
    LocalizationMgr::Instance().OnLanguageChanged().AddListener([this] { Refresh(); }, Token());
}

// The focus may have moved since the window was last shown, so it is read again here. Refresh
// itself never reads it and works from curChapter and curRank.
void ChallengeStartView::OnVisible() {
    engine::Audio::Instance().PlaySound(kPopupSound);
    curChapter = Challenge().GetFocusChapter();
    curRank = Challenge().GetFocusRank();
    Refresh();
}

void ChallengeStartView::Refresh() {
    const LocalizationMgr& texts = LocalizationMgr::Instance();
    if (m_text_Title != nullptr) {
        // Some languages end the word with its own space.
        std::string word = texts.GetText("章节", TextSheet::UI);
        while (!word.empty() && word.back() == ' ') {
            word.pop_back();
        }
        m_text_Title->SetText(word + " " + std::to_string(curChapter));
    }
    // The entries are asked for on every redraw and not kept, so a language change builds the
    // debuff texts anew from the same rank.
    ShowBuffs(Challenge().GetChpaterEntry(curChapter, curRank));
    ShowRewards();
}

void ChallengeStartView::ShowBuffs(const std::vector<int>& entries) {
    const LocalizationMgr& texts = LocalizationMgr::Instance();
    // Entry i belongs to slot i. With two entries and five slots, slots 0 and 1 are filled and 2
    // to 4 hidden; entries beyond the last slot are not shown. An entry without a row leaves its
    // own slot hidden and does not shift the later ones to other slots.
    for (std::size_t i = 0; i < buffSlots.size(); ++i) {
        const BuffSlot& slot = buffSlots[i];
        const auto* row = i < entries.size() ? DebuffRow(entries[i]) : nullptr;
        slot.slot->SetActive(row != nullptr);
        if (row == nullptr) {
            continue;
        }
        if (slot.text != nullptr) {
            // The two format arguments are the opening and closing colour tags, so the description
            // text decides which of its words are highlighted.
            slot.text->SetText(texts.GetTextFormat(row->Desc, TextSheet::Common,
                                                   GameUITool::GetColorStartTagStr(titleColor),
                                                   GameUITool::GetColorEndTagStr()));
            // The text is fitted to its new content before ArrangeChildren runs below, so the
            // group is laid out with the final sizes. Swapping the two would place the slots by
            // the previous text's size.
            engine::FitContent(*slot.text->Owner());
        }
        if (slot.icon != nullptr) {
            slot.icon->SetSprite(
                engine::Assets::Instance().LoadSprite(kTalentAtlas, std::to_string(row->IconSource)));
            // The native size belongs to the sprite just assigned, so this has to follow
            // SetSprite.
            slot.icon->SetNativeSize();
        }
    }
    if (m_tf_BuffGroup != nullptr) {
        engine::ArrangeChildren(*m_tf_BuffGroup);
    }
}

void ChallengeStartView::ShowRewards() {
    const std::vector<GameModule::PropInfo> rewards = Challenge().GetPropReward(curChapter, curRank);
    const bool collected = Challenge().HasCollectReward(curChapter, curRank);
    // With two rewards and three cells, the third cell is switched off; rewards beyond the last
    // cell are not shown. A cell is activated before it is filled.
    for (std::size_t i = 0; i < getItemArr.size(); ++i) {
        EquipmentItem* cell = getItemArr[i];
        cell->Owner()->SetActive(i < rewards.size());
        if (i >= rewards.size()) {
            continue;
        }
        cell->ShowPropItemData(rewards[i].PropID, rewards[i].Count);
        // The collected state covers the rank as a whole, so all visible cells are marked
        // together.
        cell->SetSynState(collected ? SynItemState::Selected : SynItemState::Normal, true);
    }
    // Arranged last, once it is settled which cells are active.
    if (m_tf_ItemGroup != nullptr) {
        engine::ArrangeChildren(*m_tf_ItemGroup);
    }
}

// The battle is set up as a challenge before the entry change is sent, so listeners run after
// that. The close happens inside this window's own button handler, which works because the manager
// keeps closed windows until the end of the frame. The code after the close uses no member of the
// window.
void ChallengeStartView::OnStartClick() {
    // A challenge costs no energy.
    AttributeBridge::AttributeBridgeManager::Instance().StartNewBattle(
        AttributeBridge::BattleType::Challenge);
    UIMgr::Instance().CloseWindow<ChallengeStartView>();
    engine::EventBus::Instance().Send(GameEvents::GameEntryEvent::Get().OnChangeEntry,
                                      GameDefine::GameEntryDefine::Battle);
}

} // namespace GameUI
