#pragma once

#include "shell/ConfigTable.h"
#include "shell/Tables.h"

#include <map>
#include <memory>
#include <string>

namespace LobbyTest {

using GameConfig::Json;

// The shipped tables, with some files replaced by the given rows.
inline std::unique_ptr<GameConfig::Tables> TablesWith(const std::map<std::string, Json>& replaced = {}) {
    return std::make_unique<GameConfig::Tables>(
        [&replaced](const std::string& name) -> std::optional<std::string> {
            auto found = replaced.find(name);
            if (found != replaced.end()) {
                return found->second.dump();
            }
            return GameConfig::ReadTableFile(QUVARDE_TEST_ASSETS, name);
        });
}

// The first row of a shipped file.
inline Json ShippedRow(const std::string& name, std::size_t index = 0) {
    return Json::parse(*GameConfig::ReadTableFile(QUVARDE_TEST_ASSETS, name)).at(index);
}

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
