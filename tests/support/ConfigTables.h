#pragma once

#include "shell/ConfigRead.h"
#include "shell/Tables.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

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
inline engine::Result<GameConfig::Tables> LoadTablesWith(const std::map<std::string, Json>& replaced = {}) {
    return GameConfig::Tables::Load([&replaced](const std::string& name) -> engine::Result<std::string> {
        auto found = replaced.find(name);
        if (found != replaced.end()) {
            return found->second.dump();
        }
        return ShippedText(name);
    });
}

// The same for rows that load; a load error fails the test and leaves every table empty.
inline std::unique_ptr<GameConfig::Tables> TablesWith(const std::map<std::string, Json>& replaced = {}) {
    engine::Result<GameConfig::Tables> tables = LoadTablesWith(replaced);
    if (!tables) {
        ADD_FAILURE() << tables.Message();
        return std::make_unique<GameConfig::Tables>();
    }
    return std::make_unique<GameConfig::Tables>(std::move(tables).Value());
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

// The error a record's reader gives for `row`; "no error" when it reads.
template <typename R> std::string ReadError(const Json& row) {
    engine::Result<R> record = R::Read(row);
    return record ? "no error" : record.Message();
}

// The record `row` holds, for rows that read; one that does not fails the test and ends it.
template <typename R> R ReadRow(const Json& row) {
    engine::Result<R> record = R::Read(row);
    EXPECT_TRUE(record) << record.Message();
    return std::move(record).Value();
}

} // namespace TestTables
