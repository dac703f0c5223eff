/*
 * Tracks which challenge ranks are passed and pays out their rewards. The saved list grows with
 * the main chapters the player has passed, and it is topped up before it is read, so callers need
 * not announce a new chapter. Entry guards the player's record and Row guards the table; the
 * public methods combine them. Passing a rank and taking a reward both end by marking the module
 * dirty and refreshing the red mark.
 */
#include "meta/ChallengeModule.h"

#include "meta/ModuleCenter.h"
#include "meta/PlayerModule.h"
#include "meta/RedotMgr.h"

#include "config/lobby/ChapterTables.h"
#include "engine/core/Refuse.h"
#include "shell/TAMgr.h"

#include <algorithm>

namespace GameModule {

namespace {

// The chapter list stops growing at the entry limit for saved lists.
constexpr std::size_t kMaxChapters = engine::saved::kMaxEntries;

} // namespace

ChallengeModule::ChallengeModule(PlayerModule& playerModule)
    : ModuleBase("ChallengeModule"), playerModule(playerModule) {}

void ChallengeModule::Init() {
    data = GetLocalData(ChallengeData{});
    CheckAddChpaterInfo();
    UpdateRedState();
}

void ChallengeModule::ReInit() {
    data = GetLocalData(ChallengeData{});
    CheckAddChpaterInfo();
}

void ChallengeModule::Save2Local() {
    SetBaseData(ToJson(data));
    ModuleBase::Save2Local();
}

void ChallengeModule::CheckAddChpaterInfo() {
    // The chapter now unlocked is not passed yet: with chapter 4 unlocked, three entries are kept.
    // The list only grows, so a lower number removes no progress.
    const int passed = std::min<int>(playerModule.GetRealUnLockChapter() - 1, static_cast<int>(kMaxChapters));
    while (static_cast<int>(data.ChapterInfoList.size()) < passed)
        data.ChapterInfoList.emplace_back();
}

// Tops the list up first, so a chapter passed a moment ago is accepted. The pointer goes into the
// vector and is valid only until the list grows again.
ChallengeChapterInfo* ChallengeModule::Entry(int chapter, int rank) {
    CheckAddChpaterInfo();
    if (chapter < 1 || chapter > static_cast<int>(data.ChapterInfoList.size()) || rank < 0 ||
        rank >= kRankCount) {
        return engine::Refuse(nullptr, "challenge chapter {} rank {} is not open", chapter, rank);
    }
    return &data.ChapterInfoList[static_cast<std::size_t>(chapter - 1)];
}

// Checks the rank against both the debuff and the reward lists, so a caller may index either one
// once this returns a row.
const GameConfig::Chapter::Challenge* ChallengeModule::Row(int chapter, int rank) {
    const auto* row = LobbyTables().TbChallenge().GetOrDefault(chapter);
    const auto ranks = static_cast<std::size_t>(rank);
    if (row == nullptr || rank < 0 || ranks >= row->DebuffEntryArr.size() ||
        ranks >= row->ChallengeRewards.size()) {
        return engine::Refuse(nullptr, "the challenge table has no chapter {} rank {}", chapter, rank);
    }
    return row;
}

const std::vector<ChallengeChapterInfo>& ChallengeModule::GetChapterInfoList() {
    CheckAddChpaterInfo();
    return data.ChapterInfoList;
}

bool ChallengeModule::IsHaveReward() {
    CheckAddChpaterInfo();
    return std::ranges::any_of(data.ChapterInfoList, [](const ChallengeChapterInfo& info) {
        // Ranks below CurRank are passed. CurRank 2 with tags {true, false, false} leaves rank 1
        // waiting, so the answer is true.
        for (int rank = 0; rank < info.CurRank && rank < kRankCount; ++rank)
            if (!info.CollectTag[static_cast<std::size_t>(rank)])
                return true;
        return false;
    });
}

void ChallengeModule::UpdateRedState() {
    RedotMgr::Instance().SetRedNodeState(RedotMgr::RedPathType::ChallengeReward, IsHaveReward() ? 1 : 0);
}

void ChallengeModule::OnSurvival(int chapter, int rank, bool pass) {
    if (pass)
        AddChapterRank(chapter, rank);
}

void ChallengeModule::AddChapterRank(int chapter, int rank) {
    ChallengeChapterInfo* info = Entry(chapter, rank);
    if (info == nullptr)
        return;
    // Only the next rank in order advances the record. With CurRank 1, passing rank 1 makes it 2,
    // while replaying rank 0 adds nothing to the statistic or the analytics. Entry admits ranks 0
    // to 2, so CurRank ends at 3.
    if (rank == info->CurRank) {
        info->CurRank += 1;
        ModuleCenter::Instance().AddDataField(DataFieldName::ChallengeBattlePass, 1.0f);
        engine::EventProperties properties;
        properties["passChapter"] = chapter;
        properties["rank"] = rank;
        TAMgr::Instance().Track(TAMgr::TAType::Challenge, properties);
    }
    SetDirty();
    UpdateRedState();
}

bool ChallengeModule::GetChapterReward(int chapter, int rank) {
    ChallengeChapterInfo* info = Entry(chapter, rank);
    if (info == nullptr || info->CollectTag[static_cast<std::size_t>(rank)])
        return false;
    // The table is consulted before anything is given, so a missing row leaves the reward untaken.
    const auto* row = Row(chapter, rank);
    if (row == nullptr)
        return false;
    ModuleCenter::Instance().AddProp(row->ChallengeRewards[static_cast<std::size_t>(rank)],
                                     ChangeReason::Normal);
    info->CollectTag[static_cast<std::size_t>(rank)] = true;
    SetDirty();
    UpdateRedState();
    return true;
}

std::vector<int> ChallengeModule::GetChpaterEntry(int chapter, int rank) {
    // Asked only for its check: a chapter that is not open gives no entries even if the table has
    // them.
    if (Entry(chapter, rank) == nullptr)
        return {};
    const auto* row = Row(chapter, rank);
    return row == nullptr ? std::vector<int>{} : row->DebuffEntryArr[static_cast<std::size_t>(rank)];
}

// Reads the table alone, so rewards can be shown for chapters the player has not opened.
std::vector<PropInfo> ChallengeModule::GetPropReward(int chapter, int rank) const {
    const auto* row = Row(chapter, rank);
    return row == nullptr ? std::vector<PropInfo>{} : row->ChallengeRewards[static_cast<std::size_t>(rank)];
}

bool ChallengeModule::HasCollectReward(int chapter, int rank) {
    const ChallengeChapterInfo* info = Entry(chapter, rank);
    return info != nullptr && info->CollectTag[static_cast<std::size_t>(rank)];
}

void ChallengeModule::SetFocusChapter(int chapter, int rank) {
    focusChpater = chapter;
    focusRank = rank;
}

// Before any focus is set the chapter is 0, which Entry refuses, so the answer is false.
bool ChallengeModule::IsPass() {
    const ChallengeChapterInfo* info = Entry(focusChpater, focusRank);
    return info != nullptr && focusRank < info->CurRank;
}

// Returns a list index, one less than the chapter number. With three chapters and all of the first
// one's rewards taken, it gives 1, meaning chapter 2. When everything is taken it gives the last
// index, and for an empty list 0.
int ChallengeModule::GetFirstFocusIndex() {
    const auto& list = GetChapterInfoList();
    const auto open = std::ranges::find_if(list, [](const ChallengeChapterInfo& info) {
        return std::ranges::find(info.CollectTag, false) != info.CollectTag.end();
    });
    if (open != list.end())
        return static_cast<int>(open - list.begin());
    return list.empty() ? 0 : static_cast<int>(list.size()) - 1;
}

} // namespace GameModule
