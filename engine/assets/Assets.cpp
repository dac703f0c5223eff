/*
 * Loads text, JSON, object templates, sprite atlases, frame sheets and sounds from below one root
 * folder and shares each result through a single cache. The loaders build on one another:
 * templates, atlases and frame sheets start from LoadJson, which starts from LoadText, which reads
 * through ReadBytes. Each goes through Cached, whose key joins the kind of asset and its path, so
 * one path can be held in several forms. A loader gives null on failure, and that is not cached,
 * so a later call tries again. SetRoot comes first, since it empties the cache; UnloadUnused later
 * drops what only the cache still holds.
 */
#include "engine/assets/Assets.h"

#include "engine/assets/Art.h"
#include "engine/assets/ArtCache.h"
#include "engine/assets/ImageFile.h"
#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/scene/ObjectTemplate.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

namespace engine {

namespace {

// The largest file ReadBytes accepts, checked before its buffer is allocated. The error text there
// spells out 64 MB, so change both together.
constexpr std::uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;
// Sounds are decoded whole, so their files are held smaller.
constexpr size_t kMaxSoundBytes = 16u * 1024u * 1024u;
constexpr size_t kMaxSprites = 4096;
constexpr size_t kMaxClips = 256;
// Counts the frames of one clip, not of the sheet. Inline drawings of all clips together still
// have to stay within kMaxSprites, because BuildAtlas puts them in one atlas.
constexpr size_t kMaxFrames = 1024;

// Only a dot after the last slash starts an extension: "sfx/hit.wav" gives "sfx/hit", while
// "sfx/v1.2/hit" comes back whole because its dot belongs to a folder.
std::string WithoutExtension(std::string_view path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return std::string(path);
    }
    return std::string(path.substr(0, dot));
}

} // namespace

Assets& Assets::Instance() {
    static Assets assets;
    return assets;
}

Assets::Assets() = default;

// Cache keys hold paths relative to the root, so entries from the old root would answer for files
// of the new one if they stayed. Assets already handed out live on through their shared pointers.
void Assets::SetRoot(std::filesystem::path root) {
    root_ = std::move(root);
    cache_.clear();
}

// Judges the text alone, without touching the disk. Backslashes and colons are refused because on
// Windows they separate folders and name drives. Only a whole step of ".." is refused: "Art/../x"
// fails, "a..b" passes.
bool Assets::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos || path.find('\0') != std::string_view::npos) {
        return false;
    }
    size_t start = 0;
    // The bound includes path.size() so that a path ending in a slash gets one last, empty step:
    // for "a/" start becomes 2, substr(2) is empty and the loop breaks.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string_view step =
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (step == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

// Logs nothing, unlike ReadBytes, so callers can probe for optional files such as a replacing PNG.
// A refused path, a folder and a file system error all give false.
bool Assets::Exists(std::string_view path) const {
    if (!IsSafePath(path)) {
        return false;
    }
    std::error_code error;
    return std::filesystem::is_regular_file(root_ / std::filesystem::path(path), error);
}

// Logs each failure itself, so callers just pass the failure on. The file is read in one go at the
// size found beforehand; should it shrink in between, the read comes up short and fails.
Result<std::vector<std::uint8_t>> Assets::ReadBytes(std::string_view path) const {
    const auto refuse = [](std::string message, ErrorKind kind) {
        log::Error("{}", message);
        return Fail(std::move(message), kind);
    };
    if (!IsSafePath(path)) {
        return refuse(
            fmt::format("asset path {} refused: it must be relative and stay inside the assets", path),
            ErrorKind::Invalid);
    }
    const std::filesystem::path full = root_ / std::filesystem::path(path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(full, error)) {
        return refuse(fmt::format("asset {} not found under {}", path, root_.string()), ErrorKind::Missing);
    }
    const std::uintmax_t size = std::filesystem::file_size(full, error);
    if (error || size > kMaxFileBytes) {
        return refuse(fmt::format("asset {}: unreadable or larger than 64 MB", path),
                      error ? ErrorKind::Io : ErrorKind::TooLarge);
    }
    std::ifstream in(full, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        return refuse(fmt::format("asset {}: read failed", path), ErrorKind::Io);
    }
    return bytes;
}

template <typename T, typename Load>
std::shared_ptr<const T> Assets::Cached(const std::string& key, Load&& load) {
    // The cast below is unchecked, so a key prefix such as "text:" must stand for exactly one T.
    // Reusing a prefix for another type would hand out a wrongly typed pointer.
    auto it = cache_.find(key);
    if (it != cache_.end()) {
        return std::static_pointer_cast<const T>(it->second);
    }
    std::shared_ptr<const T> value;
    try {
        // load() may enter Cached again and insert other entries, as LoadJson does through
        // LoadText. That is why the result is stored by a new lookup of the key and not through
        // `it`. Exceptions, such as a JSON value of the wrong type, end here as a logged null.
        value = load();
    } catch (const std::exception& error) {
        log::Error("asset {}: {}", key, error.what());
    }
    if (value) {
        cache_[key] = value;
    }
    return value;
}

std::shared_ptr<const std::string> Assets::LoadText(std::string_view path) {
    return Cached<std::string>("text:" + std::string(path), [&]() -> std::shared_ptr<const std::string> {
        Result<std::vector<std::uint8_t>> bytes = ReadBytes(path);
        if (!bytes) {
            return nullptr;
        }
        return std::make_shared<const std::string>(bytes->begin(), bytes->end());
    });
}

std::shared_ptr<const nlohmann::json> Assets::LoadJson(std::string_view path) {
    return Cached<nlohmann::json>(
        "json:" + std::string(path), [&]() -> std::shared_ptr<const nlohmann::json> {
            // The text gets its own cache entry beside the parsed JSON, and stays there until
            // UnloadUnused or SetRoot removes it.
            auto text = LoadText(path);
            if (!text) {
                return nullptr;
            }
            Result<nlohmann::json> parsed = ParseJson(*text);
            if (!parsed) {
                log::Error("asset {}: {}", path, parsed.Message());
                return nullptr;
            }
            return std::make_shared<const nlohmann::json>(std::move(parsed).Value());
        });
}

// The path is given without folder or extension: "ui/button" reads Templates/ui/button.json. The
// template is cached with its includes already merged in, so users of it find no include left to
// resolve.
std::shared_ptr<const ObjectTemplate> Assets::LoadTemplate(std::string_view path) {
    return Cached<ObjectTemplate>("template:" + std::string(path),
                                  [&]() -> std::shared_ptr<const ObjectTemplate> {
                                      auto json = LoadJson("Templates/" + std::string(path) + ".json");
                                      if (!json) {
                                          return nullptr;
                                      }
                                      auto parsed = ParseObjectTemplate(*json, std::string(path));
                                      if (!parsed) {
                                          return nullptr;
                                      }
                                      // including_ is the stack of templates being resolved. If A
                                      // includes B and B includes A, it holds A and B when B's
                                      // include is reached; A is found there and the load fails
                                      // instead of recursing without end.
                                      including_.emplace_back(path);
                                      const bool whole = ResolveIncludes(parsed->root, parsed->path);
                                      including_.pop_back();
                                      if (!whole) {
                                          return nullptr;
                                      }
                                      return std::make_shared<const ObjectTemplate>(std::move(*parsed));
                                  });
}

// Replaces a node that includes a template by that template's root with the node's own settings
// laid over it, then goes on to the children. On false the tree may be half merged, so the caller
// must discard it.
bool Assets::ResolveIncludes(TemplateNode& node, const std::string& path) {
    if (!node.include.empty()) {
        if (std::find(including_.begin(), including_.end(), node.include) != including_.end()) {
            log::Error("template {}: {} includes itself through {}", path, node.name, node.include);
            return false;
        }
        const auto included = LoadTemplate(node.include);
        if (included == nullptr) {
            log::Error("template {}: {} includes {}, which does not load", path, node.name, node.include);
            return false;
        }
        // A copy, because the included template is shared through the cache and other nodes may
        // include it too.
        TemplateNode merged = included->root;
        // Name and active state come from the including node in all cases, whereas tag, rect and
        // transform replace the included ones only when the node sets them.
        merged.name = std::move(node.name);
        merged.active = node.active;
        if (!node.tag.empty()) {
            merged.tag = std::move(node.tag);
        }
        if (node.rect) {
            merged.rect = std::move(node.rect);
        }
        if (node.hasTransform) {
            merged.position = node.position;
            merged.eulerAngles = node.eulerAngles;
            merged.scale = node.scale;
        }
        // Included components come first and the node's own follow; nothing is merged or replaced
        // by type.
        merged.components.insert(merged.components.end(), std::make_move_iterator(node.components.begin()),
                                 std::make_move_iterator(node.components.end()));
        // The included children were resolved when their template was loaded, so only the node's
        // own need a visit. With 3 included and 2 own children, the loop below runs over indexes 3
        // and 4.
        const size_t own = merged.children.size();
        merged.children.insert(merged.children.end(), std::make_move_iterator(node.children.begin()),
                               std::make_move_iterator(node.children.end()));
        merged.include.clear();
        // The merged node must be in place before the loop, which resolves the children where they
        // will stay. Everything still wanted from the old node has been moved out by now.
        node = std::move(merged);
        for (size_t i = own; i < node.children.size(); ++i) {
            if (!ResolveIncludes(node.children[i], path)) {
                return false;
            }
        }
        return true;
    }
    for (TemplateNode& child : node.children) {
        if (!ResolveIncludes(child, path)) {
            return false;
        }
    }
    return true;
}

// An empty folder turns the cache off: with artCache_ null, BuildAtlas draws each sheet itself and
// stores none.
void Assets::SetArtCacheFolder(std::filesystem::path folder) {
    if (folder.empty()) {
        artCache_.reset();
    } else {
        artCache_ = std::make_unique<ArtCache>(std::move(folder));
    }
}

// One sprite on its way to a sheet. The replacement is kept as undecoded file bytes, since the key
// needs only those; decoding waits until the sheet really has to be drawn.
struct Assets::Drawing {
    std::string name;
    nlohmann::json description;
    std::string replacementPath;
    // The PNG that replaces the drawing, when there is one.
    std::optional<std::vector<std::uint8_t>> replacement;
};

// Draws each sprite (or takes its replacing PNG) and packs them on one sheet; nothing, logged, when
// they do not fit.
std::optional<PackedSheet> Assets::DrawSheet(const std::string& name, const std::vector<Drawing>& drawings) {
    // Not part of the ArtKey: a new padding needs a higher kFormatVersion, or sheets already
    // stored keep the old spacing.
    const int padding = 2;
    std::vector<Image> images;
    // Runs parallel to images and gives each image's index in drawings. If the second of three
    // drawings fails, it holds {0, 2}: image 1 then fills places[2], and places[1] keeps its zero
    // width.
    std::vector<size_t> drawn;
    for (size_t i = 0; i < drawings.size(); ++i) {
        std::optional<Image> image;
        if (drawings[i].replacement) {
            if (Result<Image> decoded = DecodeImage(*drawings[i].replacement, drawings[i].replacementPath)) {
                image = std::move(decoded).Value();
            }
        }
        // Also reached when a replacement does not decode, so a broken PNG falls back to the
        // recipe.
        if (!image) {
            image = DrawArt(drawings[i].description, name + "/" + drawings[i].name);
        }
        if (image) {
            images.push_back(std::move(*image));
            drawn.push_back(i);
        }
    }
    // Pointers are taken only once images has stopped growing, because push_back may move its
    // elements.
    std::vector<const Image*> pointers;
    for (const Image& image : images) {
        pointers.push_back(&image);
    }
    auto packing = PackImages(pointers, padding);
    if (!packing) {
        log::Error("atlas {}: its sprites do not fit one 4096 x 4096 texture", name);
        return std::nullopt;
    }
    PackedSheet packed;
    packed.sheet = Image(packing->width, packing->height);
    packed.places.resize(drawings.size());
    for (size_t k = 0; k < images.size(); ++k) {
        const auto [x, y] = packing->positions[k];
        packed.sheet.Blit(images[k], x, y);
        packed.places[drawn[k]] = {x, y, images[k].width, images[k].height};
    }
    return packed;
}

// Names the drawings, hashes all they depend on, takes the sheet from the art cache or draws it,
// and cuts it into sprites. Drawings and places are matched by index, so the order of drawings
// must not change between those steps.
std::shared_ptr<const Atlas> Assets::BuildAtlas(const std::string& name, const nlohmann::json& list,
                                                const std::string& sheetKey) {
    std::vector<Drawing> drawings;
    for (const auto& entry : list) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
            log::Error("atlas {}: a sprite without a name is left out", name);
            continue;
        }
        drawings.push_back({entry["name"].get<std::string>(), entry, {}, {}});
    }
    if (drawings.size() > kMaxSprites) {
        log::Error("atlas {}: more than {} sprites", name, kMaxSprites);
        return nullptr;
    }
    ArtKey key;
    // Hashes the parsed list and not the file's text, so a change of whitespace alone keeps the
    // stored sheet valid.
    key.Add(list.dump());
    for (Drawing& drawing : drawings) {
        drawing.replacementPath = "Art/" + sheetKey + "/" + drawing.name + ".png";
        if (Exists(drawing.replacementPath)) {
            if (Result<std::vector<std::uint8_t>> bytes = ReadBytes(drawing.replacementPath)) {
                drawing.replacement = std::move(bytes).Value();
            }
        }
        key.Add(drawing.name);
        // Without a replacement an empty part is added, so each drawing gives the key the same
        // number of parts. Adding, editing or removing a PNG with content changes the key and has
        // the sheet drawn again.
        key.Add(drawing.replacement ? std::span<const std::uint8_t>(*drawing.replacement)
                                    : std::span<const std::uint8_t>());
    }
    std::optional<PackedSheet> packed;
    if (artCache_) {
        // Any failed read, whether missing, stale or damaged, leads to drawing the sheet and
        // storing it anew.
        if (Result<PackedSheet> cached = artCache_->Read(name, key.Value(), drawings.size())) {
            packed = std::move(cached).Value();
        }
    }
    if (!packed) {
        packed = DrawSheet(name, drawings);
        if (!packed) {
            return nullptr;
        }
        if (artCache_) {
            artCache_->Write(name, key.Value(), *packed);
        }
    }
    auto atlas = std::make_shared<Atlas>();
    atlas->name = name;
    atlas->texture = std::make_shared<const Texture>(std::move(packed->sheet), name);
    for (size_t i = 0; i < drawings.size(); ++i) {
        const PackedSheet::Place& place = packed->places[i];
        // Drawings that failed are left out of the atlas, so Find gives null for them. This holds
        // for cached sheets too, since the zero width is stored.
        if (place.width == 0) {
            continue;
        }
        Sprite sprite;
        sprite.name = drawings[i].name;
        sprite.texture = atlas->texture;
        sprite.x = place.x;
        sprite.y = place.y;
        sprite.width = place.width;
        sprite.height = place.height;
        // Borders come from the recipe even when the sheet was cached, as the stored file has no
        // room for them. An array of any length but 4 is ignored, and an entry that is not a
        // number counts as 0.
        if (auto border = drawings[i].description.find("border"); border != drawings[i].description.end()) {
            if (border->is_array() && border->size() == 4) {
                for (int k = 0; k < 4; ++k) {
                    sprite.border[k] = (*border)[static_cast<size_t>(k)].is_number()
                                           ? (*border)[static_cast<size_t>(k)].get<float>()
                                           : 0.0f;
                }
            }
        }
        // emplace keeps an entry that is already there, so of two sprites with one name the first
        // wins.
        atlas->sprites.emplace(sprite.name, std::move(sprite));
    }
    return atlas;
}

std::shared_ptr<const Atlas> Assets::LoadAtlas(std::string_view name) {
    return Cached<Atlas>("atlas:" + std::string(name), [&]() -> std::shared_ptr<const Atlas> {
        auto json = LoadJson("Art/" + std::string(name) + ".json");
        if (!json) {
            return nullptr;
        }
        // find gives end() on JSON that is not an object, so it may run ahead of the is_object
        // check.
        auto sprites = json->find("sprites");
        if (!json->is_object() || sprites == json->end() || !sprites->is_array()) {
            log::Error("atlas {}: needs a \"sprites\" array", name);
            return nullptr;
        }
        return BuildAtlas(std::string(name), *sprites, std::string(name));
    });
}

// The pointer leads into the atlas and is good only while the atlas lives.
const Sprite* Atlas::Find(std::string_view spriteName) const {
    auto it = sprites.find(spriteName);
    return it == sprites.end() ? nullptr : &it->second;
}

std::shared_ptr<const Sprite> Assets::LoadSprite(std::string_view atlasName, std::string_view spriteName) {
    auto atlas = LoadAtlas(atlasName);
    if (!atlas) {
        return nullptr;
    }
    const Sprite* sprite = atlas->Find(spriteName);
    if (sprite == nullptr) {
        log::Error("atlas {} has no sprite {}", atlasName, spriteName);
        return nullptr;
    }
    // The aliasing constructor points at the sprite but shares ownership of the whole atlas.
    // Holding one sprite therefore keeps its atlas alive and out of UnloadUnused's reach.
    return std::shared_ptr<const Sprite>(atlas, sprite);
}

// Goes over the clips twice: first to check them and gather the inline drawings, which must all be
// known before their texture is built, then to look up the sprite of each frame.
std::shared_ptr<const FrameSheet> Assets::LoadFrames(std::string_view name) {
    return Cached<FrameSheet>("frames:" + std::string(name), [&]() -> std::shared_ptr<const FrameSheet> {
        auto json = LoadJson("Art/" + std::string(name) + ".json");
        if (!json) {
            return nullptr;
        }
        auto clips = json->find("clips");
        if (!json->is_object() || clips == json->end() || !clips->is_array() || clips->size() > kMaxClips) {
            log::Error("frames {}: needs a \"clips\" array of at most {}", name, kMaxClips);
            return nullptr;
        }
        auto sheet = std::make_shared<FrameSheet>();
        sheet->name = std::string(name);
        sheet->rendererLayer = json->value("rendererLayer", 0);
        // Inline drawings of every clip go on one texture of their own.
        nlohmann::json inline_ = nlohmann::json::array();
        for (const auto& clip : *clips) {
            if (!clip.is_object() || !clip.contains("frames") || !clip["frames"].is_array() ||
                clip["frames"].size() > kMaxFrames) {
                log::Error("frames {}: a clip needs a \"frames\" array of at most {}", name, kMaxFrames);
                return nullptr;
            }
            const std::string clipName = clip.value("name", std::string());
            for (size_t i = 0; i < clip["frames"].size(); ++i) {
                const auto& frame = clip["frames"][i];
                if (frame.is_object() && !frame.contains("atlas")) {
                    nlohmann::json drawing = frame;
                    // The second pass looks frames up by this same name, so both must form it
                    // alike. Frame 2 of clip "walk" is "walk_2", counting frames from another
                    // atlas too, and its replacing PNG carries that name.
                    drawing["name"] = clipName + "_" + std::to_string(i);
                    inline_.push_back(std::move(drawing));
                }
            }
        }
        std::shared_ptr<const Atlas> own;
        if (!inline_.empty()) {
            own = BuildAtlas(std::string(name), inline_, std::string(name));
            if (!own) {
                return nullptr;
            }
        }
        for (const auto& clip : *clips) {
            FrameClip out;
            out.name = clip.value("name", std::string());
            out.loop = clip.value("loop", true);
            out.during = clip.value("during", 1.0f);
            for (size_t i = 0; i < clip["frames"].size(); ++i) {
                const auto& frame = clip["frames"][i];
                const Sprite* sprite = nullptr;
                std::shared_ptr<const Atlas> other;
                if (frame.is_object() && frame.contains("atlas")) {
                    other = LoadAtlas(frame.value("atlas", std::string()));
                    sprite = other ? other->Find(frame.value("sprite", std::string())) : nullptr;
                } else if (own) {
                    sprite = own->Find(out.name + "_" + std::to_string(i));
                }
                if (sprite == nullptr) {
                    log::Error("frames {}: frame {} of clip {} has no sprite", name, i, out.name);
                    // The frame is dropped and the rest close up: a clip of 4 frames whose frame 1
                    // has no sprite plays 3. The sheet itself still loads.
                    continue;
                }
                // Copied by value, since `other` is released at the end of this turn and `own`
                // when the loader returns.
                out.frames.push_back(*sprite);
            }
            sheet->clips.push_back(std::move(out));
        }
        return sheet;
    });
}

// Prefers the sound file itself and turns to a recipe only when there is none: without
// "sfx/hit.wav" it synthesizes from "sfx/hit.json". A file that exists but is unreadable or too
// large fails and does not fall back.
std::shared_ptr<const SoundClip> Assets::LoadSound(std::string_view path) {
    return Cached<SoundClip>("sound:" + std::string(path), [&]() -> std::shared_ptr<const SoundClip> {
        if (Exists(path)) {
            Result<std::vector<std::uint8_t>> bytes = ReadBytes(path);
            if (bytes && bytes->size() > kMaxSoundBytes) {
                log::Error("sound {}: larger than 16 MB", path);
                return nullptr;
            }
            return bytes ? std::make_shared<const SoundClip>(std::string(path), std::move(bytes).Value())
                         : nullptr;
        }
        const std::string recipePath = WithoutExtension(path) + ".json";
        // The path is checked again because cutting its extension can hide what was refused:
        // "sfx/hit.w:v" is not allowed, yet its recipe path "sfx/hit.json" is.
        if (!IsSafePath(path) || !Exists(recipePath)) {
            log::Error("sound {} not found (nor a recipe {})", path, recipePath);
            return nullptr;
        }
        auto recipe = LoadJson(recipePath);
        if (!recipe) {
            return nullptr;
        }
        auto wav = SynthesizeWav(*recipe, recipePath);
        return wav ? std::make_shared<const SoundClip>(std::string(path), std::move(*wav)) : nullptr;
    });
}

// Gives how many paths loaded; a failure does not stop the rest, and a path listed twice counts
// twice. Only the cache holds the results, so an UnloadUnused before their first use drops them
// again.
int Assets::Preload(Kind kind, std::span<const std::string> paths) {
    int loaded = 0;
    for (const std::string& path : paths) {
        bool ok = false;
        switch (kind) {
        case Kind::Text:
            ok = LoadText(path) != nullptr;
            break;
        case Kind::Json:
            ok = LoadJson(path) != nullptr;
            break;
        case Kind::Template:
            ok = LoadTemplate(path) != nullptr;
            break;
        case Kind::Atlas:
            ok = LoadAtlas(path) != nullptr;
            break;
        case Kind::Frames:
            ok = LoadFrames(path) != nullptr;
            break;
        case Kind::Sound:
            ok = LoadSound(path) != nullptr;
            break;
        }
        loaded += ok ? 1 : 0;
    }
    return loaded;
}

int Assets::UnloadUnused() {
    int dropped = 0;
    // Dropping one asset can free another it held (a sheet holding its atlas), so repeat.
    for (bool again = true; again;) {
        again = false;
        for (auto it = cache_.begin(); it != cache_.end();) {
            // A count of 1 is the cache's own reference. The loop ends with a pass that drops
            // nothing, and the result counts the entries of all passes.
            if (it->second.use_count() == 1) {
                it = cache_.erase(it);
                ++dropped;
                again = true;
            } else {
                ++it;
            }
        }
    }
    return dropped;
}

} // namespace engine
