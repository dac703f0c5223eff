#pragma once

#include "battle/bridge/Attribute.h"
#include "config/battle/UnitTables.h"
#include "engine/core/ObjectPool.h"
#include "engine/scene/Handle.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

// The run-time attribute ids, numbered on from the configured ones.
struct AttrCharMap {
    static constexpr int N = 51;
    static constexpr int HP = N;
    static constexpr int MAX_HP = N + 1;
    static constexpr int IS_LIVE = N + 2;
    static constexpr int IS_DAMAGE_PROTECTED = N + 3;
    static constexpr int DAMAGE_PROTECTED_INTERVAL = N + 4;
    static constexpr int HP_COST = N + 5;
    static constexpr int BULLET_SIZE = N + 6;
    static constexpr int BULLET_SPEED = N + 7;
    static constexpr int DIRECTION = N + 8;
    static constexpr int MAGNET = N + 9;
    static constexpr int IMMUNE_CTRL = N + 10;
    static constexpr int GOD_LOVE = N + 11;
    static constexpr int IS_SPECIAL_MONSTER = N + 12;
    static constexpr int index = N + 13;
};

// The global set's ids under the names code uses.
struct AttrGlobalMap {
    static constexpr int PRE_MONSTER_SPEED = 0;
    static constexpr int PRE_DROP_EXP = 1;
    static constexpr int PRE_GEN_BOX = 2;
    static constexpr int PRE_MONSTER_HP = 3;
    static constexpr int PRE_MONSTER_DAMAGE = 4;
    static constexpr int DRAK_RANGE = 5;
    static constexpr int EXT_BOSS_AMOUNT = 6;
    static constexpr int PRE_BOX_DROP = 7;
    static constexpr int PRE_DROP_EQUIP = 8;
    static constexpr int PRE_DROP_COIN = 9;
    static constexpr int PRE_DROP_DRAWING = 10;
    static constexpr int index = 0;
};

// Skill attribute ids; no set holds them.
struct AttrSkillMap {
    static constexpr int CD = 0;
    static constexpr int DAMAGE_RATIO = 1;
    static constexpr int EFFECT = 2;
    static constexpr int index = 3;
};

// The attribute set of one owner: up to 64 cells by id, and per-tick formulas. Pooled: New hands
// out a set whose last holder returns it to the pool, which releases every cell; a handle taken
// before then reads null afterwards.
class Attributes final : public engine::IPoolable, public engine::Handled {
public:
    static constexpr int Size = AttrCharMap::index;
    // A value formula of one cell; it reads the other cells through the set.
    template <typename T>
    using IFormula = std::function<void(Attributes& attributies, T baseValue, T& value)>;
    // A per-tick formula of the whole set.
    using AttributesFormula = std::function<void(Attributes& attributies, float dt)>;

    static std::shared_ptr<Attributes> New();

    Attributes() = default;
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
    ~Attributes() override { Clear(); }
    void Clear() override;

    // The first value added under an id wins; null when the id holds another value type.
    template <typename T> Attribute<T>* AddAttribute(int id, T defualtValue) {
        if (!Valid(id)) {
            return nullptr;
        }
        if (attributeArray[id] != nullptr) {
            return As<T>(id);
        }
        Attribute<T>* cell = Attribute<T>::New(defualtValue);
        attributeArray[id] = cell;
        updates.push_back(id);
        return cell;
    }
    // The formula becomes the first link of a new cell, owned by the set; an existing cell is left
    // as it is.
    template <typename T> Attribute<T>* AddAttribute(int id, T defualtValue, IFormula<T> formula) {
        if (!Valid(id) || attributeArray[id] != nullptr) {
            return AddAttribute<T>(id, defualtValue);
        }
        Attribute<T>* cell = AddAttribute<T>(id, defualtValue);
        cell->AddFormular(Bind(std::move(formula), this));
        return cell;
    }
    Attribute<float>* AddAttribute(GameConfig::Enum::Attribute type, float value) {
        return AddAttribute<float>(static_cast<int>(type), value);
    }
    // Appends a link named after `owner` (the set itself when null), so that owner and no other
    // takes it out again with RemoveFormula.
    template <typename T> Attribute<T>* AddFormula(int id, IFormula<T> formula, const void* owner = nullptr) {
        Attribute<T>* cell = GetAttribute<T>(id);
        if (cell != nullptr) {
            cell->AddFormular(Bind(std::move(formula), owner != nullptr ? owner : this));
        }
        return cell;
    }
    Attribute<float>* AddFormula(GameConfig::Enum::Attribute type, IFormula<float> formula,
                                 const void* owner = nullptr) {
        return AddFormula<float>(static_cast<int>(type), std::move(formula), owner);
    }
    // The last link of `owner` on the cell goes; nothing is created.
    template <typename T> void RemoveFormula(int id, const void* owner) {
        if (Attribute<T>* cell = Has(id) ? As<T>(id) : nullptr) {
            cell->RemoveFormular(owner);
        }
    }
    void AddFormula(AttributesFormula formula) { attributesFormula.push_back(std::move(formula)); }
    void RemoveAttribute(int id);

    // Creates the cell with zero when the slot is empty.
    template <typename T> Attribute<T>* GetAttribute(int id) {
        if (!Valid(id)) {
            return nullptr;
        }
        if (attributeArray[id] == nullptr) {
            return AddAttribute<T>(id, T{});
        }
        return As<T>(id);
    }
    Attribute<float>* GetAttribute(GameConfig::Enum::Attribute type) {
        return GetAttribute<float>(static_cast<int>(type));
    }
    Attribute<float>* GetAttribute(GameConfig::Enum::AttributeGlobal type) {
        return GetAttribute<float>(static_cast<int>(type));
    }
    Attribute<float>* GetAttribute(int id) { return GetAttribute<float>(id); }

    // Reading never creates a cell.
    bool Has(int id) const { return Valid(id) && attributeArray[id] != nullptr; }
    bool Has(GameConfig::Enum::Attribute type) const { return Has(static_cast<int>(type)); }
    template <typename T> T GetValue(int id) const { return GetOr<T>(id, T{}); }
    float GetValue(int id) const { return GetValue<float>(id); }
    float GetValue(GameConfig::Enum::Attribute type) const { return GetValue<float>(static_cast<int>(type)); }
    float GetValue(GameConfig::Enum::AttributeGlobal type) const {
        return GetValue<float>(static_cast<int>(type));
    }
    template <typename T> T GetOr(int id, T def) const {
        Attribute<T>* cell = Has(id) ? As<T>(id) : nullptr;
        return cell != nullptr ? cell->Value() : def;
    }
    float GetOr(GameConfig::Enum::Attribute type, float def) const {
        return GetOr<float>(static_cast<int>(type), def);
    }

    template <typename T> void SetValue(int id, T value, int reason = 0) {
        if (Attribute<T>* cell = GetAttribute<T>(id)) {
            cell->SetValue(value, reason);
        }
    }
    void SetValue(GameConfig::Enum::Attribute type, float value, int reason = 0) {
        SetValue<float>(static_cast<int>(type), value, reason);
    }
    void SetValue(GameConfig::Enum::AttributeGlobal type, float value, int reason = 0) {
        SetValue<float>(static_cast<int>(type), value, reason);
    }
    void UpdateValue(int id) {
        if (Has(id)) {
            attributeArray[id]->UpdateValue();
        }
    }
    void UpdateValue(GameConfig::Enum::Attribute type) { UpdateValue(static_cast<int>(type)); }
    void UpdateValue(GameConfig::Enum::AttributeGlobal type) { UpdateValue(static_cast<int>(type)); }

    // Every cell recomputes in the order its id was added, then the per-tick formulas run.
    void Update(float dt);

    const std::vector<int>& Updates() const { return updates; }

private:
    static bool Valid(int id) { return id >= 0 && id < Size; }
    template <typename T> Attribute<T>* As(int id) const {
        IAttribute* held = attributeArray[id];
        return held->GetType() == typeid(T) ? static_cast<Attribute<T>*>(held) : nullptr;
    }
    template <typename T> typename Attribute<T>::FormulaFuncion Bind(IFormula<T> formula, const void* owner) {
        return {owner,
                [this, formula = std::move(formula)](T base, T& value) { formula(*this, base, value); }};
    }

    std::array<IAttribute*, Size> attributeArray{};
    std::vector<int> updates;
    std::vector<AttributesFormula> attributesFormula;
};
