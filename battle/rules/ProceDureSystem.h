#pragma once

#include "battle/rules/Procedures.h"
#include "engine/ecs/Systems.h"
#include "engine/events/EventBus.h"
#include "shell/TimeLineEvent.h"

#include <map>
#include <memory>
#include <vector>

namespace GameSystems {

// The battle's spine: one object per procedure, a stack of procedure ids whose top is current, and
// only the current procedure runs each frame. Procedures change on the change, push and pop events;
// the timeline's boss event changes to the boss procedure.
class ProceDureSystem : public engine::ecs::System {
public:
    using Define = GameProcedure::GameProcedureDefine;

    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;
    void Destroy(engine::ecs::Systems& systems) override;

    // A second procedure for an id already held is ignored; a new one is initialised at once.
    void AddProcedure(Define define, std::unique_ptr<IGameProcedure> procedure);
    // Empties the stack and switches. A change to Normal while a boss fight lies beneath pushed
    // procedures ends the boss fight under them: they stay open and pop back to Normal.
    void ChangeProcedure(Define define);
    void PushProcedure(Define define);
    // Only with two or more ids on the stack: the bottom procedure is never popped.
    void PopProcedure();

    IGameProcedure* Current() const { return current; }
    Define CurrentDefine() const { return currentDefine; }
    const std::vector<Define>& Stack() const { return stack; }

private:
    void SwitchProcedure(Define define);
    void OnTimeLineEvent(TimeLineEvent e);

    IGameProcedure* current = nullptr;
    std::map<Define, std::unique_ptr<IGameProcedure>> dic;
    Define currentDefine = Define::Normal;
    std::vector<Define> stack;
    std::vector<engine::Subscription> subscriptions;
};

} // namespace GameSystems
