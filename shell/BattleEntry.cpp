#include "shell/BattleEntry.h"

#include "engine/assets/Assets.h"
#include "shell/GameEvents.h"

#include <array>
#include <string>

namespace GameEntry {

namespace {

void LoadUI() {
    static const std::array<std::string, 4> layouts{"UI/Battle/MainBattleView", "UI/Battle/SelectSkillView",
                                                    "UI/Battle/SkillTrainView", "UI/Battle/StatisticsView"};
    engine::Assets::Instance().Preload(engine::Assets::Kind::Template, layouts);
}

} // namespace

void BattleEntry::OnEnter() {
    GameLoading::LoadingHandler handler;
    handler.CollectTask(*this);
    handler.AddListener(*this);
    handler.Start(lifetime.Token());
}

std::vector<engine::Routine> BattleEntry::CollectTask() {
    std::vector<engine::Routine> steps;
    steps.push_back(GameLoading::OneFrameStep({}));
    steps.push_back(GameLoading::OneFrameStep({}));
    steps.push_back(GameLoading::OneFrameStep({}));
    steps.push_back(GameLoading::OneFrameStep({}));
    steps.push_back(GameLoading::OneFrameStep(LoadUI));
    return steps;
}

void BattleEntry::OnTaskFinish() {
    gameStartSubscription = engine::EventBus::Instance().Subscribe(GameEvents::BattleEvent::Get().OnGameStart,
                                                                   [this] { OnGameStart(); });
}

void BattleEntry::OnGameStart() {
    gameStartSubscription.Reset();
}

void BattleEntry::OnLeave() {
    lifetime.Reset();
    gameStartSubscription.Reset();
}

} // namespace GameEntry
