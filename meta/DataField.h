#pragma once

#include "engine/core/Log.h"

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace GameModule {

// One statistic slot.
class IDataField {
public:
    virtual ~IDataField() = default;
    virtual std::type_index GetType() const = 0;
    virtual void Clear() = 0;
};

// A value that tells its listeners (new value, old value, reason) when it changes.
template <typename T> class DataField final : public IDataField {
public:
    using Listener = std::function<void(T, T, int)>;

    explicit DataField(T t) : baseValue(std::move(t)) {}

    const T& Value() const { return baseValue; }
    void SetValue(T value, int reason) {
        if (Same(value, baseValue))
            return;
        T old = std::exchange(baseValue, value);
        const auto listeners = listeners_;
        for (const auto& [id, listener] : listeners)
            listener(value, old, reason);
    }

    int AddListener(Listener listener) {
        listeners_.emplace_back(nextId_, std::move(listener));
        return nextId_++;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }
    void ClearListner() { listeners_.clear(); }

    std::type_index GetType() const override { return typeid(T); }
    void Clear() override {
        baseValue = T{};
        listeners_.clear();
    }

private:
    static bool Same(const T& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>)
            return a == b || (std::isnan(a) && std::isnan(b));
        else
            return a == b;
    }

    T baseValue;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

// One slot per statistic id; a slot is empty until its field is made.
template <std::size_t Count> class DataFields {
public:
    // The field in slot `id`, made with `defualtValue` when empty; null when the slot holds another type
    // or the id is out of range.
    template <typename T> DataField<T>* AddDataField(int id, T defualtValue) {
        if (id < 0 || static_cast<std::size_t>(id) >= Count) {
            engine::log::Error("statistic id {} is out of range", id);
            return nullptr;
        }
        std::unique_ptr<IDataField>& slot = dataFieldArray[static_cast<std::size_t>(id)];
        if (!slot)
            slot = std::make_unique<DataField<T>>(std::move(defualtValue));
        return slot->GetType() == typeid(T) ? static_cast<DataField<T>*>(slot.get()) : nullptr;
    }
    template <typename T> DataField<T>* GetDataField(int id) { return AddDataField<T>(id, T{}); }
    template <typename T> T GetValue(int id) {
        const DataField<T>* field = GetDataField<T>(id);
        return field ? field->Value() : T{};
    }
    void Clear() {
        for (auto& slot : dataFieldArray) {
            if (slot)
                slot->Clear();
            slot.reset();
        }
    }

private:
    std::array<std::unique_ptr<IDataField>, Count> dataFieldArray;
};

} // namespace GameModule
