/*
 * Runs the battle as a stack of procedures switched by events. Init registers the procedures and
 * then subscribes; until the first change or push, current is null and Run does nothing. Change,
 * push and pop edit the stack and, apart from one boss case, go through SwitchProcedure, which
 * pairs OnLeave with OnEnter and announces the new id. The dic map owns the procedures; current
 * merely points into it.
 */
#include "battle/rules/ProceDureSystem.h"

#include "battle/rules/MapService.h"
#include "battle/world/GameService.h"
#include "battle/world/GameStatus.h"
#include "engine/core/Log.h"
#include "shell/AdjustManager.h"
#include "shell/GameEvents.h"

namespace GameSystems {

void ProceDureSystem::Init(engine::ecs::Systems& systems) {
    GameService* service = systems.GetShared<GameService>();
    if (service == nullptr)
        return;
    AddProcedure(Define::Normal, std::make_unique<ProcedureNormal>(*service));
    AddProcedure(Define::LevelUp, std::make_unique<ProcedureLeveUp>());
    AddProcedure(Define::Boss, std::make_unique<ProcedureBoss>());
    AddProcedure(Define::Failed, std::make_unique<ProcedureFailed>(*service));
    AddProcedure(Define::Reward, std::make_unique<ProcedureReward>(*service));
    AddProcedure(Define::RewardSkill, std::make_unique<ProcedureReawrdSkill>(*service));
    AddProcedure(Define::RewardCoin, std::make_unique<ProcedureRewardCoin>(*service));
    AddProcedure(Define::Pause, std::make_unique<ProcedurePause>());
    AddProcedure(Define::HeroDie, std::make_unique<ProcedureHeroDie>());

    auto& bus = engine::EventBus::Instance();
    const auto& events = GameEvents::BattleEvent::Get();
    subscriptions.push_back(bus.Subscribe(events.ChangeProcedure, [this](Define d) { ChangeProcedure(d); }));
    subscriptions.push_back(bus.Subscribe(events.PushProcedure, [this](Define d) { PushProcedure(d); }));
    subscriptions.push_back(bus.Subscribe(events.PopProcedure, [this] { PopProcedure(); }));
    subscriptions.push_back(
        bus.Subscribe(events.OnTimeLineEvent, [this](TimeLineEvent e) { OnTimeLineEvent(e); }));
    // The survival milestones report on this battle while it runs.
    AdjustManager::SetBattleSource([service]() -> std::optional<AdjustBattleInfo> {
        const MapService* map = service->GetService<MapService>();
        if (map == nullptr)
            return std::nullopt;
        const auto& echo = service->OutSideAttributeInfo().EchoInfo;
        return AdjustBattleInfo{echo.Type == AttributeBridge::BattleType::MainLine, echo.Chapter,
                                map->RealTime()};
    });
}

void ProceDureSystem::Run(engine::ecs::Systems&) {
    if (current != nullptr)
        current->OnUpdate(GameStatus::DeltaTime());
}

void ProceDureSystem::Destroy(engine::ecs::Systems&) {
    // The battle source and the handlers capture raw pointers, so both go before the procedures
    // do.
    AdjustManager::SetBattleSource(nullptr);
    subscriptions.clear();
    for (auto& [define, procedure] : dic)
        procedure->OnDestroy();
    // Nulled before dic frees the procedure it points at.
    current = nullptr;
    dic.clear();
    stack.clear();
}

void ProceDureSystem::AddProcedure(Define define, std::unique_ptr<IGameProcedure> procedure) {
    if (dic.contains(define) || !procedure)
        return;
    IGameProcedure& added = *procedure;
    dic.emplace(define, std::move(procedure));
    added.OnInit();
}

void ProceDureSystem::ChangeProcedure(Define define) {
    // With [Boss, LevelUp], a change to Normal gives [Normal, LevelUp]: LevelUp stays current, no
    // OnChangeProcedure is sent, and a later pop enters Normal. Boss was already left once, for
    // LevelUp; this second OnLeave names Normal, which makes it play its stop sound. With Boss
    // alone on the stack the ordinary switch below does the same.
    if (define == Define::Normal && stack.size() > 1 && stack.front() == Define::Boss) {
        stack.front() = Define::Normal;
        dic.at(Define::Boss)->OnLeave(Define::Normal);
        return;
    }
    stack.clear();
    stack.push_back(define);
    SwitchProcedure(define);
}

void ProceDureSystem::PushProcedure(Define define) {
    stack.push_back(define);
    SwitchProcedure(define);
}

void ProceDureSystem::PopProcedure() {
    if (stack.size() < 2)
        return;
    // From [Normal, Pause] this leaves Pause and enters Normal again, whose OnEnter resumes the
    // game.
    stack.pop_back();
    SwitchProcedure(stack.back());
}

void ProceDureSystem::SwitchProcedure(Define define) {
    const auto it = dic.find(define);
    if (it == dic.end()) {
        engine::log::Error("battle procedure {} is not registered", static_cast<int>(define));
        return;
    }
    IGameProcedure* next = it->second.get();
    if (current != nullptr)
        current->OnLeave(define);
    // current still names the old procedure while OnEnter runs, so a switch made inside OnEnter
    // would be overwritten by the next two lines; put it off to a later frame.
    next->OnEnter(currentDefine);
    current = next;
    currentDefine = define;
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnChangeProcedure, define);
}

void ProceDureSystem::OnTimeLineEvent(TimeLineEvent e) {
    // Sent here rather than by the heads-up display alone, so a battle without its display moves on.
    if (e == TimeLineEvent::CHANGE_BOSS_PROCEDURE)
        ChangeProcedure(Define::Boss);
}

} // namespace GameSystems
