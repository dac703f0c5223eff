/*
 * Stores drawn sprite sheets as binary files and reads them back, so a sheet is drawn again only
 * when its key or its file no longer fits. The caller adds everything the sheet depends on to an
 * ArtKey, asks Read for that key and, on failure, draws the sheet and hands it to Write. The file
 * is a 32-byte header, then one 16-byte place per drawing, then the raw pixels. Read and Write
 * must agree on that order field by field, since nothing in the file describes its own layout.
 */
#include "engine/assets/ArtCache.h"

#include "engine/core/Log.h"

#include <array>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {

namespace {

constexpr std::array<char, 8> kMagic{'Q', 'V', 'A', 'R', 'T', 'S', 'H', 'T'};
// Goes into both the file header and each ArtKey, so raising it makes Read turn down the files
// stored before.
constexpr std::uint32_t kFormatVersion = 1;
constexpr std::uint32_t kMaxSide = 4096;
// The header's fields add up to this: 8 magic + 4 version + 4 count + 8 key + 4 width + 4 height =
// 32. A new field must change it too, because Read checks file sizes against it.
constexpr size_t kHeaderBytes = 32;
constexpr size_t kPlaceBytes = 16;

// The standard 64-bit FNV-1a offset basis and prime. Other values would change each key and so
// orphan the stored sheets.
constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// Appends the value's bytes in the machine's own byte order, and Take reads them back the same
// way. T must be trivially copyable.
template <typename T> void Put(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

// Does no bounds check of its own: the caller must know that sizeof(T) bytes remain at `at`. Read
// makes sure of that with its size checks before the header and before the places.
template <typename T> T Take(const std::vector<char>& in, size_t& at) {
    T value;
    std::memcpy(&value, in.data() + at, sizeof(T));
    at += sizeof(T);
    return value;
}

} // namespace

ArtKey::ArtKey() : hash_(kFnvOffset) {
    Add(std::string_view(reinterpret_cast<const char*>(&kFormatVersion), sizeof(kFormatVersion)));
}

void ArtKey::Add(std::string_view bytes) {
    for (const char byte : bytes) {
        hash_ = (hash_ ^ static_cast<std::uint8_t>(byte)) * kFnvPrime;
    }
    // The length ends each part, so moving bytes from one part to the next changes the key.
    for (size_t size = bytes.size(), i = 0; i < sizeof(size); ++i, size >>= 8) {
        // Feeds the length in from its lowest byte up, so with a 64-bit size_t a 3-byte part adds
        // 3 and then seven zeros. Even an empty part therefore changes the hash.
        hash_ = (hash_ ^ (size & 0xff)) * kFnvPrime;
    }
}

void ArtKey::Add(std::span<const std::uint8_t> bytes) {
    Add(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Turns slashes into underscores so that each sheet lies directly in the folder: "ui/icons"
// becomes "ui_icons.sheet". Write then needs to create no folder but folder_ itself.
std::filesystem::path ArtCache::FileOf(const std::string& name) const {
    std::string file = name;
    for (char& c : file) {
        if (c == '/') {
            c = '_';
        }
    }
    return folder_ / (file + ".sheet");
}

Result<PackedSheet> ArtCache::Read(const std::string& name, std::uint64_t key, size_t drawings) const {
    const std::filesystem::path path = FileOf(name);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return Fail("not cached", ErrorKind::Missing);
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // Bounds the size before the buffer is allocated, so a wrongly huge file is not loaded whole.
    // With 10 drawings the limit is 32 + 160 + 67108864 bytes.
    const std::uintmax_t largest =
        kHeaderBytes + drawings * kPlaceBytes + std::uintmax_t{kMaxSide} * kMaxSide * 4;
    if (error || size < kHeaderBytes || size > largest) {
        log::Warning("art cache {}: damaged ({} bytes); drawing {} again", path.string(), size, name);
        return Fail("damaged");
    }
    std::vector<char> bytes(static_cast<size_t>(size));
    std::ifstream in(path, std::ios::binary);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
        log::Warning("art cache {}: unreadable; drawing {} again", path.string(), name);
        return Fail("unreadable", ErrorKind::Io);
    }
    size_t at = 0;
    const auto magic = Take<std::array<char, 8>>(bytes, at);
    const auto version = Take<std::uint32_t>(bytes, at);
    const auto count = Take<std::uint32_t>(bytes, at);
    const auto storedKey = Take<std::uint64_t>(bytes, at);
    const auto width = Take<std::uint32_t>(bytes, at);
    const auto height = Take<std::uint32_t>(bytes, at);
    // A mismatch here is the normal result of edited art, hence Info and not Warning.
    if (magic != kMagic || version != kFormatVersion || storedKey != key || count != drawings) {
        log::Info("art cache {}: drawn from other art or by another version; drawing {} again", path.string(),
                  name);
        return Fail("drawn from other art or by another version");
    }
    // The size must match exactly, which keeps the reads below inside the buffer. Two places and a
    // 64 x 32 sheet need 32 + 32 + 8192 = 8256 bytes.
    if (width > kMaxSide || height > kMaxSide ||
        size != kHeaderBytes + count * kPlaceBytes + std::uintmax_t{width} * height * 4) {
        log::Warning("art cache {}: damaged (a {} x {} sheet in {} bytes); drawing {} again", path.string(),
                     width, height, size, name);
        return Fail("damaged");
    }
    PackedSheet packed;
    packed.places.resize(count);
    for (PackedSheet::Place& place : packed.places) {
        place.x = Take<std::int32_t>(bytes, at);
        place.y = Take<std::int32_t>(bytes, at);
        place.width = Take<std::int32_t>(bytes, at);
        place.height = Take<std::int32_t>(bytes, at);
        // The far edge may equal the sheet's: x 4080 with width 16 fits a 4096 sheet. The all-zero
        // place of a drawing that did not draw passes as well.
        const bool inside = place.x >= 0 && place.y >= 0 && place.width >= 0 && place.height >= 0 &&
                            place.x + place.width <= static_cast<int>(width) &&
                            place.y + place.height <= static_cast<int>(height);
        if (!inside) {
            log::Warning("art cache {}: damaged (a sprite outside its sheet); drawing {} again",
                         path.string(), name);
            return Fail("damaged");
        }
    }
    packed.sheet = Image(static_cast<int>(width), static_cast<int>(height));
    std::memcpy(packed.sheet.pixels.data(), bytes.data() + at, packed.sheet.pixels.size());
    return packed;
}

void ArtCache::Write(const std::string& name, std::uint64_t key, const PackedSheet& packed) const {
    std::string out;
    out.reserve(kHeaderBytes + packed.places.size() * kPlaceBytes + packed.sheet.pixels.size());
    out.append(kMagic.data(), kMagic.size());
    Put(out, kFormatVersion);
    Put(out, static_cast<std::uint32_t>(packed.places.size()));
    Put(out, key);
    Put(out, static_cast<std::uint32_t>(packed.sheet.width));
    Put(out, static_cast<std::uint32_t>(packed.sheet.height));
    for (const PackedSheet::Place& place : packed.places) {
        Put(out, static_cast<std::int32_t>(place.x));
        Put(out, static_cast<std::int32_t>(place.y));
        Put(out, static_cast<std::int32_t>(place.width));
        Put(out, static_cast<std::int32_t>(place.height));
    }
    out.append(reinterpret_cast<const char*>(packed.sheet.pixels.data()), packed.sheet.pixels.size());

    const std::filesystem::path path = FileOf(name);
    std::filesystem::path temporary = path;
    temporary += ".new";
    std::error_code error;
    // The error is not looked at here; if the folder could not be made, opening the file below
    // fails and the write reports it.
    std::filesystem::create_directories(folder_, error);
    {
        // The inner scope closes the stream before the rename, so buffered bytes are out and
        // Windows does not refuse to move an open file.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file.write(out.data(), static_cast<std::streamsize>(out.size()))) {
            log::Warning("art cache {}: cannot write it; {} is drawn again next start", temporary.string(),
                         name);
            std::filesystem::remove(temporary, error);
            return;
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        log::Warning("art cache {}: {}; {} is drawn again next start", path.string(), error.message(), name);
        std::filesystem::remove(temporary, error);
    }
}

} // namespace engine
