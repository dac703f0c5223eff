#pragma once

#include "shell/ConfigTable.h"

namespace GameConfig {

// Tables that are searched rather than keyed serve a query with their first matching row in file
// order; null when none matches.
template <typename R, typename Match> const R* FirstRow(const ConfigTable<R>& table, Match match) {
    for (const R* row : table.DataList()) {
        if (match(*row)) {
            return row;
        }
    }
    return nullptr;
}

} // namespace GameConfig
