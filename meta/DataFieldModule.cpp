/*
 * Holds the player's statistics as one double per name, and saves them. The live values are in
 * dataFields; `data` is only their stored form, read by Init and ReInit and rebuilt by Save2Local.
 * Setters refuse values that are not finite, then write through Field, and a real change reaches
 * the listeners, among them the module's own, which marks it dirty.
 */
#include "meta/DataFieldModule.h"

#include "engine/core/Refuse.h"

#include <algorithm>
#include <cmath>

namespace GameModule {

namespace {

constexpr const auto& kNames = GameConfig::Enum::kDataFieldNameMembers;

// A statistic is kept at its own number.
constexpr bool NumbersAreIndices() {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (static_cast<std::size_t>(kNames[i]) != i)
            return false;
    return true;
}
// Field uses a name's number as its slot and NameAt uses the slot as an index, so a gap or
// reordering in the names must stop the build.
static_assert(NumbersAreIndices());

DataFieldName NameAt(int index) {
    return kNames[static_cast<std::size_t>(index)];
}

} // namespace

// A name absent from the record reads as 0, so older saves still load.
double DataFieldModule::RecordValue(const DataFieldData& record, DataFieldName name) {
    const auto it = std::ranges::find(record.FieldDic, name, [](const auto& entry) { return entry.first; });
    return it == record.FieldDic.end() ? 0.0 : it->second;
}

void DataFieldModule::Init() {
    data = GetLocalData(DataFieldData{});
    for (int i = 0; i < kDataFieldCount; ++i) {
        // The saved value is used only if the slot is still empty, so no field may be touched
        // before this. The listener comes afterwards, so loading does not mark the module dirty.
        DataField<double>* field = dataFields.AddDataField<double>(i, RecordValue(data, NameAt(i)));
        ownListeners[static_cast<std::size_t>(i)] =
            field->AddListener([this](double, double, int) { SetDirty(); });
    }
}

// Keeps the fields and their listeners; only statistics whose value differs notify.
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

DataField<double>& DataFieldModule::Field(DataFieldName type) {
    if (DataField<double>* field = dataFields.GetDataField<double>(static_cast<int>(type)))
        return *field;
    // A name from outside the enumeration reads and keeps nothing.
    static DataField<double> scratch(0.0);
    // Shared by all such names, so it is emptied on each use to drop earlier values and listeners.
    scratch.Clear();
    return scratch;
}

bool DataFieldModule::Finite(DataFieldName type, double value) {
    if (std::isfinite(value))
        return true;
    return engine::Refuse(false, "statistic {}: {} is refused", GameConfig::Enum::EnumName(type), value);
}

void DataFieldModule::SetDataField(DataFieldName type, double value) {
    if (Finite(type, value))
        Field(type).SetValue(value, 0);
}

void DataFieldModule::SetDataFieldOnlyIncrease(DataFieldName type, double value) {
    if (Finite(type, value) && value > Field(type).Value())
        Field(type).SetValue(value, 0);
}

void DataFieldModule::AddDataField(DataFieldName type, double value) {
    // The sum is tested too: 1.7e308 plus 1.7e308 overflows to infinity, is refused, and the old
    // value stays.
    if (Finite(type, value) && Finite(type, Field(type).Value() + value))
        Field(type).SetValue(Field(type).Value() + value, 0);
}

double DataFieldModule::GetDataField(DataFieldName type) {
    return Field(type).Value();
}

int DataFieldModule::AddChangeListener(DataFieldName type, Change change) {
    return Field(type).AddListener(std::move(change));
}

void DataFieldModule::RemoveChangeListener(DataFieldName type, int id) {
    Field(type).RemoveListener(id);
}

} // namespace GameModule
