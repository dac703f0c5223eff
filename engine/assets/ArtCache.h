#pragma once

#include "engine/core/Result.h"
#include "engine/render/Image.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A sheet of drawn sprites as packed: the picture and where each drawing went, in drawing order.
// A drawing that did not draw has a zero width.
struct PackedSheet {
    struct Place {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    Image sheet;
    std::vector<Place> places;
};

// What a sheet is drawn from, hashed: its recipes and replacing pictures, and the cache's format
// version (raised whenever the drawing code or the file layout changes).
class ArtKey {
public:
    ArtKey();
    void Add(std::string_view bytes);
    void Add(std::span<const std::uint8_t> bytes);
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_;
};

// Packed sheets kept in a folder between runs, one file per sheet name, so a start does not draw
// them again. A file is taken only when its header, key and size agree with what is asked for; a
// damaged one is logged and the caller draws the sheet afresh and stores it again.
class ArtCache {
public:
    explicit ArtCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Fails Missing when the sheet was never stored; anything else is logged.
    Result<PackedSheet> Read(const std::string& name, std::uint64_t key, size_t drawings) const;
    // Through a temporary file and a rename, so a reader never sees half a sheet.
    void Write(const std::string& name, std::uint64_t key, const PackedSheet& packed) const;

    std::filesystem::path FileOf(const std::string& name) const;

private:
    std::filesystem::path folder_;
};

} // namespace engine
