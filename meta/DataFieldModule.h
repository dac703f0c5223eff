#pragma once

#include "meta/DataField.h"
#include "meta/DataFieldName.h"
#include "meta/ModuleBase.h"

#include <functional>

namespace GameModule {

// One float statistic per DataFieldName, all saved together.
class DataFieldModule final : public ModuleBase {
public:
    using Change = std::function<void(float, float, int)>;

    DataFieldModule() : ModuleBase("DataFieldModule") {}

    void Init() override;
    // Keeps the field objects and their listeners; only the values come from the reloaded record.
    void ReInit() override;
    void Save2Local() override;
    void Release() override;

    void SetDataField(DataFieldName type, float value);
    void SetDataFieldOnlyIncrease(DataFieldName type, float value);
    void AddDataField(DataFieldName type, float value);
    float GetDataField(DataFieldName type);

    // The id removes the listener again.
    int AddChangeListener(DataFieldName type, Change change);
    void RemoveChangeListener(DataFieldName type, int id);

private:
    DataField<float>& Field(DataFieldName type);
    static float RecordValue(const DataFieldData& record, DataFieldName name);

    DataFieldData data;
    DataFields<kDataFieldCount> dataFields;
    std::array<int, kDataFieldCount> ownListeners{};
};

} // namespace GameModule
