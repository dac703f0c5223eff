#pragma once

#include "config/lobby/ItemTables.h"

#include <optional>
#include <string_view>

namespace GameModule {

// The statistics, stored as numbers; saved records key them by name.
using DataFieldName = GameConfig::Enum::DataFieldName;

inline constexpr int kDataFieldCount = static_cast<int>(GameConfig::Enum::kDataFieldNameMembers.size());

// Empty for a value outside the enumeration.
std::string_view DataFieldNameText(DataFieldName name);
std::optional<DataFieldName> DataFieldNameFromText(std::string_view text);

} // namespace GameModule
