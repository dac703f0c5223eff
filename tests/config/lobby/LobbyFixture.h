#pragma once

#include "shell/ConfigRead.h"
#include "shell/Tables.h"
#include "support/ConfigTables.h"

#include <string>

namespace LobbyTest {

using GameConfig::Json;

using TestTables::ShippedRow;
using TestTables::TablesWith;

// The message a record's reader throws for `row`; "no error" when it reads.
template <typename R> std::string ReadError(const Json& row) {
    try {
        R record(row);
    } catch (const GameConfig::SerializationError& error) {
        return error.what();
    }
    return "no error";
}

} // namespace LobbyTest
