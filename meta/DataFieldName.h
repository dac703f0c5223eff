#pragma once

#include "config/lobby/ItemTables.h"

namespace GameModule {

// The statistics, stored as numbers; saved records key them by name.
using DataFieldName = GameConfig::Enum::DataFieldName;

inline constexpr int kDataFieldCount = static_cast<int>(GameConfig::Enum::kDataFieldNameMembers.size());

} // namespace GameModule
