#pragma once

#include "engine/assets/ArtCache.h"
#include "engine/assets/Atlas.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Result.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ObjectTemplate;
struct TemplateNode;

// Everything addressed by a path under the assets root. Loads are cached; UnloadUnused drops
// what nobody holds any more. A missing or broken asset is a logged error and a null.
//
// Where each kind lives: text and JSON at their path; object templates at "Templates/" + path +
// ".json"; atlases and frame sheets at "Art/" + name + ".json", a PNG at "Art/" + name + "/" +
// sprite + ".png" replacing that sprite's drawing; sounds at their path, or synthesised from
// the recipe of the same name with ".json".
class Assets {
public:
    static Assets& Instance();

    void SetRoot(std::filesystem::path root);
    const std::filesystem::path& Root() const { return root_; }
    // Where drawn sheets are kept between runs; empty (the default) draws them at every load.
    void SetArtCacheFolder(std::filesystem::path folder);

    // Paths from data may not be empty, absolute, or climb with "..".
    static bool IsSafePath(std::string_view path);
    bool Exists(std::string_view path) const;

    std::shared_ptr<const std::string> LoadText(std::string_view path);
    std::shared_ptr<const nlohmann::json> LoadJson(std::string_view path);
    std::shared_ptr<const ObjectTemplate> LoadTemplate(std::string_view path);
    std::shared_ptr<const Atlas> LoadAtlas(std::string_view name);
    // Keeps its atlas alive while held.
    std::shared_ptr<const Sprite> LoadSprite(std::string_view atlasName, std::string_view spriteName);
    std::shared_ptr<const FrameSheet> LoadFrames(std::string_view name);
    std::shared_ptr<const SoundClip> LoadSound(std::string_view path);

    enum class Kind { Text, Json, Template, Atlas, Frames, Sound };
    // Loads ahead of use; gives how many loaded.
    int Preload(Kind kind, std::span<const std::string> paths);
    // Drops every cached asset that only the cache still holds; gives how many went.
    int UnloadUnused();
    int CachedCount() const { return static_cast<int>(cache_.size()); }

private:
    struct Drawing;

    Assets();
    // Logs what went wrong, naming the path.
    Result<std::vector<std::uint8_t>> ReadBytes(std::string_view path) const;
    template <typename T, typename Load> std::shared_ptr<const T> Cached(const std::string& key, Load&& load);
    std::shared_ptr<const Atlas> BuildAtlas(const std::string& name, const nlohmann::json& json,
                                            const std::string& sheetKey);
    static std::optional<PackedSheet> DrawSheet(const std::string& name,
                                                const std::vector<Drawing>& drawings);
    // Puts the included templates in place of the nodes that name them; false, logged, when one
    // is missing or includes itself.
    bool ResolveIncludes(TemplateNode& node, const std::string& path);

    std::filesystem::path root_;
    std::unique_ptr<ArtCache> artCache_;
    std::map<std::string, std::shared_ptr<const void>, std::less<>> cache_;
    // Templates being loaded, outermost first.
    std::vector<std::string> including_;
};

} // namespace engine
