/*
 * Supplies a 32-digit hexadecimal id, looking first in memory, then in the file, and making a new
 * one only when neither has it. ReadKept accepts a file only if its text passes IsWellFormed;
 * otherwise Keep tries to replace it with the new id. After the first call the id stays fixed for
 * the object's life, whether or not it could be stored.
 */
#include "engine/services/DeviceId.h"

#include "engine/core/Log.h"
#include "engine/storage/SafeFile.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <system_error>

namespace engine {
namespace {

// Far more than an id with a line end; anything longer is not ours.
constexpr std::uintmax_t kMaxFileBytes = 256;

std::string MakeId() {
    std::random_device source;
    std::string id;
    // Each pass adds 8 digits, so a length of 32 takes four; the resize would trim only a length
    // that is not a multiple of 8.
    while (id.size() < FileDeviceId::kLength) {
        id += fmt::format("{:08x}", static_cast<std::uint32_t>(source()));
    }
    id.resize(FileDeviceId::kLength);
    return id;
}

} // namespace

FileDeviceId::FileDeviceId(std::filesystem::path file) : file_(std::move(file)) {}

bool FileDeviceId::IsWellFormed(std::string_view id) {
    return id.size() == kLength && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string FileDeviceId::UniqueIdentifier() {
    if (!id_.empty()) {
        return id_;
    }
    if (Result<std::string> kept = ReadKept()) {
        id_ = std::move(kept).Value();
        return id_;
    }
    id_ = MakeId();
    Keep(id_);
    return id_;
}

Result<std::string> FileDeviceId::ReadKept() const {
    std::error_code error;
    // A first run ends here without an error in the log, as a missing file is expected then.
    if (file_.empty() || !std::filesystem::exists(file_, error)) {
        return Fail("no device id file", ErrorKind::Missing);
    }
    std::uintmax_t size = std::filesystem::file_size(file_, error);
    if (error || size > kMaxFileBytes) {
        log::Error("device id file {} is unreadable or too large; making a new id", file_.string());
        return Fail("unreadable or too large", error ? ErrorKind::Io : ErrorKind::TooLarge);
    }
    std::ifstream in(file_, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Keep ends the id with a newline, so a good file holds 33 bytes and must lose one before the
    // length check.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    // A failed open or short read leaves the stream in a fail state, which rejects the text.
    if (!in || !IsWellFormed(text)) {
        log::Error("device id file {} is malformed; making a new id", file_.string());
        return Fail("malformed");
    }
    return text;
}

void FileDeviceId::Keep(const std::string& id) const {
    if (file_.empty()) {
        return;
    }
    // The id is what a login rests on: written whole and readable by the user alone.
    if (Result<void> kept = storage::WriteAtomically(file_, id + "\n"); !kept) {
        log::Error("cannot keep device id file {}: {}; the id lasts for this run only", file_.string(),
                   kept.Message());
    }
}

} // namespace engine
