/*
 * Keeps a pooled set of attribute cells up to date and supplies the formulas that derive a
 * character's stats from them. Each pass refreshes the cells first and then runs the set's
 * time-driven formulas with the frame time. The value formulas read modifier cells from the set
 * and write only to their output argument, while the time-driven ones change cells through
 * SetValue.
 */
#include "battle/rules/Attributes.h"

#include <algorithm>
#include <cmath>

// The pool's unique ownership is given up so the shared pointer can take over; its deleter sends
// the set back to the pool instead of freeing it.
std::shared_ptr<Attributes> Attributes::New() {
    return std::shared_ptr<Attributes>(
        engine::ObjectPool::Shared().Get<Attributes>().release(), [](Attributes* set) {
            engine::ObjectPool::Shared().Return(std::unique_ptr<engine::IPoolable>(set));
        });
}

void Attributes::Clear() {
    // Cells are found through updates, so each id in it must have a cell and appear once: the
    // release has no null check.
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
        // The slot is emptied before the release, so a lookup made meanwhile does not find the
        // departing cell.
        attributeArray[id] = nullptr;
        cell->Release();
    }
    std::erase(updates, id);
}

void Attributes::Update(float dt) {
    // A formula or listener may add cells meanwhile; they join from the next pass.
    const std::vector<int> ids = updates;
    for (int id : ids) {
        // The slot is read again for each id because an earlier cell's update may have removed
        // this one.
        if (IAttribute* cell = attributeArray[id]) {
            cell->UpdateValue();
        }
    }
    for (size_t i = 0; i < attributesFormula.size(); ++i) {
        attributesFormula[i](*this, dt);
    }
}

using Attr = GameConfig::Enum::Attribute;

void AttrCharFormula::AttrIsLive(Attributes& attributies, bool, bool& value) {
    value = attributies.GetValue<float>(AttrCharMap::HP) > 0.0f;
}

void AttrCharFormula::AttrIsDamageProtected(Attributes& attributies, bool, bool& value) {
    value = attributies.GetValue<float>(AttrCharMap::DAMAGE_PROTECTED_INTERVAL) > 0.0f;
}

// The equipment percentage raises only the equipment part; the outer one raises the whole sum.
// Base 100, flat 20, equipment 50 at 0.1 and an outer 0.2 give 1.2 * (100 + 20 + 55) = 210.
void AttrCharFormula::AttrCalculateMaxHp(Attributes& a, float base, float& value) {
    value = (1.0f + a.GetValue(Attr::EXT_PRE_HP)) *
            (base + a.GetValue(Attr::EXT_HP) +
             a.GetValue(Attr::EQUIPMENT_HP) * (1.0f + a.GetValue(Attr::PRE_EQUOP_BASE_ATTR)));
}

void AttrCharFormula::AttrCalculateDamage(Attributes& a, float base, float& value) {
    value = (base + a.GetValue(Attr::EXT_DAMAGE) +
             a.GetValue(Attr::EQUIPMENT_DAMAGE) * (1.0f + a.GetValue(Attr::PRE_EQUOP_BASE_ATTR))) *
            (1.0f + a.GetValue(Attr::EXT_PRE_DAMAGE));
}

void AttrCharFormula::AttrCalculateReduceHurt(Attributes& a, float base, float& value) {
    value = base + a.GetValue(Attr::EXT_REDUCE_HURT);
}

// The flat bonus skips the base percentage but not the final one: base 4 at 0.25, flat 1 and a
// final 0.5 give (1 + 5) * 1.5 = 9.
void AttrCharFormula::AttrCalculateMoveSpeed(Attributes& a, float base, float& value) {
    value = (a.GetValue(Attr::EXT_MOVE_SPEED) + base * (1.0f + a.GetValue(Attr::PRE_BASE_MOVE_SPEED))) *
            (1.0f + a.GetValue(Attr::EXT_PRE_MOVE_SPEED));
}

void AttrCharFormula::AttrCalculatePickRange(Attributes& a, float base, float& value) {
    value = base * (1.0f + a.GetValue(Attr::EXT_PRE_PICK_RANGE));
}

void AttrCharFormula::AttrCalculaterCritRate(Attributes& a, float base, float& value) {
    value = base + a.GetValue(Attr::EXT_CRIT_RATE);
}

void AttrCharFormula::AttrCalculateCritRateDamage(Attributes& a, float base, float& value) {
    value = base + a.GetValue(Attr::EXT_CRIT_DAMAGE);
}

void AttrCharFormula::AttrCaculateBulletSize(Attributes& a, float base, float& value) {
    value = base * (1.0f + a.GetValue(Attr::PRE_BULLET_BASE_SIZE)) *
            (1.0f + a.GetValue(Attr::EXT_PRE_BULLET_SIZE));
}

void AttrCharFormula::AttrCaculateBulletSpeed(Attributes& a, float base, float& value) {
    value = base * (1.0f + a.GetValue(Attr::PRE_BULLET_BASE_SPEED)) *
            (1.0f + a.GetValue(Attr::EXT_PRE_BULLET_SPEED));
}

void AttrCharFormula::DoResumeHP5::operator()(Attributes& a, float dt) {
    time += dt;
    if (time < 5.0f) {
        return;
    }
    // Time past the five seconds is dropped, not carried into the next wait.
    time = 0.0f;
    const float max = a.GetValue<float>(AttrCharMap::MAX_HP);
    const float hp = max * a.GetValue(Attr::RESUME_HP5) + a.GetValue<float>(AttrCharMap::HP);
    // NaN is tested first because its comparisons are false, so the clamp would let it through.
    a.SetValue<float>(AttrCharMap::HP, std::isnan(hp) ? max : std::min(std::max(hp, 0.0f), max));
}

void AttrCharFormula::DoDamageProtectedDecre(Attributes& a, float dt) {
    const float left = a.GetValue<float>(AttrCharMap::DAMAGE_PROTECTED_INTERVAL);
    if (left > 0.0f) {
        // The last step may go below zero, which the protection test reads as unprotected.
        a.SetValue<float>(AttrCharMap::DAMAGE_PROTECTED_INTERVAL, left - dt);
    }
}
