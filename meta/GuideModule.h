#pragma once

#include "meta/ModuleBase.h"

#include "config/lobby/UnlockTables.h"
#include "engine/core/Lifetime.h"
#include "engine/events/EventBus.h"
#include "shell/Tables.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

namespace GameModule {

class PlayerModule;

using GuideTriggerType = GameConfig::Enum::GuideTriggerType;
using GuideStep = GameConfig::Player::Guide;

// The step-by-step tutorial: groups of steps wait for their trigger, queue up and run one at a time,
// lowest group first, each step showing one tutorial window until it completes.
class GuideModule final : public ModuleBase {
public:
    // Fixed bus ids of the tutorial and of the screens that feed it.
    static constexpr int CurrenGuideGroupErrorEventID = 110110;
    static constexpr int ReSetCurrentGuideEvent = 110111;
    static constexpr const char* GuidePalyerLvEventName = "GuidePalyerLvEvent";
    static constexpr int BattleGuideWinTip = 1111111;
    static constexpr int BackToHomeEventID = 1111112;
    static constexpr int UpChapterEventID = 1111113;
    static constexpr int GetCommonKey = 1111114;
    static constexpr int BattleGuideUpLv = 2222212;
    static constexpr int DrawResultCloseEvnetID = 2222239;
    static constexpr int NavigateTalentEventID = 2222224;
    static constexpr int NavigateShopEventID = 2222238;
    static constexpr int NavigateEquipmentID = 2222411;
    static constexpr int NavigateShopPoolEventID = 333332;
    static constexpr int NavigateToMainEventID = 333331;
    static constexpr int BattlePopEventID = 444441;
    static constexpr int SignFunction = 1003;
    static constexpr int PreparationGold = 600;
    static constexpr double TargetDelay = 0.2;
    // A page may build the highlighted control a few frames after it shows: the overlay looks
    // again at this interval and gives the step up only after the patience.
    static constexpr double TargetRetry = 0.1;
    static constexpr double TargetPatience = 3.0;

    struct GuideData {
        // Group ids, in the order completed.
        std::vector<int> CompletetGuideIdList;
        // Step ids whose preparation has granted its gold, so a step that runs again grants none.
        std::vector<int> GoldGrantedGuideIdList;
        bool operator==(const GuideData&) const = default;

        template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
            visit("CompletetGuideIdList", self.CompletetGuideIdList);
            visit("GoldGrantedGuideIdList", self.GoldGrantedGuideIdList);
        }
    };

    explicit GuideModule(PlayerModule& playerModule)
        : ModuleBase("GuideModule"), playerModule(playerModule) {}

    // False when the preference "IsCanGuide" holds a non-zero number; read once.
    static bool IsCanGuide();

    void Init() override;
    void Active() override;
    void ReInit() override;
    void Save2Local() override;
    void Release() override;

    // Sends the event only when a waiting group or the running step listens for it.
    void TryTriggerEvnet(int eventId);
    bool IsGuideComplete(int guideId) const;
    bool IsExistGuideEvnet(int eventId) const;
    void CheckGuideGroup(int groupId);
    void CheckReadGuideGroupList();
    void StartGuide(int guideId);
    void CompleteGuide(int guideId);
    void HideAllGuideView();

    int CurrentGuideId() const { return _currentGuideId; }
    int CurrentGuideGroupId() const { return _currentGuideGroupId; }
    const std::vector<int>& ReadyGuideGroupList() const { return _readyGuideGroupList; }
    const GuideData& Data() const { return data; }

private:
    void InitAllGroupHeader();
    void RegisterTriggerEvent();
    void RegisterGroupTriggers();
    void ListenFor(int eventId);
    void ForgetEvent(int eventId);
    void CheckPalyerLv();
    void CheckFunctionUnlock(int functionId);
    void RemoeGuideGroup();
    void ReSetGuideGroup();
    // The running step failed: nothing is recorded and the group waits for the next moment.
    void RetryAtNextMoment(int guideId, const std::string& reason);
    void OnUpdateGuideList();
    void FinishGroup(int groupId);
    void Prepare(const GuideStep& step);
    void OpenView(const GuideStep& step);
    void PointGuideView(int guideId, double giveUpAt);
    // `report`: log why the target is missing (only once the step gives up waiting).
    engine::SceneObject* GetGuideViewTargetRect(const std::vector<std::string>& parameters,
                                                bool report) const;
    void OnStepViewDone(int guideId);
    void EndGuideExecute(const GuideStep& step);
    const GuideStep* Step(int guideId) const;
    std::vector<const GuideStep*> GroupSteps(int groupId) const;
    const GuideStep* FirstStep(int groupId) const;
    bool Completed(int groupId) const;

    PlayerModule& playerModule;
    GuideData data;
    int _currentGuideId = -1;
    int _currentGuideGroupId = -1;
    std::vector<int> _readyGuideGroupList;
    std::vector<int> _completeGuideId;
    std::map<GuideTriggerType, std::vector<int>> _waitGuideRroupId;
    std::map<int, int> GuideTriggerEvenDic;
    std::map<int, int> GuideCompleteEvenDic;
    std::map<int, int> _actionGuideEventIdList;
    // A failed step waits for the next "the tutorial may continue" moment.
    bool waitNextMoment = false;
    bool listening = false;

    std::vector<engine::Subscription> fixedSubscriptions;
    std::map<int, engine::Subscription> triggerSubscriptions;
    std::map<int, engine::Subscription> completeSubscriptions;
    engine::Lifetime stepLifetime;
};

} // namespace GameModule
