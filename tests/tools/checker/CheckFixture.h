/*
 * Runs the table check over the shipped assets with chosen tables edited in memory, and turns the
 * findings into plain strings that tests can compare.
 */
#pragma once

#include "shell/ConfigRead.h"
#include "shell/Tables.h"
#include "tools/checker/ContentCheck.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace CheckFixture {

using GameConfig::Json;

inline std::vector<std::string> Texts(const std::vector<ContentCheck::Finding>& findings) {
    std::vector<std::string> texts;
    for (const auto& finding : findings) {
        texts.push_back(finding.Text());
    }
    return texts;
}

// The findings over the shipped tables with some files changed row by row.
inline std::vector<std::string> FindingsWith(const std::map<std::string, std::function<void(Json&)>>& edits) {
    engine::Result<GameConfig::Tables> tables =
        GameConfig::Tables::Load([&edits](const std::string& name) -> engine::Result<std::string> {
            auto text = GameConfig::ReadTableFile(QUVARDE_TEST_ASSETS, name);
            auto edit = edits.find(name);
            if (!text || edit == edits.end()) {
                return text;
            }
            Json root = Json::parse(*text);
            // The edit receives the whole file's root, so it can erase rows as well as change
            // them.
            edit->second(root);
            return root.dump();
        });
    // A table that no longer loads yields its load error as the only text.
    if (!tables) {
        return {tables.Message()};
    }
    // Findings about the asset index itself are dropped, leaving those of the tables.
    std::vector<ContentCheck::Finding> ignored;
    return Texts(
        ContentCheck::CheckTables(*tables, ContentCheck::AssetIndex::Load(QUVARDE_TEST_ASSETS, ignored)));
}

} // namespace CheckFixture
