#pragma once

#include "ui/core/UIBindings.h"
#include "ui/lobby/ILobbyCenterWeightBase.h"

#include "engine/core/Routine.h"
#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <array>
#include <functional>
#include <vector>

namespace engine {
class Animator;
class ListView;
class Text;
class UiImage;
} // namespace engine

namespace GameModule {
struct ChallengeChapterInfo;
}

namespace GameUI {

// What one rank node shows.
struct ChallengeRankItemInfo {
    int Chapter = 0;
    int Rank = 0;
    bool Locked = false;
    bool Collected = false;
    // The next rank to play.
    bool Opened = false;
    // Passed, its reward waiting.
    bool Collect = false;
};

using ChallengeRankItemClick = std::function<void(int chapter, int rank)>;

// One rank of a challenge row: the chapter's picture, lit only for the rank to play next, its
// difficulty stars and its lock, claim or claimed mark. Parts, by name below the node: "IconImg",
// "CollectObj", "CollectedTxtObj", "LockTxtObj", "Star0".."Star2", "Chest0".."Chest2"; the node
// itself is the button.
class ChallengeWeightRankItem : public engine::ComponentOf<ChallengeWeightRankItem> {
public:
    static constexpr int kRanks = 3;
    static constexpr engine::Color HightColor = engine::Color::White();
    static constexpr engine::Color MaskColor{0.45f, 0.47f, 0.55f, 1.0f};
    static constexpr float kChestDelay = 0.05f;
    static constexpr const char* kChestState = "Chest_3";
    static const UIChildren<ChallengeWeightRankItem>& BoundChildren();

    void Init();
    void SetData(const ChallengeRankItemInfo& info);
    void OnItemClick();

    engine::Handle<engine::UiImage> IconImg;
    engine::Handle<engine::SceneObject> CollectObj;
    engine::Handle<engine::SceneObject> CollectedTxtObj;
    engine::Handle<engine::SceneObject> LockTxtObj;
    std::array<engine::Handle<engine::SceneObject>, kRanks> StartObjArr;
    std::array<engine::Handle<engine::Animator>, kRanks> ChestAnimArr;
    int curChapter = 0;
    int curRank = 0;
    // Goes with the node: a destroyed node calls nobody.
    ChallengeRankItemClick OnItemClickEvent;
};

// One row of the challenge line: a passed chapter with its three ranks, or the locked next chapter.
// Parts, by name below the row: "TitleTxt", "RankGroup" (holding "Rank0".."Rank2"), "UnLockBgObj",
// "HightBgObj", "LockBgObj", "LockIconObj".
class ChallengeWeightItem : public engine::ComponentOf<ChallengeWeightItem> {
public:
    static const UIChildren<ChallengeWeightItem>& BoundChildren();

    void Init(ChallengeRankItemClick click);
    void SetData(int index, const GameModule::ChallengeChapterInfo& info, bool hight);
    void HideRankItem(int index);

    engine::Handle<engine::Text> TitleTxt;
    std::array<engine::Handle<ChallengeWeightRankItem>, ChallengeWeightRankItem::kRanks> ItemArr;
    // The rank nodes, each given its rank item when the row is made.
    std::array<engine::Handle<engine::SceneObject>, ChallengeWeightRankItem::kRanks> RankNodeArr;
    engine::Handle<engine::SceneObject> RankGroup;
    engine::Handle<engine::SceneObject> UnLockBgObj;
    engine::Handle<engine::SceneObject> HightBgObj;
    engine::Handle<engine::SceneObject> LockBgObj;
    engine::Handle<engine::SceneObject> LockIconObj;
    int chapterIndex = 0;

private:
    void SetTitle();
    void SetRankItem(const GameModule::ChallengeChapterInfo& info, bool hight);
    static void SetShown(const engine::Handle<engine::SceneObject>& part, bool shown);
};

// The challenge tab: one row per passed main chapter with its three ranks, and a locked row for the
// next chapter while chapters remain. The rows are added a few at a time once the tab has slid in.
// Every use reads the challenge line from the module anew.
class ChallengeWidget : public ILobbyCenterWeightBase {
public:
    static constexpr const char* kLayoutPath = "Prefab/UI/Lobby/Widget/LobbyCenterWidget/ChallengeWidget";
    // Lines shorter than this grow one row per fixed step; longer ones show this many less one first.
    static constexpr int kStepLimit = 7;
    static constexpr int kStepCount = 4;
    static const UIChildren<ChallengeWidget>& BoundChildren();
    static void DeclareBindings();
    // The item counts the list shows, one per fixed step, before its full size.
    static std::vector<int> StepCounts(int size);

    void OnScriptGenerator() override;
    void OnEnter(const ActionParam& param, bool reEnter) override;

    void Init();
    void Refresh(bool first);
    int GetShowItemCount() const;
    void MoveToCurIndex();
    void OnItemClick(int chapter, int rank);
    bool Inited() const { return inited; }
    engine::ListView* ListView() const { return listView; }

private:
    engine::SceneObject* OnGetItemByIndex(engine::ListView& list, int index);
    engine::Routine BuildSteps();

    engine::ListView* listView = nullptr;
    bool inited = false;
};

} // namespace GameUI
