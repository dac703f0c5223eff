/*
 * Advances the casters once per pass in three steps: removed casters count down to deletion, live
 * ones update their attributes and then their buffs, and buffs found to be over exit last. Buffs
 * are kept as handles between these steps, because running one may end another.
 */
#include "battle/rules/CasterSystem.h"

#include "battle/bridge/Attributes.h"
#include "battle/rules/Buff.h"
#include "battle/world/Components.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameStatus.h"

using GameComponents::Common::DirtyComponent;
using GameComponents::Element::CasterComponent;

namespace GameSystems {

void CasterSystem::Init(engine::ecs::Systems& systems) {
    c_filter = &systems.GetWorld().GetFilter<CasterComponent>(engine::ecs::Exclude<DirtyComponent>{});
    c_d_filter = &systems.GetWorld().GetFilter<CasterComponent, DirtyComponent>();
}

void CasterSystem::Run(engine::ecs::Systems&) {
    GameMgr& mgr = GameMgr::Instance();
    auto& pools = mgr.Pool();
    const float dt = GameStatus::DeltaTime();
    for (int entity : c_d_filter->Entities()) {
        CasterComponent& caster = pools.CasterPool->Get(entity);
        // Both conditions must hold: with the time at 0 but a reference count of 1, the caster
        // stays and is checked again in the next pass.
        caster.destroyTime -= dt;
        if (caster.destroyTime <= 0.0f && pools.DirtyPool->Get(entity).refCount <= 0) {
            // The parent is read from the component, so this has to come before the delete.
            mgr.RemoveRef(caster.parent, entity);
            mgr.Delete(entity);
        }
    }
    buffRemovePool.clear();
    for (int entity : c_filter->Entities()) {
        CasterComponent& caster = pools.CasterPool->Get(entity);
        if (caster.isVirtual || !caster.attributes ||
            !caster.attributes->GetValue<bool>(AttrCharMap::IS_LIVE)) {
            continue;
        }
        // The set is held for the pass: a formula or listener may remove the caster meanwhile.
        const std::shared_ptr<Attributes> attributes = caster.attributes;
        attributes->Update(dt);
        // The buffs as they stand: one made or ended meanwhile waits for the next pass.
        walked.clear();
        for (const auto& [id, list] : pools.CasterPool->Get(entity).buffs) {
            for (Buff* buff : list) {
                walked.emplace_back(buff);
            }
        }
        for (const engine::Handle<Buff>& held : walked) {
            Buff* buff = held.Get();
            if (buff == nullptr) {
                continue;
            }
            // A finished buff gets no further update, and its exit waits until the walk over the
            // casters is done.
            if (buff->IsEnableExit()) {
                buffRemovePool.push_back(held);
            } else {
                buff->Update(dt);
            }
        }
    }
    for (const engine::Handle<Buff>& held : buffRemovePool) {
        // Resolved again, since the exit of an earlier buff may have ended this one.
        if (Buff* buff = held.Get()) {
            buff->OnExit();
        }
    }
}

} // namespace GameSystems
