#pragma once

#include "meta/DataField.h"
#include "meta/DataFieldName.h"
#include "meta/ModuleBase.h"

#include <functional>

namespace GameModule {

// One statistic per DataFieldName, all saved together. Held as doubles so that counters stay exact
// one by one far past 2^24; a value that is not finite is refused with a logged error.
class DataFieldModule final : public ModuleBase {
public:
    using Change = std::function<void(double, double, int)>;

    DataFieldModule() : ModuleBase("DataFieldModule") {}

    void Init() override;
    // Keeps the field objects and their listeners; only the values come from the reloaded record.
    void ReInit() override;
    void Save2Local() override;
    void Release() override;

    void SetDataField(DataFieldName type, double value);
    void SetDataFieldOnlyIncrease(DataFieldName type, double value);
    void AddDataField(DataFieldName type, double value);
    double GetDataField(DataFieldName type);

    // The id removes the listener again.
    int AddChangeListener(DataFieldName type, Change change);
    void RemoveChangeListener(DataFieldName type, int id);

private:
    DataField<double>& Field(DataFieldName type);
    // False, logged, when `value` for `type` is not finite.
    static bool Finite(DataFieldName type, double value);
    static double RecordValue(const DataFieldData& record, DataFieldName name);

    DataFieldData data;
    DataFields<kDataFieldCount> dataFields;
    std::array<int, kDataFieldCount> ownListeners{};
};

} // namespace GameModule
