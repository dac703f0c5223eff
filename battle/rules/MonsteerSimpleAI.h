#pragma once

#include "battle/rules/MonsterKinds.h"
#include "battle/rules/StateController.h"

#include <map>
#include <memory>
#include <vector>

// Bosses: chase the hero and pick a ready skill once the shared cooldown is over, then cast it
// until it ends. The row's skills run only through the cast state, never as skill entities.
class MonsteerSimpleAI final : public MonsterBase {
public:
    class MoveToHero final : public StateBase<MonsteerSimpleAI> {
    public:
        void OnUpdate(float dt, GameComponents::Common::TransformComponent& transform,
                      GameComponents::Physic2D::RigBodyComponent& rigBody) override;

    private:
        std::vector<int> enableSkill;
    };

    class CastSkill final : public StateBase<MonsteerSimpleAI> {
    public:
        void OnEnter() override;
        void OnUpdate(float dt, GameComponents::Common::TransformComponent& transform,
                      GameComponents::Physic2D::RigBodyComponent& rigBody) override;
        // A skill still running is ended and handed back: it acts for a boss that is gone.
        void OnClear() override;
        ISkillBehaviour* Skill() const { return skill; }

    private:
        void EndSkill();

        ISkillBehaviour* skill = nullptr;
    };

    void OnInit(const GameConfig::Internal::MonsterCfg& config, int entity, Attributes& attributes) override;
    void OnUpdate(float dt, GameComponents::Common::TransformComponent& transform,
                  GameComponents::Physic2D::RigBodyComponent& rigBody) override;
    void OnExit() override;
    void Clear() override;

    float Gcd() const { return gcd; }
    float Cooldown(int skill) const;
    StateController<MonsteerSimpleAI>* Controller() const { return stateCtr.get(); }

private:
    std::unique_ptr<StateController<MonsteerSimpleAI>> stateCtr;
    std::map<int, float> cdDic;
    int currentSkill = 0;
    float gcd = 0.0f;
    glm::vec2 bronPos{0.0f};
};
