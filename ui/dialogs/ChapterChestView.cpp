/*
 * Shows a chapter's chests, one row per rank, and lets the player claim the next one or all that
 * are ready. Refresh reads the reward chapter, reward rank and ready count from the player module
 * and hands them to each row with a claim callback. A claim does not redraw anything itself: the
 * listener on the ChapterChest data field opens the reward popup and refreshes the rows. OnCreate
 * adds that listener and OnDestroy has to remove it.
 */
#include "ui/dialogs/ChapterChestView.h"

#include "config/lobby/ChapterTables.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "meta/RedotMgr.h"
#include "meta/ShowPropMgr.h"
#include "shell/LocalizationMgr.h"
#include "ui/core/ButtonExtension.h"
#include "ui/core/PropRewardView.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UICommon.h"
#include "ui/core/UIMgr.h"

#include <string>

namespace GameUI {

namespace {

using GameConfig::Enum::TextSheet;

constexpr const char* kRootGroup = "Main/CenterPanel/BG/m_tf_RootGroup";

GameModule::PlayerModule& Player() {
    return GameModule::ModuleCenter::Instance().PlayerModule();
}

} // namespace

// The paths are relative to one chest object, so the same table serves Init for a single row and
// the window's table for all Chest entries.
const UIChildren<ChapterChestViewChest>& ChapterChestViewChest::BoundChildren() {
    using Chest = ChapterChestViewChest;
    static const UIChildren<Chest> parts{
        {"TitleTxt", &Chest::TitleTxt},
        {"DescTxt", &Chest::DescTxt},
        {"CollectBtn", &Chest::CollectBtn},
        {UIIndexed{"Anim{}"}, &Chest::AnimArr},
        {"TagObj", &Chest::TagObj},
        {"ChestTagObj", &Chest::ChestTagObj},
        {UIIndexed{"Items/Item{}"}, &Chest::ItemArr, BindKind::Object},
    };
    return parts;
}

void ChapterChestViewChest::Init(engine::SceneObject& cell) {
    UIBindings::Bind(*this, &cell);
    for (int i = 0; i < kItemCells; ++i) {
        // The row is too narrow for names under its cells; a tap on a cell tells what it holds.
        if (engine::Text* name = ItemArr[i] == nullptr ? nullptr : ItemArr[i]->Parts().name.Get()) {
            name->Owner()->SetActive(false);
        }
    }
    if (CollectBtn != nullptr) {
        // The handler captures this row's address, so the row must stay where it is for as long as
        // the button can be clicked.
        CollectBtn->OnClick().AddListener([this] { OnItemClick(); });
    }
}

void ChapterChestViewChest::OnItemClick() {
    // Taking the callback out first makes a second tap do nothing until SetChestData supplies a
    // new one. It also keeps the running function alive if the claim leads to a refresh that
    // assigns action again.
    if (auto claim = std::exchange(action, nullptr)) {
        claim();
    }
}

void ChapterChestViewChest::SetChestData(int chapter, int rank, int rewardRank, int count,
                                         std::function<void()> claim) {
    const LocalizationMgr& texts = LocalizationMgr::Instance();
    const auto* row = GameModule::LobbyTables().TbChapterMain().GetOrDefault(chapter);
    if (TitleTxt != nullptr) {
        TitleTxt->SetText(texts.GetText("章节", TextSheet::UI) + std::to_string(chapter));
    }
    // Without a time for this rank the text is left as it was. The table holds seconds and the
    // text speaks of minutes, so 300 is shown as 5.
    if (DescTxt != nullptr && row != nullptr && rank < static_cast<int>(row->TimeArr.size())) {
        DescTxt->SetText(
            texts.GetTextFormat("生存超过{0}分钟才可领取", TextSheet::UI, row->TimeArr[rank] / 60));
    }
    // Only the row at the reward rank can be claimed, and only while a chest is ready. The
    // callback is stored for the other rows too, but their buttons are not interactable.
    const bool current = rank == rewardRank;
    ButtonExtension::SetButtonInteractable(CollectBtn, current && count > 0);
    action = std::move(claim);
    // With rewardRank 1 and count 1, rank 0 plays opened, rank 1 ready and rank 2 closed. With
    // count 0, rank 1 plays closed as well.
    const char* state = rank < rewardRank ? kOpened : current && count > 0 ? kReady : kClosed;
    for (int i = 0; i < kRanks; ++i) {
        if (engine::Animator* animator = AnimArr[i]) {
            // A row holds one animator per rank and shows just the one matching its own rank. The
            // object is activated before Play is called on it.
            animator->Owner()->SetActive(i == rank);
            if (i == rank) {
                animator->Play(state);
            }
        }
    }
    for (engine::SceneObject* tag : {TagObj, ChestTagObj}) {
        if (tag != nullptr) {
            tag->SetActive(rank < rewardRank);
        }
    }
    ShowRewards(chapter, rank);
}

// Hands out the next unused cell and advances the caller's counter only when it returns one. Null
// means there is no cell to give, and the caller then leaves that reward out.
EquipmentItem* ChapterChestViewChest::TakeCell(int& used, EquipmentItemClick click) {
    if (used >= kItemCells || ItemArr[used] == nullptr) {
        return nullptr;
    }
    EquipmentItem* cell = ItemArr[used++];
    cell->Owner()->SetActive(true);
    // Cells are used again on every refresh, so the old events are cleared before the new click
    // handler is set.
    cell->ClearEvent();
    cell->Init(std::move(click));
    return cell;
}

void ChapterChestViewChest::ShowRewards(int chapter, int rank) {
    const auto* row = GameModule::LobbyTables().TbChapterMain().GetOrDefault(chapter);
    // Equipment and props share this counter, so props continue in the cell after the last piece
    // of equipment. Two pieces of equipment, a prop with id 0 and a valid prop fill cells 0, 1 and
    // 2, because the zero id is skipped without taking a cell; cells from 3 on are hidden.
    int used = 0;
    if (row != nullptr && rank < static_cast<int>(row->ChestEquipmentRewards.size())) {
        for (const auto& reward : row->ChestEquipmentRewards[rank]) {
            if (reward.ID <= 0) {
                continue;
            }
            // The reward is captured by value, since the handler runs on a later tap, long after
            // the loop variable is gone.
            EquipmentItem* item = TakeCell(used, [reward](int, EquipmentItemType, glm::vec3) {
                GameModule::ShowPropMgr::Instance().ShowProp(GameModule::ShowPropType::EquipmentNone,
                                                             reward.ID, reward.Quality, reward.Level);
            });
            if (item != nullptr) {
                item->ShowEquipmentData({0, reward.ID, reward.Level, reward.Quality});
            }
        }
    }
    if (row != nullptr && rank < static_cast<int>(row->ChestPropRewards.size())) {
        for (const auto& reward : row->ChestPropRewards[rank]) {
            if (reward.PropID <= 0) {
                continue;
            }
            EquipmentItem* item = TakeCell(used, [id = reward.PropID](int, EquipmentItemType, glm::vec3 at) {
                GameModule::ModuleCenter::Instance().ShowInfoBubble(at, id, nullptr, kBubbleOffset);
            });
            if (item != nullptr) {
                item->ShowPropItemData(reward.PropID, reward.Count);
            }
        }
    }
    // Cells left from a fuller earlier refresh would otherwise keep showing their old rewards.
    for (int i = used; i < kItemCells; ++i) {
        if (ItemArr[i] != nullptr) {
            ItemArr[i]->Owner()->SetActive(false);
        }
    }
}

const UIChildren<ChapterChestView>& ChapterChestView::BoundChildren() {
    static const UIChildren<ChapterChestView> children{
        {"Main/CenterPanel/BG/Title/m_text_Title", &ChapterChestView::m_text_Title},
        {kRootGroup, &ChapterChestView::m_tf_RootGroup, BindKind::Rect},
        {UIIndexed{std::string(kRootGroup) + "/Chest{}"}, ChapterChestViewChest::kRanks,
         ChapterChestViewChest::BoundChildren()},
        {"Main/CenterPanel/BG/m_btn_Receive", &ChapterChestView::m_btn_Receive},
        {"Main/CenterPanel/BG/m_btn_Receive/m_text_ReceiveBtn", &ChapterChestView::m_text_ReceiveBtn},
        {"Main/CenterPanel/BG/m_btn_Back", &ChapterChestView::m_btn_Back},
    };
    return children;
}

void ChapterChestView::DeclareBindings() {
    UIBindings::DeclareWindow<ChapterChestView>();
}

void ChapterChestView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

// The two claim paths differ: this button claims everything through OnClaimClick, while a row's
// button claims a single reward through OnReceiveClick.
void ChapterChestView::OnRegisterEvent() {
    if (m_btn_Back != nullptr) {
        m_btn_Back->OnClick().AddListener([this] { Close(); }, Token());
    }
    if (m_btn_Receive != nullptr) {
        m_btn_Receive->OnClick().AddListener([this] { OnClaimClick(); }, Token());
    }
}

void ChapterChestView::OnCreate() {
    LocalizationMgr::Instance().OnLanguageChanged().AddListener([this] { Refresh(); }, Token());
    if (m_tf_RootGroup != nullptr) {
        // Sized once, before any Init, because each row's button handler keeps a pointer to its
        // row. Growing the array afterwards could move the rows and leave those pointers dangling.
        chestArr.resize(static_cast<std::size_t>(m_tf_RootGroup->ChildCount()));
        for (int i = 0; i < m_tf_RootGroup->ChildCount(); ++i) {
            chestArr[static_cast<std::size_t>(i)].Init(*m_tf_RootGroup->Child(i));
        }
    }
    // The address is kept so that OnDestroy can ask whether the hub still exists without calling
    // Instance().
    hub = &GameModule::ModuleCenter::Instance();
    // This registration takes no token, unlike the button listeners, so the callback checks a
    // captured one before it touches the window. The returned id is needed to remove the listener.
    chestListener = GameModule::ModuleCenter::Instance().DataFieldModule().AddChangeListener(
        GameModule::DataFieldName::ChapterChest, [this, token = Token()](double, double, int) {
            if (!token.Expired()) {
                OnChange();
            }
        });
}

void ChapterChestView::OnVisible() {
    engine::Audio::Instance().PlaySound(kPopupSound);
    Refresh();
}

// Runs for each reported change of the ChapterChest field, whoever caused it, so the reward popup
// is not tied to a click in this window.
void ChapterChestView::OnChange() {
    UIMgr::Instance().ShowWindow<PropRewardView>();
    Refresh();
}

void ChapterChestView::Refresh() {
    GameModule::PlayerModule& player = Player();
    const int chapter = player.GetRewardChapter();
    const int rewardRank = player.GetRewardRank();
    // Despite its name the call yields a number: it feeds the row state, the claim-all button and
    // the red dot alike, so the three agree after each refresh.
    const int ready = player.IsHaveChapterChest();
    for (std::size_t rank = 0; rank < chestArr.size(); ++rank) {
        chestArr[rank].SetChestData(chapter, static_cast<int>(rank), rewardRank, ready,
                                    [this] { OnReceiveClick(); });
    }
    ButtonExtension::SetButtonInteractable(m_btn_Receive, ready > 0);
    GameModule::RedotMgr::Instance().SetRedNodeState(GameModule::RedotMgr::RedPathType::ChapterChestBtn,
                                                     ready);
}

void ChapterChestView::OnReceiveClick() {
    // The count is read again at the time of the click, since the value from the last refresh may
    // be out of date.
    if (Player().IsHaveChapterChest() > 0) {
        Player().CollectReward();
    }
}

void ChapterChestView::OnClaimClick() {
    if (Player().IsHaveChapterChest() > 0) {
        Player().CollectAllReward();
    }
}

// An id of 0 stands for no listener. Resetting it at the end makes a repeated call harmless.
void ChapterChestView::OnDestroy() {
    // On quit the hub may already be gone, and its listeners with it.
    if (chestListener != 0 && engine::SingletonRegistry::Contains(hub)) {
        GameModule::ModuleCenter::Instance().DataFieldModule().RemoveChangeListener(
            GameModule::DataFieldName::ChapterChest, chestListener);
    }
    chestListener = 0;
}

} // namespace GameUI
