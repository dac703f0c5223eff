/*
 * Holds named text values in a map and converts them to and from one binary layout: header bytes,
 * a varint count, then length-prefixed names and values. Saving encodes the map at once and hands
 * the finished bytes to the shared file writer. Loading flushes that writer first, parses into a
 * fresh map and swaps it in after the parse has succeeded, so damaged input leaves the held values
 * alone. Load also records whether the file was unreadable, and the save path consults that flag
 * before it encodes. The stream methods share the encoder and the reader but leave out the header.
 */
#include "engine/storage/SettingsStore.h"

#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/storage/FileWriter.h"
#include "engine/storage/SafeFile.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <istream>
#include <iterator>
#include <limits>
#include <ostream>

namespace engine {
namespace {

constexpr std::array<char, 3> kHeader = {'Q', 'V', 'D'};
using EntryMap = std::map<std::string, std::string, OrdinalLess>;

// Yields the UTF-16 code units of UTF-8 text, one at a time.
class Utf16Units {
public:
    explicit Utf16Units(std::string_view text) : text_(text) {}

    // A point above U+FFFF needs two units: the high one is returned now and the low one waits in
    // pendingLow_ for the next call. Zero can mean "nothing waiting" because a low surrogate is at
    // least 0xDC00.
    bool Next(char16_t& unit) {
        if (pendingLow_ != 0) {
            unit = pendingLow_;
            pendingLow_ = 0;
            return true;
        }
        if (pos_ >= text_.size()) {
            return false;
        }
        char32_t point = Decode();
        if (point >= 0x10000) {
            // U+1F600 becomes 0xF600 here; its upper bits 0x3D give 0xD83D and its lower ten bits
            // 0x200 give 0xDE00.
            point -= 0x10000;
            unit = static_cast<char16_t>(0xD800 + (point >> 10));
            pendingLow_ = static_cast<char16_t>(0xDC00 + (point & 0x3FF));
        } else {
            unit = static_cast<char16_t>(point);
        }
        return true;
    }

private:
    // The caller must have checked that pos_ is inside the text. Malformed input yields U+FFFD and
    // moves on by one byte, not by the claimed length, so the bytes after a bad lead are tried
    // again as leads of their own.
    char32_t Decode() {
        auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text_[at]); };
        unsigned char lead = byte(pos_);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        // Indexed by sequence length: the lowest point that needs that many bytes. A smaller
        // result is an overlong form, such as C0 80 for zero, and is refused below.
        constexpr std::array<char32_t, 5> smallest = {0, 0, 0x80, 0x800, 0x10000};
        if (length == 0 || pos_ + length > text_.size()) {
            ++pos_;
            return 0xFFFD;
        }
        // The mask strips the length bits from the lead. For E2 82 AC the length is 3, 0x7F >> 3
        // is 0x0F and leaves 2, and the two continuation bytes bring that to 0x82 and then 0x20AC.
        // A single byte is taken whole, since its mask of 0x3F would drop bit 6.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) {
            if ((byte(pos_ + i) & 0xC0) != 0x80) {
                ++pos_;
                return 0xFFFD;
            }
            point = (point << 6) | (byte(pos_ + i) & 0x3F);
        }
        if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            ++pos_;
            return 0xFFFD;
        }
        pos_ += length;
        return point;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    char16_t pendingLow_ = 0;
};

// Seven bits at a time, lowest first, with the top bit set while more follow: 300 is written as AC
// 02. Zero still takes one byte.
void WriteVarint(std::string& out, std::uint32_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

void WriteString(std::string& out, std::string_view text) {
    // The narrowing loses nothing because Encode has checked the size against 32 bits before it
    // calls this.
    WriteVarint(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
}

// Count and entries after `out`; the count and every length must fit the 32 bits the format allows.
Result<std::string> Encode(const EntryMap& entries, std::string out = {}) {
    constexpr std::size_t limit = std::numeric_limits<std::uint32_t>::max();
    if (entries.size() > limit) {
        return Fail("too many entries", ErrorKind::TooLarge);
    }
    WriteVarint(out, static_cast<std::uint32_t>(entries.size()));
    // The map already iterates in OrdinalLess order, so the output is ordered without a sort. A
    // failure part way through drops the buffer, and no partial encoding is returned.
    for (const auto& [name, value] : entries) {
        if (name.size() > limit || value.size() > limit) {
            return Fail("entry " + name + " is too long", ErrorKind::TooLarge);
        }
        WriteString(out, name);
        WriteString(out, value);
    }
    return out;
}

// Reads from bytes already in memory, so every length is checked against what remains.
class Reader {
public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}

    bool Varint(std::uint32_t& value) {
        value = 0;
        for (int shift = 0;; shift += 7) {
            // Five bytes carry shifts 0 to 28, enough for 32 bits; a number still unfinished after
            // the fifth byte is refused before a sixth is read.
            if (shift == 35) {
                return Stop("7 bit encoded int is invalid.");
            }
            if (rest_.empty()) {
                return Stop("Unable to read beyond the end of the stream.");
            }
            auto byte = static_cast<unsigned char>(rest_.front());
            rest_.remove_prefix(1);
            value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) {
                return true;
            }
        }
    }

    bool String(std::string& text) {
        std::uint32_t length = 0;
        if (!Varint(length)) {
            return false;
        }
        // This must come before the copy, as substr would quietly shorten a length that runs past
        // the end and the damage would go unnoticed.
        if (length > rest_.size()) {
            return Stop("String length " + std::to_string(length) + " is beyond the " +
                        std::to_string(rest_.size()) + " bytes that remain.");
        }
        text.assign(rest_.substr(0, length));
        rest_.remove_prefix(length);
        return true;
    }

    // Bytes after the last entry are ignored.
    Result<EntryMap> Entries() {
        std::uint32_t count = 0;
        if (!Varint(count)) {
            return Fail(error_);
        }
        // Every entry takes at least two bytes, one per empty string.
        if (count > rest_.size() / 2) {
            // Refusing here spares a loop over a count the input cannot hold: with 10 bytes left,
            // at most 5 entries are possible.
            return Fail("Entry count " + std::to_string(count) + " is beyond the " +
                        std::to_string(rest_.size()) + " bytes that remain.");
        }
        EntryMap entries;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::string name;
            std::string value;
            // The first failed read ends the loop, so error_ still holds the message that belongs
            // to it. Entries read so far are discarded with the local map.
            if (!String(name) || !String(value)) {
                return Fail(error_);
            }
            // When a name occurs twice the later value wins. The input need not be sorted, since
            // the map orders the names itself.
            entries.insert_or_assign(std::move(name), std::move(value));
        }
        return entries;
    }

private:
    // Returns false so that a read can record its error and leave in one statement; Entries turns
    // the message into a failure.
    bool Stop(std::string error) {
        error_ = std::move(error);
        return false;
    }

    // A view of the caller's bytes, which must stay alive while the reader is in use. Strings read
    // from it are copies.
    std::string_view rest_;
    std::string error_;
};

// A header byte shown as the character it stands for in Latin-1.
std::string ShownAsChar(char byte) {
    auto code = static_cast<unsigned char>(byte);
    if (code < 0x80) {
        return std::string(1, byte);
    }
    // Codes from 0x80 up take two bytes in UTF-8: 0xE9 becomes C3 A9, which keeps the log message
    // valid text.
    return {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
}

Result<void> CheckHeader(std::string_view bytes) {
    if (bytes.size() >= kHeader.size() &&
        bytes.substr(0, kHeader.size()) == std::string_view(kHeader.data(), 3)) {
        return {};
    }
    std::string current;
    // substr stops at the end of short input, so a file of one byte shows one character and an
    // empty file shows none.
    for (char byte : bytes.substr(0, kHeader.size())) {
        current += ShownAsChar(byte);
    }
    return Fail(fmt::format("Header is invalid, need '{}{}{}', current '{}'.", kHeader[0], kHeader[1],
                            kHeader[2], current));
}

// The entries behind the header.
Result<EntryMap> ParseFile(std::string_view bytes) {
    if (Result<void> header = CheckHeader(bytes); !header) {
        return header.Failure();
    }
    // The header check has proved that there are at least three bytes, without which this substr
    // would throw.
    return Reader(bytes.substr(kHeader.size())).Entries();
}

void LoadFailure(std::string_view error) {
    log::Warning("Load settings failure with exception '{}'.", error);
}

void SaveFailure(std::string_view error) {
    log::Warning("Save settings failure with exception '{}'.", error);
}

} // namespace

// Walks both names in step and lets the first differing unit decide. This is not byte order:
// U+10000 begins with unit 0xD800 and so sorts before U+FFFD, while its UTF-8 bytes would sort
// after it.
bool OrdinalLess::operator()(std::string_view left, std::string_view right) const {
    Utf16Units a(left);
    Utf16Units b(right);
    char16_t unitA = 0;
    char16_t unitB = 0;
    for (;;) {
        bool moreA = a.Next(unitA);
        bool moreB = b.Next(unitB);
        if (!moreA || !moreB) {
            // One name is a prefix of the other, and the shorter comes first: "ab" is less than
            // "abc".
            if (moreA != moreB) {
                return moreB;
            }
            // Malformed names such as the single bytes 80 and 81 both decode to U+FFFD; comparing
            // bytes keeps them separate keys. Identical names give false, as a map's ordering
            // requires.
            return left < right;
        }
        if (unitA != unitB) {
            return unitA < unitB;
        }
    }
}

SettingsStore& SettingsStore::Shared() {
    // Initialised once, even when several threads arrive together. A failed load is logged and the
    // store is handed out all the same, so callers then get their default values.
    static SettingsStore store = [] {
        SettingsStore loaded(DataFolder::Path() / FileName);
        if (!loaded.Load()) {
            log::Error("Load settings failure.");
        }
        return loaded;
    }();
    return store;
}

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

int SettingsStore::GetInt(std::string_view name, int defaultValue) const {
    // The comparator is transparent, so the view is looked up without building a string.
    auto found = entries_.find(name);
    if (found == entries_.end()) {
        return defaultValue;
    }
    const std::string& text = found->second;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number in the range of int. "12px" stops before the end and
    // "99999999999" overflows; both give the default with a warning, whereas an absent name gives
    // it silently.
    if (error != std::errc() || end != text.data() + text.size()) {
        log::Warning("Setting {} is not an integer", found->first);
        return defaultValue;
    }
    return value;
}

void SettingsStore::SetInt(std::string_view name, int value) {
    // Numbers are kept as decimal text, which GetInt parses back, so GetString can read them too.
    SetString(name, std::to_string(value));
}

std::string SettingsStore::GetString(std::string_view name, std::string_view defaultValue) const {
    auto found = entries_.find(name);
    return found == entries_.end() ? std::string(defaultValue) : found->second;
}

void SettingsStore::SetString(std::string_view name, std::string_view value) {
    auto found = entries_.find(name);
    if (found == entries_.end()) {
        entries_.emplace(std::string(name), std::string(value));
    } else {
        found->second = value;
    }
}

void SettingsStore::Remove(std::string_view name) {
    auto found = entries_.find(name);
    if (found != entries_.end()) {
        entries_.erase(found);
    }
}

void SettingsStore::RemoveAll() {
    // Like the setters and Remove, this changes memory alone; the file keeps its old content until
    // a save.
    entries_.clear();
}

Result<std::string> SettingsStore::FileBytes() const {
    if (file_.empty()) {
        return Fail("the store has no file", ErrorKind::Missing);
    }
    // Set by Load after an I/O failure. Saving stays refused until a later Load gets past that
    // failure.
    if (unreadable_) {
        return Fail(file_.string() + " could not be read, so it is not written over", ErrorKind::Io);
    }
    // The header goes in as the starting buffer, and Encode appends the count and entries behind
    // it.
    return Encode(entries_, std::string(kHeader.data(), kHeader.size()));
}

Result<void> SettingsStore::Save() const {
    // The result if the callback has not run by the time Flush returns. The callback writes to
    // this local by reference, so the flush has to come before the return.
    Result<void> saved = Fail("the write did not finish", ErrorKind::Io);
    SaveInBackground([&saved](const Result<void>& written) { saved = written; });
    storage::FileWriter::Shared().Flush();
    return saved;
}

// The bytes are fixed before this returns, so later changes to the store do not reach this write.
// A refusal calls `done` directly from here; otherwise it runs from the writer's callback, which
// holds no pointer to the store.
void SettingsStore::SaveInBackground(std::function<void(const Result<void>& saved)> done) const {
    Result<std::string> bytes = FileBytes();
    if (!bytes) {
        SaveFailure(bytes.Message());
        if (done) {
            done(bytes.Failure());
        }
        return;
    }
    storage::FileWriter::Shared().Write(file_, std::move(bytes).Value(),
                                        [done = std::move(done)](const Result<void>& written) {
                                            if (!written) {
                                                SaveFailure(written.Message());
                                            }
                                            if (done) {
                                                done(written);
                                            }
                                        });
}

Result<void> SettingsStore::Load() {
    // A write still on its way holds newer data than the file.
    storage::FileWriter::Shared().Flush();
    if (file_.empty()) {
        LoadFailure("the store has no file");
        return Fail("the store has no file", ErrorKind::Missing);
    }
    const Result<storage::ReadCopy> read = storage::ReadWithBackup(
        file_, MaxFileBytes,
        [this](std::string_view bytes) -> Result<void> {
            // Parsed into its own map and swapped in on success, so a damaged copy cannot leave
            // half its entries in the store. The failure is returned to ReadWithBackup as its
            // verdict on that copy.
            Result<EntryMap> parsed = ParseFile(bytes);
            if (!parsed) {
                return parsed.Failure();
            }
            entries_.swap(*parsed);
            return {};
        },
        LoadFailure);
    fromBackup_ = read && *read == storage::ReadCopy::Backup;
    // Only an I/O failure blocks saving. After a missing or damaged file the flag is false, and a
    // save may write a new one.
    unreadable_ = !read && read.Kind() == ErrorKind::Io;
    // A missing file leaves the store as it is, and that is no failure.
    if (!read && read.Kind() != ErrorKind::Missing) {
        return read.Failure();
    }
    return {};
}

Result<void> SettingsStore::Reload() {
    // Names set since the last save are lost when the file is read, because the map is replaced
    // and not merged. With no file to read they stay.
    Result<void> loaded = Load();
    if (!loaded) {
        log::Error("ReLoad settings failure.");
    }
    return loaded;
}

Result<void> SettingsStore::WriteEntries(std::ostream& stream) const {
    Result<std::string> bytes = Encode(entries_);
    if (bytes) {
        stream.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        // Tested after the write, so a stream that had already failed is caught here as well. The
        // error replaces the bytes so that both kinds of failure are logged and returned in one
        // place.
        if (stream) {
            return {};
        }
        bytes = Fail("the stream refused the bytes", ErrorKind::Io);
    }
    SaveFailure(bytes.Message());
    return bytes.Failure();
}

Result<void> SettingsStore::ReadEntries(std::istream& stream) {
    std::string bytes;
    char chunk[4096];
    // The last read usually comes up short and fails the stream while still delivering bytes, so
    // gcount must be asked too. For 5000 bytes the reads give 4096, then 904 with the stream
    // failed, then 0, which ends the loop.
    while (stream.read(chunk, sizeof chunk) || stream.gcount() > 0) {
        bytes.append(chunk, static_cast<std::size_t>(stream.gcount()));
        // Checked after each chunk, so memory use passes the limit by no more than one chunk.
        if (bytes.size() > MaxFileBytes) {
            Error tooLarge = Fail("the stream holds more than " + std::to_string(MaxFileBytes) + " bytes",
                                  ErrorKind::TooLarge);
            LoadFailure(tooLarge.message);
            return tooLarge;
        }
    }
    Result<EntryMap> read = Reader(bytes).Entries();
    if (!read) {
        LoadFailure(read.Message());
        return read.Failure();
    }
    entries_.swap(*read);
    return {};
}

} // namespace engine
