#pragma once

#include "config/lobby/ChapterTables.h"
#include "meta/LobbyConfig.h"
#include "meta/ModuleBase.h"

#include <array>
#include <vector>

namespace GameModule {

class PlayerModule;

// One challenge chapter: the ranks passed (also the next rank to play) and which rewards were taken.
struct ChallengeChapterInfo {
    static constexpr int kRankCount = 3;
    int CurRank = 0;
    std::array<bool, kRankCount> CollectTag{false, false, false};
    bool operator==(const ChallengeChapterInfo&) const = default;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("CurRank", self.CurRank, engine::saved::Bounds<int>{0, kRankCount});
        visit("CollectTag", self.CollectTag);
    }
};

// Entry i belongs to chapter i + 1.
struct ChallengeData {
    std::vector<ChallengeChapterInfo> ChapterInfoList;
    bool operator==(const ChallengeData&) const = default;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("ChapterInfoList", self.ChapterInfoList);
    }
};

// The challenge line: each passed main chapter opens three ranks, played in order, each with its
// debuff entries and a reward taken once. Chapters and ranks outside the line are logged and
// answered with nothing.
class ChallengeModule final : public ModuleBase {
public:
    static constexpr int kRankCount = ChallengeChapterInfo::kRankCount;

    explicit ChallengeModule(PlayerModule& playerModule);

    void Init() override;
    void ReInit() override;
    void Save2Local() override;

    const std::vector<ChallengeChapterInfo>& GetChapterInfoList();
    bool IsHaveReward();
    void UpdateRedState();
    void OnSurvival(int chapter, int rank, bool pass);
    void AddChapterRank(int chapter, int rank);
    bool GetChapterReward(int chapter, int rank);
    std::vector<int> GetChpaterEntry(int chapter, int rank);
    std::vector<PropInfo> GetPropReward(int chapter, int rank) const;
    bool HasCollectReward(int chapter, int rank);
    void SetFocusChapter(int chapter, int rank);
    int GetFocusChapter() const { return focusChpater; }
    int GetFocusRank() const { return focusRank; }
    // The focus rank was passed before.
    bool IsPass();
    int GetFirstFocusIndex();
    void TestClearChallengeData() {}

private:
    void CheckAddChpaterInfo();
    // Null, logged, for a chapter without an entry (after topping the list up) or a rank outside 0 to 2.
    ChallengeChapterInfo* Entry(int chapter, int rank);
    // Null, logged, for a chapter or rank the challenge table does not hold.
    static const GameConfig::Chapter::Challenge* Row(int chapter, int rank);

    PlayerModule& playerModule;
    ChallengeData data;
    int focusChpater = 0;
    int focusRank = 0;
};

} // namespace GameModule
