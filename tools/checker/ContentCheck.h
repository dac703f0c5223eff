#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace GameConfig {
class Tables;
}

namespace ContentCheck {

// One problem of the shipped content, with the file and row it sits in.
struct Finding {
    std::string file;
    // Row index in file order and its key; -1 and empty for a finding about a whole file.
    long long row = -1;
    std::string key;
    std::string field;
    std::string message;

    std::string Text() const;
};

// The names an asset reference may resolve to: files under the assets folder (by path without
// extension), the entries of "AssetManifest.json" for assets that are still to come, and the
// sprites that the atlas descriptions under "Art/SpriteAtlas/" list. Frame art of a folder resolves
// under "Art/Frame/<folder>/", object templates under "Templates/<folder>/". The manifest lists only
// what is absent: an entry whose file exists is a finding, so a deleted file is always caught.
class AssetIndex {
public:
    static AssetIndex Load(const std::filesystem::path& assetsRoot, std::vector<Finding>& findings);

    bool HasAsset(std::string_view logicalPath) const;
    bool HasSprite(std::string_view atlas, std::string_view sprite) const;
    const std::set<std::string, std::less<>>& StillToCome() const { return toCome_; }

private:
    std::set<std::string, std::less<>> assets_;
    std::set<std::string, std::less<>> toCome_;
    std::set<std::string, std::less<>> sprites_;
};

// Every rule the game relies on, over already loaded tables.
std::vector<Finding> CheckTables(const GameConfig::Tables& tables, const AssetIndex& assets);

// Loads the tables under `assetsRoot` and checks them; a table that does not load is one finding,
// and nothing in the data makes the check itself fail.
std::vector<Finding> CheckContent(const std::filesystem::path& assetsRoot);

} // namespace ContentCheck
