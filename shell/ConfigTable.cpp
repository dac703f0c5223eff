/*
 * Finds, reads and parses table files. ReadTableFile can stand behind the FileReader that
 * ReadTableRoot calls, and InTableFile puts the file name in front of whatever went wrong.
 */
#include "shell/ConfigRead.h"

#include "engine/core/JsonParse.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>

namespace GameConfig {

namespace {

// No table comes near this; a larger file is refused before it is read.
constexpr std::uintmax_t kMaxTableFileBytes = 64u << 20;

} // namespace

engine::Result<std::string> ReadTableFile(const std::filesystem::path& assetsRoot, const std::string& name) {
    std::filesystem::path path = assetsRoot / "Text" / "ConfigJson" / (name + ".txt");
    std::error_code error;
    // The error_code form reports a failure by value instead of throwing, and the size is known
    // before any content is read.
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return engine::Fail("file not found", engine::ErrorKind::Missing);
    }
    if (size > kMaxTableFileBytes) {
        return engine::Fail(fmt::format("too large: {} bytes, a table may have {}", size, kMaxTableFileBytes),
                            engine::ErrorKind::TooLarge);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return engine::Fail("file not found", engine::ErrorKind::Io);
    }
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

std::string TableFileName(std::string_view tableName) {
    std::string name(tableName);
    // The unsigned char parameter matters: tolower is undefined for negative char values.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return name + ".txt";
}

engine::Result<Json> ReadTableRoot(const FileReader& reader, std::string_view tableName) {
    std::string file = TableFileName(tableName);
    // Cuts the four characters of ".txt", since the reader takes the bare name: "ChapterMain"
    // becomes "chaptermain".
    engine::Result<std::string> text = reader(file.substr(0, file.size() - 4));
    if (!text) {
        return text.Failure();
    }
    return engine::ParseOrderedJson(*text);
}

engine::Error InTableFile(std::string_view tableName, const engine::Error& error) {
    // Keeps the error kind, so callers can still tell Missing from TooLarge.
    return engine::Fail(fmt::format("{}: {}", TableFileName(tableName), error.message), error.kind);
}

} // namespace GameConfig
