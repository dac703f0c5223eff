/*
 * Fills a scrolling list with one row per challenge chapter and handles taps on the ranks inside.
 * The list asks OnGetItemByIndex for rows, which reuses or builds a ChallengeWeightItem, and that
 * row passes state down to its rank items. Taps travel back up through the stored callbacks to
 * ChallengeWidget::OnItemClick, which shows a tip, claims a reward or opens the start window. The
 * first entry builds the list in steps; later entries only scroll to the focus row.
 */
#include "ui/lobby/ChallengeWidget.h"

#include "config/lobby/ChapterTables.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ListView.h"
#include "meta/ChallengeModule.h"
#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "shell/GameDefine.h"
#include "shell/LocalizationMgr.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UICommon.h"
#include "ui/core/UIMgr.h"

#include <string>
#include <vector>

namespace GameUI {

namespace {

using GameConfig::Enum::TextSheet;

constexpr const char* kItemTemplate = "Item";

GameModule::ChallengeModule& Challenge() {
    return GameModule::ModuleCenter::Instance().ChallengeModule();
}

} // namespace

const UIChildren<ChallengeWeightRankItem>& ChallengeWeightRankItem::BoundChildren() {
    // The empty path stands for the node itself, which must carry the button that Init looks up.
    static const UIChildren<ChallengeWeightRankItem> parts{
        {"", BindKind::Button},
        {"IconImg", &ChallengeWeightRankItem::IconImg},
        {"CollectObj", &ChallengeWeightRankItem::CollectObj},
        {"CollectedTxtObj", &ChallengeWeightRankItem::CollectedTxtObj},
        {"LockTxtObj", &ChallengeWeightRankItem::LockTxtObj},
        {UIIndexed{"Star{}"}, &ChallengeWeightRankItem::StartObjArr},
        {UIIndexed{"Chest{}"}, &ChallengeWeightRankItem::ChestAnimArr},
    };
    return parts;
}

// Called once per node, right after the component is added; a second call would add a second click
// listener and report each tap twice.
void ChallengeWeightRankItem::Init() {
    engine::SceneObject& node = *Owner();
    UIBindings::Bind(*this, &node);
    if (auto* button = node.GetComponent<engine::Button>()) {
        button->OnClick().AddListener([this] { OnItemClick(); });
    }
}

// Writes each mark, chest and star either on or off, since the row may have shown another chapter
// before. A missing part is skipped and the rest is still written.
void ChallengeWeightRankItem::SetData(const ChallengeRankItemInfo& info) {
    if (engine::UiImage* icon = IconImg.Get()) {
        if (const auto* row = GameModule::LobbyTables().TbChallenge().GetOrDefault(info.Chapter)) {
            icon->SetSprite(
                engine::Assets::Instance().LoadSprite(kChapterAtlas, std::to_string(row->SourceID)));
        }
        // The tint is set even when the chapter has no table row, in which case the earlier sprite
        // stays.
        icon->SetColor(info.Opened ? HightColor : MaskColor);
    }
    curChapter = info.Chapter;
    curRank = info.Rank;
    const std::pair<engine::SceneObject*, bool> marks[] = {{LockTxtObj.Get(), info.Locked},
                                                           {CollectedTxtObj.Get(), info.Collected},
                                                           {CollectObj.Get(), info.Collect}};
    for (const auto& [mark, shown] : marks) {
        if (mark != nullptr) {
            mark->SetActive(shown);
        }
    }
    for (int i = 0; i < kRanks; ++i) {
        engine::Animator* chest = ChestAnimArr[i].Get();
        if (chest == nullptr) {
            continue;
        }
        // At most one chest shows: the one whose index equals this node's rank, and only while its
        // reward waits.
        const bool active = info.Collect && i == curRank;
        chest->Owner()->SetActive(active);
        if (active) {
            // The animator starts its state once it has woken in the scene.
            engine::tween::DelayedCall(kChestDelay, [handle = ChestAnimArr[i]] {
                // The handle is resolved when the delay ends, not when it starts: within those
                // 0.05 s the chest may have been destroyed, or hidden by another SetData.
                engine::Animator* animator = handle.Get();
                if (animator != nullptr && animator->Owner()->ActiveInHierarchy()) {
                    animator->Play(kChestState);
                }
            }).SetLink(Owner());
        }
    }
    // Here curRank is the rank this node stands for, not the player's progress, so node 2 shows
    // its third star object alone.
    for (int i = 0; i < kRanks; ++i) {
        if (engine::SceneObject* stars = StartObjArr[i].Get()) {
            stars->SetActive(i == curRank);
        }
    }
}

void ChallengeWeightRankItem::OnItemClick() {
    if (OnItemClickEvent) {
        OnItemClickEvent(curChapter, curRank);
    }
}

const UIChildren<ChallengeWeightItem>& ChallengeWeightItem::BoundChildren() {
    // The rank nodes are listed twice: once as the row's own parts, and once with the parts that
    // each rank item binds below them.
    static const UIChildren<ChallengeWeightItem> parts{
        {"TitleTxt", &ChallengeWeightItem::TitleTxt},
        {"RankGroup", &ChallengeWeightItem::RankGroup, BindKind::Rect},
        {UIIndexed{"RankGroup/Rank{}"}, &ChallengeWeightItem::RankNodeArr},
        {UIIndexed{"RankGroup/Rank{}"}, ChallengeWeightRankItem::kRanks,
         ChallengeWeightRankItem::BoundChildren()},
        {"UnLockBgObj", &ChallengeWeightItem::UnLockBgObj},
        {"HightBgObj", &ChallengeWeightItem::HightBgObj},
        {"LockBgObj", &ChallengeWeightItem::LockBgObj},
        {"LockIconObj", &ChallengeWeightItem::LockIconObj},
    };
    return parts;
}

// Gives each rank node its item component and a copy of the click callback. A missing node is
// logged and leaves its ItemArr entry empty, which SetRankItem then skips.
void ChallengeWeightItem::Init(ChallengeRankItemClick click) {
    UIBindings::Bind(*this, Owner());
    for (int i = 0; i < ChallengeWeightRankItem::kRanks; ++i) {
        engine::SceneObject* node = RankNodeArr[i].Get();
        if (node == nullptr) {
            engine::log::Error("challenge row: rank node {} is missing", i);
            continue;
        }
        auto* item = node->AddComponent<ChallengeWeightRankItem>();
        item->Init();
        item->OnItemClickEvent = click;
        ItemArr[i] = item;
    }
}

// Lets a layout lack a part: an empty handle is passed over without a message.
void ChallengeWeightItem::SetShown(const engine::Handle<engine::SceneObject>& part, bool shown) {
    if (engine::SceneObject* object = part.Get()) {
        object->SetActive(shown);
    }
}

// Shows a reached chapter. The index counts from 0 and chapters from 1, so chapterIndex is set
// first; SetTitle and SetRankItem both read it. Together they undo what HideRankItem wrote when
// the row is reused.
void ChallengeWeightItem::SetData(int index, const GameModule::ChallengeChapterInfo& info, bool hight) {
    chapterIndex = index + 1;
    SetTitle();
    SetRankItem(info, hight);
    SetShown(LockIconObj, false);
}

void ChallengeWeightItem::SetTitle() {
    engine::Text* title = TitleTxt.Get();
    if (title == nullptr) {
        return;
    }
    // Without a table row the title keeps its number and an empty name, as in "—— 4. ——".
    const auto* row = GameModule::LobbyTables().TbChapterMain().GetOrDefault(chapterIndex);
    const std::string name =
        row == nullptr ? std::string() : LocalizationMgr::Instance().GetText(row->Title, TextSheet::Common);
    title->SetText("—— " + std::to_string(chapterIndex) + "." + name + " ——");
}

void ChallengeWeightItem::SetRankItem(const GameModule::ChallengeChapterInfo& info, bool hight) {
    for (int r = 0; r < ChallengeWeightRankItem::kRanks; ++r) {
        ChallengeWeightRankItem* node = ItemArr[r].Get();
        if (node == nullptr) {
            continue;
        }
        // Example: with CurRank 1 and only tag 0 set, rank 0 is collected, rank 1 is open and rank
        // 2 is locked. Were tag 0 clear, rank 0 would show its chest instead.
        const bool collected = info.CollectTag[static_cast<std::size_t>(r)];
        // The values fill ChallengeRankItemInfo by position: Chapter, Rank, Locked, Collected,
        // Opened, Collect. Reordering that struct's fields would silently swap the marks.
        node->SetData({chapterIndex, r, r > info.CurRank, collected, r == info.CurRank,
                       r < info.CurRank && !collected});
    }
    SetShown(UnLockBgObj, !hight);
    SetShown(HightBgObj, hight);
    SetShown(LockBgObj, false);
    SetShown(RankGroup, true);
}

// Shows the row after the last reached chapter. With three chapters in the line it gets index 3
// and names chapter 4. It sets the same parts as SetData to the opposite case, so a reused row
// keeps no open background or ranks.
void ChallengeWeightItem::HideRankItem(int index) {
    chapterIndex = index + 1;
    if (engine::Text* title = TitleTxt.Get()) {
        title->SetText(
            LocalizationMgr::Instance().GetTextFormat("通关第{0}章解锁", TextSheet::UI, chapterIndex));
    }
    SetShown(UnLockBgObj, false);
    SetShown(HightBgObj, false);
    SetShown(LockBgObj, true);
    SetShown(RankGroup, false);
    SetShown(LockIconObj, true);
}

const UIChildren<ChallengeWidget>& ChallengeWidget::BoundChildren() {
    static const UIChildren<ChallengeWidget> children{
        {"", &ChallengeWidget::listView},
        {"", BindKind::ScrollRect},
        {std::string("Viewport/Content/") + kItemTemplate, ChallengeWeightItem::BoundChildren()},
    };
    return children;
}

void ChallengeWidget::DeclareBindings() {
    UIBindings::Declare({"ChallengeWidget", kLayoutPath, UIBindings::Paths<ChallengeWidget>()});
}

void ChallengeWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

// After the first visit the rows are kept and just the scroll position is renewed. Init's list is
// filled later by BuildSteps, which does its own scrolling.
void ChallengeWidget::OnEnter(const ActionParam&, bool) {
    if (!inited) {
        Init();
    } else {
        MoveToCurIndex();
    }
    Show(true);
}

void ChallengeWidget::Init() {
    // Set before the list check, so a layout without a list logs its error once and not at each
    // entry.
    inited = true;
    if (listView == nullptr) {
        engine::log::Error("challenge tab: the layout has no list view");
        return;
    }
    // Starts with no rows; BuildSteps raises the count after the slide.
    listView->Init(0, [this](engine::ListView& list, int index) { return OnGetItemByIndex(list, index); });
    // The rows are written in the language of the moment.
    LocalizationMgr::Instance().OnLanguageChanged().AddListener(
        [this] {
            if (listView != nullptr) {
                listView->RefreshAllShownItems();
            }
        },
        Token());
    engine::Routines::Start(BuildSteps(), Token());
}

// Counts run from 1 up to one below the limit chosen here: size 5 gives 1, 2, 3, 4, while size 10
// gives 1, 2, 3. Sizes 0 and 1 give no steps at all.
std::vector<int> ChallengeWidget::StepCounts(int size) {
    const int count = size < kStepLimit ? size : kStepCount;
    std::vector<int> counts;
    for (int i = 1; i < count; ++i) {
        counts.push_back(i);
    }
    return counts;
}

// Runs only after Init has found a list, hence no null test. The tab's token is handed to the
// routine, as it uses members after each wait.
engine::Routine ChallengeWidget::BuildSteps() {
    co_await engine::WaitSeconds(GameDefine::LobbyDefine::PalenSlideTime);
    for (int count : StepCounts(static_cast<int>(Challenge().GetChapterInfoList().size()))) {
        listView->SetItemCount(count);
        co_await engine::WaitFixedStep();
    }
    // The size is read again because the line may have grown during the waits. Refresh then adds
    // the locked row, which the steps leave out.
    listView->SetItemCount(static_cast<int>(Challenge().GetChapterInfoList().size()));
    Refresh(true);
}

// Takes the count and the contents anew from the module. Pass true to also jump to the focus row;
// a claim passes false so the list stays where the player scrolled it.
void ChallengeWidget::Refresh(bool first) {
    if (listView == nullptr) {
        return;
    }
    listView->SetItemCount(GetShowItemCount());
    listView->RefreshAllShownItems();
    if (first) {
        MoveToCurIndex();
    }
}

int ChallengeWidget::GetShowItemCount() const {
    const int size = static_cast<int>(Challenge().GetChapterInfoList().size());
    const int chapters = GameModule::ModuleCenter::Instance().PlayerModule().GetAllChapterCount();
    // With 3 chapters reached out of 10 the list holds 4 rows; with all 10 reached it holds 10 and
    // no locked row.
    return size < chapters ? size + 1 : size;
}

void ChallengeWidget::MoveToCurIndex() {
    if (listView != nullptr) {
        listView->ScrollToIndex(Challenge().GetFirstFocusIndex(), 0.0f);
    }
}

// Called by the list for each row it needs. A null return means no row: for a negative index, or
// when the template yields no item.
engine::SceneObject* ChallengeWidget::OnGetItemByIndex(engine::ListView& list, int index) {
    if (index < 0) {
        return nullptr;
    }
    engine::SceneObject* item = list.NewItem(kItemTemplate);
    if (item == nullptr) {
        return nullptr;
    }
    auto* row = item->GetComponent<ChallengeWeightItem>();
    // An item that already has its component was used before; initialising it again would double
    // its listeners.
    if (row == nullptr) {
        row = item->AddComponent<ChallengeWeightItem>();
        row->Init([this](int chapter, int rank) { OnItemClick(chapter, rank); });
    }
    const auto& infoList = Challenge().GetChapterInfoList();
    const int size = static_cast<int>(infoList.size());
    if (index < size) {
        // The last chapter of the line gets the highlighted background.
        row->SetData(index, infoList[static_cast<std::size_t>(index)], index == size - 1);
    } else {
        // Indexes from the line's size on have no info to read, so they become the locked row.
        row->HideRankItem(index);
    }
    return item;
}

void ChallengeWidget::OnItemClick(int chapter, int rank) {
    GameModule::ChallengeModule& challenge = Challenge();
    const auto& infoList = challenge.GetChapterInfoList();
    // Chapters count from 1 here, so 1 to size are valid and chapter - 1 is the index below.
    if (chapter < 1 || chapter > static_cast<int>(infoList.size())) {
        engine::log::Error("challenge tab: chapter {} is not on the line", chapter);
        return;
    }
    const int curRank = infoList[static_cast<std::size_t>(chapter - 1)].CurRank;
    if (rank > curRank) {
        GameModule::ModuleCenter::Instance().ShowMessageTip(GameModule::MessageTip::ChallengeRankLimit);
        return;
    }
    // A passed rank with an uncollected reward is claimed and not replayed. The return stands
    // outside the inner test, so a failed claim also ends the tap without opening the start
    // window.
    if (rank < curRank && !challenge.HasCollectReward(chapter, rank)) {
        if (challenge.GetChapterReward(chapter, rank)) {
            // Redrawn before the reward window opens, so the chest has already turned into the
            // claimed mark behind it.
            Refresh(false);
            UIMgr::Instance().ShowWindow("PropRewardView");
        }
        return;
    }
    // The next rank, or a passed one played again.
    challenge.SetFocusChapter(chapter, rank);
    UIMgr::Instance().ShowWindow("ChallengeStartView");
}

} // namespace GameUI
