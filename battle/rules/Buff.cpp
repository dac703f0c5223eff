/*
 * Runs a buff's life: taken from the pool, ticked, ended and handed back. A set of outstanding
 * buffs guards the pool against a double return and lets the end of a battle collect what is left.
 * Effects may end their own buff while they run, so the loops over them work on copies or on lists
 * moved out beforehand.
 */
#include "battle/rules/Buff.h"

#include "battle/rules/BattleServices.h"
#include "battle/rules/EffectService.h"

#include <memory>
#include <unordered_set>

namespace {

// Buffs handed out and not yet back: the caster tables only borrow them.
std::unordered_set<Buff*>& Outstanding() {
    static std::unordered_set<Buff*> buffs;
    return buffs;
}

} // namespace

Buff* Buff::New() {
    Buff* buff = engine::ObjectPool::Shared().Get<Buff>().release();
    Outstanding().insert(buff);
    return buff;
}

void Buff::Release(Buff* buff) {
    // Erasing doubles as the test for a second release; only the pointer's value is used, so a
    // buff already back is not touched.
    if (buff == nullptr || Outstanding().erase(buff) == 0) {
        return;
    }
    buff->RenewHandle();
    engine::ObjectPool::Shared().Return(std::unique_ptr<engine::IPoolable>(buff));
}

void Buff::ReleaseAll() {
    // The set is emptied before the walk, so a Release of one of these buffs made meanwhile finds
    // nothing to hand back twice.
    const std::unordered_set<Buff*> left = std::move(Outstanding());
    Outstanding().clear();
    for (Buff* buff : left) {
        for (IEffectBehaviour* effect : buff->effectBehaviour) {
            // Effects are released without OnExit, and the display entity is only forgotten,
            // because the world must not be touched here.
            effect->Release();
        }
        buff->effectBehaviour.clear();
        buff->effectEntity = -1;
        buff->cond = nullptr;
        buff->RenewHandle();
        engine::ObjectPool::Shared().Return(std::unique_ptr<engine::IPoolable>(buff));
    }
}

void Buff::Update(float dt) {
    if (effectBehaviour.empty()) {
        return;
    }
    time += dt;
    interval += dt;
    if (configInterval < 0.0f || (configInterval > 0.0f && interval >= static_cast<double>(configInterval))) {
        // An effect may end this buff's caster meanwhile, which clears the buff: walk a copy.
        const std::vector<IEffectBehaviour*> effects = effectBehaviour;
        const engine::Handle<Buff> self(this);
        for (IEffectBehaviour* effect : effects) {
            // The handle catches a buff that went back to the pool, the empty list one that was
            // only cleared. Returning also leaves the interval of a possibly reused buff alone.
            if (self.Get() == nullptr || effectBehaviour.empty()) {
                return;
            }
            effect->OnUpdate(dt);
        }
        interval = 0.0;
    }
}

bool Buff::IsEnableExit() const {
    const GameMgr& mgr = GameMgr::Instance();
    // A duration of 0 or less sets no time limit. The test is strict: a 3 s buff is still running
    // at exactly 3.0.
    return !isRunning || !mgr.ExistCaster(casterEntity) ||
           (duration > 0.0f && time > static_cast<double>(duration)) || !mgr.ExistCaster(target);
}

void Buff::OnExit() {
    // Clearing comes first because the buff belongs to the pool again after its removal.
    Clear();
    GameMgr::Instance().RemoveBuff(target, id, this);
}

void Buff::Clear() {
    // A buff whose effects were all of kinds without a class still has its display and condition.
    if (effectBehaviour.empty() && effectEntity == -1 && cond == nullptr) {
        return;
    }
    // The list is moved out before any OnExit runs, so a nested Clear cannot release the same
    // effects again.
    const std::vector<IEffectBehaviour*> effects = std::move(effectBehaviour);
    effectBehaviour.clear();
    for (IEffectBehaviour* effect : effects) {
        effect->OnExit();
        effect->Release();
    }
    if (effectEntity != -1) {
        GameMgr::Instance().Delete(effectEntity);
        effectEntity = -1;
    }
    if (cond != nullptr) {
        if (auto* effects = BattleService<EffectService>()) {
            effects->RemoveCondition(cond);
        }
        cond = nullptr;
    }
}
