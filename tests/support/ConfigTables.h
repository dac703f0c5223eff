#pragma once

#include "shell/ConfigRead.h"
#include "shell/Tables.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace TestTables {

using GameConfig::Json;

// The text of a shipped table file, read once per process.
inline engine::Result<std::string> ShippedText(const std::string& name) {
    static std::map<std::string, engine::Result<std::string>> texts;
    auto found = texts.find(name);
    if (found == texts.end()) {
        found = texts.emplace(name, GameConfig::ReadTableFile(QUVARDE_TEST_ASSETS, name)).first;
    }
    return found->second;
}

// The shipped tables, with some files replaced by the given rows.
inline std::unique_ptr<GameConfig::Tables> TablesWith(const std::map<std::string, Json>& replaced = {}) {
    return std::make_unique<GameConfig::Tables>(
        [&replaced](const std::string& name) -> engine::Result<std::string> {
            auto found = replaced.find(name);
            if (found != replaced.end()) {
                return found->second.dump();
            }
            return ShippedText(name);
        });
}

// The first row of a shipped file.
inline Json ShippedRow(const std::string& name, std::size_t index = 0) {
    return Json::parse(*ShippedText(name)).at(index);
}

// A shipped row with some members replaced.
inline Json RowWith(const std::string& name, const Json& members) {
    Json row = ShippedRow(name);
    for (const auto& [key, value] : members.items()) {
        row[key] = value;
    }
    return row;
}

} // namespace TestTables
