#pragma once

#include "engine/core/Result.h"
#include "shell/ConfigRecord.h"

#include <fmt/format.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace GameConfig {

// A lookup by a key that the table does not hold.
class KeyNotFoundError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// Reads the text of the table file with the given lower-case name; its error's message is what the
// table's load error says of the file.
using FileReader = std::function<engine::Result<std::string>(const std::string& name)>;

// The text of "<assetsRoot>/Text/ConfigJson/<name>.txt"; fails Missing when there is none, TooLarge
// with its size when it is over the size limit.
engine::Result<std::string> ReadTableFile(const std::filesystem::path& assetsRoot, const std::string& name);

// The file name a table is read from: its name in lower case with ".txt".
std::string TableFileName(std::string_view tableName);

template <typename K> std::string KeyText(const K& key) {
    if constexpr (std::is_enum_v<K>) {
        return ToText(key);
    } else {
        return fmt::format("{}", key);
    }
}

// Rows of record R keyed by R::TableKey(), kept in file order and by key.
template <typename R> class ConfigTable {
public:
    using KeyType = typename R::KeyType;

    ConfigTable() = default;

    // Builds the table from a root array of row objects (or a root object's member values, in
    // order). A row that does not fit fails the load with an error naming the row and field; the
    // table is left as it was. Defined in ConfigRead.h.
    engine::Result<void> Load(const Json& root);

    const std::unordered_map<KeyType, const R*>& DataMap() const { return map_; }
    std::span<const R* const> DataList() const { return list_; }

    // Throws KeyNotFoundError when no row has the key.
    const R& Get(const KeyType& key) const {
        const R* row = GetOrDefault(key);
        if (row == nullptr) {
            throw KeyNotFoundError(fmt::format("no row with key {} in {}", KeyText(key), R::TableName));
        }
        return *row;
    }
    const R& operator[](const KeyType& key) const { return Get(key); }

    const R* GetOrDefault(const KeyType& key) const {
        auto found = map_.find(key);
        return found == map_.end() ? nullptr : found->second;
    }

private:
    std::vector<std::unique_ptr<const R>> rows_;
    std::vector<const R*> list_;
    std::unordered_map<KeyType, const R*> map_;
};

} // namespace GameConfig
