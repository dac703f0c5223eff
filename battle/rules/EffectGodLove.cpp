#include "battle/rules/EffectGodLove.h"

#include "battle/bridge/Attributes.h"
#include "battle/world/GameMgr.h"

void EffectGodLove::OnInit() {
    EffectBase::OnInit();
    flag = {};
    auto& casters = *GameMgr::Instance().Pool().CasterPool;
    if (!casters.Has(casterEntity) || !casters.Get(casterEntity).attributes) {
        return;
    }
    Attribute<bool>* cell =
        casters.Get(casterEntity)
            .attributes->AddFormula<bool>(
                AttrCharMap::GOD_LOVE, [](Attributes&, bool, bool& value) { value = true; }, this);
    cell->UpdateValue();
    flag = cell;
}

void EffectGodLove::OnExit() {
    // Only this effect's link goes: the flag stays set while another one holds its own.
    if (Attribute<bool>* cell = flag.Get()) {
        cell->RemoveFormular(this);
        cell->UpdateValue();
    }
    flag = {};
}
