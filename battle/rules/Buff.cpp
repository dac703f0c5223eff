#include "battle/rules/Buff.h"

#include "battle/rules/EffectService.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"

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
    if (buff == nullptr || Outstanding().erase(buff) == 0) {
        return;
    }
    engine::ObjectPool::Shared().Return(std::unique_ptr<engine::IPoolable>(buff));
}

void Buff::ReleaseAll() {
    const std::unordered_set<Buff*> left = std::move(Outstanding());
    Outstanding().clear();
    for (Buff* buff : left) {
        for (IEffectBehaviour* effect : buff->effectBehaviour) {
            if (effect != nullptr) {
                effect->Release();
            }
        }
        buff->effectBehaviour.clear();
        buff->effectEntity = -1;
        buff->cond = nullptr;
        engine::ObjectPool::Shared().Return(std::unique_ptr<engine::IPoolable>(buff));
    }
}

void Buff::OnExit() {
    Clear();
    GameMgr::Instance().RemoveBuff(target, id, this);
}

void Buff::Clear() {
    if (effectBehaviour.empty() && effectEntity == -1 && cond == nullptr) {
        return;
    }
    for (IEffectBehaviour* effect : effectBehaviour) {
        if (effect != nullptr) {
            effect->OnExit();
            effect->Release();
        }
    }
    effectBehaviour.clear();
    GameMgr& mgr = GameMgr::Instance();
    if (effectEntity != -1) {
        mgr.Delete(effectEntity);
        effectEntity = -1;
    }
    if (cond != nullptr) {
        if (GameService* service = mgr.Service()) {
            if (auto* effects = service->GetService<EffectService>()) {
                effects->RemoveCondition(cond);
            }
        }
        cond = nullptr;
    }
}
