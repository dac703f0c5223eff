/*
 * Gives the content rules a shared cursor: Walker keeps the current file, row, key and field path
 * and stamps them on what it reports. A rule enters a row or table, opens field and index scopes
 * as it goes down, and calls a test such as Ref or Asset, which reports only on failure. The
 * scopes must nest, since each takes the last segment off the path.
 */
#pragma once

#include "config/battle/BulletTables.h"
#include "shell/Tables.h"
#include "tools/checker/ContentCheck.h"

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ContentCheck {

// Walks rows and nested records, keeping the row and field path each finding is reported under.
class Walker {
public:
    // Tables, index and finding list are held by reference and have to outlive the walker.
    Walker(const GameConfig::Tables& tables, const AssetIndex& assets, std::vector<Finding>& findings)
        : tables(tables), assets_(assets), findings_(findings) {}

    const GameConfig::Tables& tables;

    void Report(std::string message);

    template <typename Table>
    void Ref(const Table& target, std::string_view targetName, std::int32_t id, bool onlyPositive) {
        // With onlyPositive, 0 and below mean no reference; without it, 0 needs a row too.
        if (onlyPositive && id <= 0) {
            return;
        }
        if (target.GetOrDefault(id) == nullptr) {
            Report("no row " + std::to_string(id) + " in " + std::string(targetName));
        }
    }
    template <typename E> void Member(E value, std::string_view enumName) {
        if (!IsMember(value)) {
            Report(std::to_string(static_cast<std::int32_t>(value)) + " is no " + std::string(enumName));
        }
    }
    void NonEmpty(std::string_view field, std::size_t size);
    void Text(std::string_view sheet, const std::string& text);
    void Asset(std::string_view folder, const std::string& name);
    void Resource(std::string_view folder, GameConfig::Enum::ResourceType type, const std::string& name);
    void Sprite(std::string_view atlas, const std::string& name);
    void Sprite(std::string_view atlas, std::int32_t id);
    void Sound(std::string_view folder, const std::string& name);

    void EnterRow(std::string_view table, std::size_t index, std::string key);
    // Findings about the table as a whole.
    void EnterTable(std::string_view table);
    void EnterPath(std::string segment) { path_.push_back(std::move(segment)); }
    // Pops without a test, so each EnterPath needs exactly one LeavePath, with no EnterRow or
    // EnterTable in between, as both clear the path.
    void LeavePath() { path_.pop_back(); }

private:
    void CheckName(std::string_view kind, const std::string& logical, std::string_view name);

    const AssetIndex& assets_;
    std::vector<Finding>& findings_;
    std::string file_;
    long long row_ = -1;
    std::string key_;
    std::vector<std::string> path_;
};

// Has no destructor: the row stays current until another row or table is entered. Build it before
// any field or index scope.
struct RowScope {
    template <typename K> RowScope(Walker& walker, std::string_view table, std::size_t index, const K& key) {
        walker.EnterRow(table, index, GameConfig::KeyText(key));
    }
};

struct FieldScope {
    FieldScope(Walker& walker, std::string_view field) : walker(walker) {
        walker.EnterPath(std::string(field));
    }
    ~FieldScope() { walker.LeavePath(); }
    // A copy would take the same segment off the path twice.
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;
    Walker& walker;
};

// Index 2 becomes the segment [2], which Report joins without a dot.
struct IndexScope {
    IndexScope(Walker& walker, std::size_t index) : walker(walker) {
        walker.EnterPath("[" + std::to_string(index) + "]");
    }
    ~IndexScope() { walker.LeavePath(); }
    IndexScope(const IndexScope&) = delete;
    IndexScope& operator=(const IndexScope&) = delete;
    Walker& walker;
};

// What the schema lists state: references, lists the code indexes, enumeration members, texts, assets.
void WalkTables(Walker& walker);

// Reports a row the game names by number when the table lacks it.
template <typename Table>
void RequireRow(Walker& walker, const Table& table, std::string_view name, std::int32_t id) {
    if (table.GetOrDefault(id) == nullptr) {
        walker.EnterTable(name);
        walker.Report(fmt::format("the game needs the row {}", id));
    }
}

} // namespace ContentCheck
