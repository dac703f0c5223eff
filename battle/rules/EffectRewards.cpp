/*
 * Hands out pickup rewards during init, through the statistics service or, for the procedures, as
 * an event. Each effect clears isRunning at the end whether or not a reward was given.
 */
#include "battle/rules/EffectRewards.h"

#include "battle/rules/BattleServices.h"
#include "battle/rules/MapService.h"
#include "battle/world/StatisticsService.h"
#include "engine/events/EventBus.h"
#include "shell/GameEvents.h"

void EffectRewardItem::OnInit() {
    EffectBase::OnInit();
    float value = 0.0f;
    // The fraction is cut off and anything below 1 counts as one item: 2.9 gives 2, and 0.5 gives
    // 1.
    const int count = GetConfigValue(value) && value >= 1.0f ? static_cast<int>(value) : 1;
    if (StatisticsService* statistics = BattleService<StatisticsService>()) {
        statistics->RewardItem(id, count);
    }
    isRunning = false;
}

void EffectRewardCoin::OnInit() {
    EffectBase::OnInit();
    float value = 0.0f;
    // Unlike items, coins have no fallback: 2.9 gives 2, but 0.5 or no VALUE gives nothing.
    if (StatisticsService* statistics = BattleService<StatisticsService>();
        statistics != nullptr && GetConfigValue(value) && value >= 1.0f) {
        statistics->RewardCoin(static_cast<int>(value));
    }
    isRunning = false;
}

void EffectRewardLuckyCoin::OnInit() {
    EffectBase::OnInit();
    StatisticsService* statistics = BattleService<StatisticsService>();
    const MapService* map = BattleService<MapService>();
    // The map service supplies the amount and the statistics service books it, so both must be
    // present.
    if (statistics != nullptr && map != nullptr) {
        statistics->RewardCoin(map->GetChapterCoin(id));
    }
    isRunning = false;
}

void EffectRewardProcedure::OnInit() {
    EffectBase::OnInit();
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().PushProcedure, procedure);
    isRunning = false;
}
