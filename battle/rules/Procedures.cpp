#include "battle/rules/Procedures.h"

#include "battle/rules/BattleWindows.h"
#include "battle/rules/MapService.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "battle/world/GameStatus.h"
#include "battle/world/feedback/SoundSystem.h"
#include "engine/audio/Audio.h"
#include "engine/events/EventBus.h"
#include "shell/GameEvents.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr float kClockStartDelay = 2.0f;
constexpr double kEndGrace = 1.0;
constexpr float kRewardDelay = 3.0f;

void Send(engine::EventId id) {
    engine::EventBus::Instance().Send(id);
}

void Pause() {
    Send(GameEvents::BattleEvent::Get().OnGamePause);
}

void Resume() {
    Send(GameEvents::BattleEvent::Get().OnGameResume);
}

bool IsChallenge(const GameService& service) {
    return service.OutSideAttributeInfo().EchoInfo.Type == AttributeBridge::BattleType::Challenge;
}

std::string LuckyLoopPath() {
    return std::string("Sound/Battle/") + SoundResource::Sound_Lucky_Loop + ".ogg";
}

} // namespace

void ProcedureNormal::OnInit() {
    mapService = service.GetService<MapService>();
    GameStatus::IsStart = false;
    GameMgr::Instance().DelayExecute([] { GameStatus::IsStart = true; }, kClockStartDelay);
}

void ProcedureNormal::OnEnter(Define) {
    Resume();
}

void ProcedureNormal::OnUpdate(float) {
    if (mapService == nullptr)
        return;
    mapService->AutoGen();
    if (!GameStatus::IsStart)
        return;
    engine::TimelineDirector& director = mapService->Director();
    director.SetTime(director.Time() + static_cast<double>(GameStatus::DeltaTime()));
    const double t = director.Time();
    const double duration = director.Duration();
    const int survival = static_cast<int>(std::clamp(std::ceil(t), 0.0, std::ceil(duration)));
    if (StatisticsService* statistics = service.GetStatisticsService())
        statistics->SetSurvivalTime(survival);
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnTimeChange, survival);
    director.Evaluate();
    if (director.Time() > duration && director.Time() >= duration + kEndGrace) {
        GameStatus::IsStart = false;
        GameMgr::Instance().DelayExecute(
            [] {
                GameStatus::IsOver = true;
                engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().ChangeProcedure,
                                                  GameProcedure::GameProcedureDefine::Reward);
            },
            kRewardDelay);
    }
}

void ProcedurePause::OnEnter(Define) {
    Pause();
    BattleWindows::Show(BattleWindow::PauseView);
}

void ProcedureLeveUp::OnEnter(Define) {
    Pause();
    BattleWindows::Show(BattleWindow::SelectSkillView);
}

void ProcedureBoss::OnEnter(Define) {
    Resume();
}

void ProcedureBoss::OnLeave(Define next) {
    if (next == Define::Normal)
        GameMgr::Instance().PlaySound(SoundResource::Sound_Stop_Boss);
}

void ProcedureFailed::OnEnter(Define) {
    Pause();
    BattleWindows::Show(IsChallenge(service) ? BattleWindow::FailedChallengeView
                                             : BattleWindow::FailedNormalView);
}

void ProcedureReward::OnEnter(Define) {
    Pause();
    BattleWindows::Show(IsChallenge(service) ? BattleWindow::RewardChallengeView
                                             : BattleWindow::RewardNormalView);
}

void ProcedureHeroDie::OnEnter(Define) {
    Pause();
    BattleWindows::Show(BattleWindow::HeroDieView);
}

void ProcedureReawrdSkill::OnEnter(Define) {
    Pause();
    engine::Audio::Instance().PlayVoice(LuckyLoopPath(), true, 1.0f);
    BattleWindows::Show(BattleWindow::SkillTrainView);
}

void ProcedureReawrdSkill::OnLeave(Define) {
    engine::Audio::Instance().StopVoice(0.5f);
}

void ProcedureRewardCoin::OnEnter(Define) {
    Pause();
    engine::Audio::Instance().PlayVoice(LuckyLoopPath(), true, 1.0f);
    BattleWindows::Show(BattleWindow::SkillTrainView);
}

void ProcedureRewardCoin::OnLeave(Define) {
    engine::Audio::Instance().StopVoice(0.5f);
}
