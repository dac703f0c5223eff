#pragma once

#include "meta/DateTime.h"
#include "meta/LobbyConfig.h"
#include "meta/ModuleBase.h"
#include "meta/ModuleDefine.h"
#include "meta/PlayerCurrency.h"

#include "engine/core/Lifetime.h"

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace GameModule {

class DataFieldModule;

// (timer running, whole seconds to the next regenerated point)
using ReplyEnegryTimeChange = std::function<void(bool active, float leftTime)>;

// The player's adventure progress: currencies, level, main-line chapters, chapter chests, energy
// regeneration and play time.
class PlayerModule final : public ModuleBase {
public:
    explicit PlayerModule(DataFieldModule& fieldModule);

    void Init() override;
    void ReInit() override;
    void Save2Local() override;
    void UpdateValue() override;
    void Release() override;

    PlayerCurrency& Currency(PlayerCurrencyType type) { return *CurrencyDic[static_cast<std::size_t>(type)]; }
    PlayerCurrency& Level() { return Currency(PlayerCurrencyType::Level); }
    PlayerCurrency& Exp() { return Currency(PlayerCurrencyType::Exp); }
    PlayerCurrency& GoldCoin() { return Currency(PlayerCurrencyType::GoldCoin); }
    PlayerCurrency& Diamonds() { return Currency(PlayerCurrencyType::Diamonds); }
    PlayerCurrency& Enegry() { return Currency(PlayerCurrencyType::Energy); }
    PlayerCurrency& ReviveCoin() { return Currency(PlayerCurrencyType::ReviveCoin); }
    PlayerCurrency& TalentPoint() { return Currency(PlayerCurrencyType::TalentPoint); }

    int GetAllChapterCount() const;
    // Null when the tuning table has no row 1.
    const Others* GetOthersCfg() const;
    int GetChapter() const;
    int GetUnLockChapter() const;
    int GetRealUnLockChapter() const { return data.UnLockChapter; }
    int GetSurvivalTime() const { return data.SurvivalTime; }
    void SetChapter(int chapter);
    // A main-line result, credited to the chapter the battle was played in.
    void OnSurvival(int chapter, int time, bool pass);
    // The developer panel's reset: leaves the player's data as it is.
    void TestClearPlayerData() {}
    std::vector<SettlePropInfo> GetPassReward(int chapter, bool pass) const;

    int IsHaveChapterChest() const;
    int GetRewardChapter() const;
    int GetRewardRank() const;
    void CollectReward();
    void CollectAllReward();

    bool HasLevelUp() const { return LevelUp; }
    void TryShowLevelUpView();
    // A level-up window is owed or on show; the tutorial waits meanwhile.
    bool IsLevelUpPending() const { return LevelUp || levelUpOnShow; }
    void LevelUpViewClosed() { levelUpOnShow = false; }

    int AddEnegryTimerListener(ReplyEnegryTimeChange listener);
    void RemoveEnegryTimerListener(int id);
    DateTime GetLastReplyEnegryTime() const { return LastReplyEnegryTime; }

    // The hero's base attributes (hero row 1); no skill entries.
    ModuleAttributeInfo GetPlayerAttributeInfo() const;

    void SendOpeningProp();

    // What the hub's day check and quit bookkeeping read and write.
    const PlayerData& Data() const { return data; }
    void SetFirstLoginDay();
    void SetUpdateLastOnlineTime() { IsUpdateLastOnlineTime = true; }
    DateTime GetCurLoginTime() const { return CurLoginTime; }
    // Adds the minutes to the play time and to the time since the last level-up; returns the play time.
    double AddPlayTime(double minutes);

private:
    void CopyTimes();
    void EnterPlayLogic();
    void LeavePlayLogic();
    void OnExpChange(float newValue, float change);
    void SendLevelTime();
    void OnEnegryChange();
    void CalOffLineEnegry();
    void StartEnegryTimer();
    void StopEnegryTimer();
    void OnEnegryTick();
    bool EnegryTimerRunning() const;
    float EnegryLeftTime() const;
    void NotifyEnegryTime(bool active, float leftTime);
    // One chest of the cursor: adds its rewards to the lists and moves the cursor on.
    bool StepChestCursor(std::vector<PropInfo>& props, std::vector<EquipmentGetParam>& equipment);
    int ReplyMax() const;
    int ReplyTime() const;

    PlayerData data;
    std::array<std::unique_ptr<PlayerCurrency>, 7> CurrencyDic;
    DateTime LastReplyEnegryTime;
    double PlayTime = 0.0;
    double LastUpgradeTime = 0.0;
    DateTime CurLoginTime;
    DateTime LastUpTime;
    bool IsUpdateLastOnlineTime = false;
    bool LevelUp = false;
    bool levelUpOnShow = false;
    DataFieldModule& fieldModule;
    int ReplyEnegryTimer = -1;
    int expListener = 0;
    int enegryListener = 0;
    std::vector<std::pair<int, ReplyEnegryTimeChange>> OnEnegryTimeChange;
    int nextTimeListener = 1;
    engine::Lifetime lifetime;
};

} // namespace GameModule
