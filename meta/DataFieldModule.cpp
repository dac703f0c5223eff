#include "meta/DataFieldModule.h"

#include <algorithm>

namespace GameModule {

namespace {

DataFieldName NameAt(int index) {
    return static_cast<DataFieldName>(index);
}

} // namespace

float DataFieldModule::RecordValue(const DataFieldData& record, DataFieldName name) {
    const auto it = std::ranges::find(record.FieldDic, name, [](const auto& entry) { return entry.first; });
    return it == record.FieldDic.end() ? 0.0f : it->second;
}

void DataFieldModule::Init() {
    data = GetLocalData(DataFieldData{});
    for (int i = 0; i < kDataFieldCount; ++i) {
        DataField<float>* field = dataFields.AddDataField<float>(i, RecordValue(data, NameAt(i)));
        ownListeners[static_cast<std::size_t>(i)] =
            field->AddListener([this](float, float, int) { SetDirty(); });
    }
}

void DataFieldModule::ReInit() {
    data = GetLocalData(DataFieldData{});
    for (int i = 0; i < kDataFieldCount; ++i)
        Field(NameAt(i)).SetValue(RecordValue(data, NameAt(i)), 0);
}

void DataFieldModule::Save2Local() {
    data.FieldDic.clear();
    for (int i = 0; i < kDataFieldCount; ++i)
        data.FieldDic.emplace_back(NameAt(i), Field(NameAt(i)).Value());
    SetBaseData(ToJson(data));
    ModuleBase::Save2Local();
}

void DataFieldModule::Release() {
    ModuleBase::Release();
    for (int i = 0; i < kDataFieldCount; ++i)
        Field(NameAt(i)).RemoveListener(ownListeners[static_cast<std::size_t>(i)]);
    dataFields.Clear();
}

DataField<float>& DataFieldModule::Field(DataFieldName type) {
    if (DataField<float>* field = dataFields.GetDataField<float>(static_cast<int>(type)))
        return *field;
    // A name from outside the enumeration reads and keeps nothing.
    static DataField<float> scratch(0.0f);
    scratch.Clear();
    return scratch;
}

void DataFieldModule::SetDataField(DataFieldName type, float value) {
    Field(type).SetValue(value, 0);
}

void DataFieldModule::SetDataFieldOnlyIncrease(DataFieldName type, float value) {
    if (value > Field(type).Value())
        Field(type).SetValue(value, 0);
}

void DataFieldModule::AddDataField(DataFieldName type, float value) {
    Field(type).SetValue(Field(type).Value() + value, 0);
}

float DataFieldModule::GetDataField(DataFieldName type) {
    return Field(type).Value();
}

int DataFieldModule::AddChangeListener(DataFieldName type, Change change) {
    return Field(type).AddListener(std::move(change));
}

void DataFieldModule::RemoveChangeListener(DataFieldName type, int id) {
    Field(type).RemoveListener(id);
}

} // namespace GameModule
