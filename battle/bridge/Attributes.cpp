/*
 * Manages the lifetime of pooled attribute sets and their per-tick pass, keeping the slot array
 * and the id list in step.
 */
#include "battle/bridge/Attributes.h"

#include <algorithm>

std::shared_ptr<Attributes> Attributes::New() {
    return std::shared_ptr<Attributes>(
        engine::ObjectPool::Shared().Get<Attributes>().release(), [](Attributes* set) {
            engine::ObjectPool::Shared().Return(std::unique_ptr<engine::IPoolable>(set));
        });
}

void Attributes::Clear() {
    RenewHandle();
    // Each listed id has a cell, because adding and removing change both containers, so no null
    // test is needed here.
    for (int id : updates) {
        IAttribute* cell = attributeArray[id];
        attributeArray[id] = nullptr;
        cell->Release();
    }
    updates.clear();
    attributesFormula.clear();
}

void Attributes::RemoveAttribute(int id) {
    if (!Valid(id)) {
        return;
    }
    if (IAttribute* cell = attributeArray[id]) {
        attributeArray[id] = nullptr;
        cell->Release();
    }
    std::erase(updates, id);
}

void Attributes::Update(float dt) {
    // A formula or listener may add cells meanwhile; they join from the next pass.
    const std::vector<int> ids = updates;
    for (int id : ids) {
        // A formula or listener run earlier in this pass may have removed the cell, while the
        // copied list still names its id.
        if (IAttribute* cell = attributeArray[id]) {
            cell->UpdateValue();
        }
    }
    for (size_t i = 0; i < attributesFormula.size(); ++i) {
        attributesFormula[i](*this, dt);
    }
}
