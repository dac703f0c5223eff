/*
 * Drives a boss through two states held by a pooled controller: MoveToHero steers, counts down the
 * shared cooldown and picks a skill, and CastSkill runs that skill until it is no longer enabled.
 * The states reach the boss through their owner pointer and hand over the choice in currentSkill.
 * Cooldowns per skill live in cdDic and run in both states, while gcd runs only during the chase.
 * The controller goes back to the pool in OnExit or Clear, whichever comes first.
 */
#include "battle/rules/MonsteerSimpleAI.h"

#include "battle/rules/HeroService.h"
#include "battle/rules/SkillService.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "battle/world/GameStatus.h"
#include "battle/world/physics/PhysicsComponents.h"
#include "config/battle/SkillTables.h"
#include "shell/ConfigMgr.h"
#include "shell/math/MathHelper.h"

#include <glm/geometric.hpp>

using GameComponents::Common::TransformComponent;
using GameComponents::Physic2D::RigBodyComponent;

void MonsteerSimpleAI::OnInit(const GameConfig::Internal::MonsterCfg& config_, int entity_,
                              Attributes& attributes_) {
    MonsterBase::OnInit(config_, entity_, attributes_);
    cdDic.clear();
    stateCtr = engine::ObjectPool::Shared().Get<StateController<MonsteerSimpleAI>>();
    auto move = std::make_unique<MoveToHero>();
    // The owner has to be set before the state is handed to the controller, because the states
    // dereference it without a test.
    move->owner = this;
    auto cast = std::make_unique<CastSkill>();
    cast->owner = this;
    stateCtr->AddState(std::move(move), true);
    stateCtr->AddState(std::move(cast), false);
    gcd = 0.0f;
    auto& transforms = *GameMgr::Instance().Pool().TransformPool;
    bronPos = transforms.Has(entity) ? transforms.Get(entity).position : glm::vec2(0.0f);
    // A cooldown of 0 counts as ready, so a newborn boss may cast on its first chasing update.
    for (int skill : config->Skills) {
        cdDic[skill] = 0.0f;
    }
}

// MonsterBase::OnUpdate is deliberately not called here: its Start would add the row's skills
// through AddSkill, beside the ones the cast state runs.
void MonsteerSimpleAI::OnUpdate(float dt, TransformComponent& transform, RigBodyComponent& rigBody) {
    if (stateCtr) {
        stateCtr->Update(dt, transform, rigBody);
    }
    for (int skill : config->Skills) {
        if (float& left = cdDic[skill]; left > 0.0f) {
            left -= dt;
        }
    }
}

void MonsteerSimpleAI::OnExit() {
    MonsterBase::OnExit();
    if (stateCtr) {
        engine::ObjectPool::Shared().Return(std::move(stateCtr));
    }
}

void MonsteerSimpleAI::Clear() {
    if (stateCtr) {
        engine::ObjectPool::Shared().Return(std::move(stateCtr));
    }
    cdDic.clear();
    config = nullptr;
}

float MonsteerSimpleAI::Cooldown(int skill) const {
    auto it = cdDic.find(skill);
    return it != cdDic.end() ? it->second : 0.0f;
}

void MonsteerSimpleAI::MoveToHero::OnUpdate(float dt, TransformComponent& transform,
                                            RigBodyComponent& rigBody) {
    MonsteerSimpleAI& ai = *owner;
    glm::vec2 target = ai.heroService != nullptr ? ai.heroService->heroPosition : transform.position;
    Attribute<float>* moveSpeed = ai.attrMoveSpeed.Get();
    float speed = moveSpeed != nullptr ? moveSpeed->Value() : 0.0f;
    // With no living hero the boss walks back to where it was initialised, at double speed.
    if (ai.heroService == nullptr || !ai.heroService->IsLive()) {
        target = ai.bronPos;
        speed *= 2.0f;
    }
    const glm::vec2 offset = target - transform.position;
    const float length = glm::length(offset);
    // On top of the target the length is 0, and the test avoids a division that would put NaN into
    // the direction.
    const glm::vec2 d = length > 0.0f ? offset / length : glm::vec2(0.0f);
    if (Attribute<glm::vec2>* direction = ai.attrDirection.Get()) {
        direction->SetValue(d);
    }
    transform.isFlipX = transform.position.x < target.x - 0.1f;
    enableSkill.clear();
    // The update that brings gcd down to 0 still only chases; the pick comes on the next one. With
    // SkillGCD 1 and dt 0.5, two updates count down and the third picks.
    if (ai.gcd > 0.0f) {
        ai.gcd -= dt;
    } else {
        for (int skill : ai.config->Skills) {
            if (ai.Cooldown(skill) <= 0.0f) {
                enableSkill.push_back(skill);
            }
        }
        if (!enableSkill.empty()) {
            ai.gcd = ai.config->SkillGCD;
            ai.currentSkill = enableSkill[static_cast<size_t>(
                MathHelper::random.NextInt(static_cast<int>(enableSkill.size())))];
            // CastSkill gives the body no orders, so speed 0 has to be set before the change of
            // state; the return then skips the full-speed move below.
            rigBody.TryMove(d, 0.0f);
            ai.stateCtr->ChangeState<CastSkill>();
            return;
        }
    }
    rigBody.TryMove(d, speed);
}

void MonsteerSimpleAI::CastSkill::OnEnter() {
    MonsteerSimpleAI& ai = *owner;
    const auto* row = ConfigMgr::Instance().Tables().InSkill().GetOrDefault(ai.currentSkill);
    const GameService* service = GameMgr::Instance().Service();
    SkillService* skills = service != nullptr ? service->GetService<SkillService>() : nullptr;
    // The skill pointer stays null here, so the next OnUpdate goes back to chasing. The skill's
    // own cooldown is not started, and only gcd delays another try.
    if (row == nullptr || skills == nullptr) {
        return;
    }
    skill = skills->GetBehaviourt(row->Type);
    if (skill != nullptr) {
        skill->OnInit(*row, ai.entity, ai.entity, ai.entity, nullptr);
    }
    ai.cdDic[ai.currentSkill] = row->CD;
}

void MonsteerSimpleAI::CastSkill::OnUpdate(float, TransformComponent&, RigBodyComponent&) {
    if (skill == nullptr) {
        // A skill without a class casts nothing; the boss goes back to chasing.
        owner->stateCtr->ChangeState<MoveToHero>();
        return;
    }
    if (skill->IsEnable()) {
        skill->OnUpdate(GameStatus::DeltaTime());
        return;
    }
    owner->stateCtr->ChangeState<MoveToHero>();
    skill->Release();
    skill = nullptr;
}

void MonsteerSimpleAI::CastSkill::EndSkill() {
    if (skill != nullptr) {
        // The member is cleared before OnExit runs, so a call that comes back into this state
        // finds no skill to end a second time.
        ISkillBehaviour* ending = skill;
        skill = nullptr;
        ending->OnExit();
        ending->Release();
    }
}

void MonsteerSimpleAI::CastSkill::OnClear() {
    StateBase::OnClear();
    OnExit();
    EndSkill();
}
