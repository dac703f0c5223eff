#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

// A copy of the shipped assets in a folder of the test process's own, for tests that break or
// remove files; removed again when the test ends.
class AssetsCopy {
public:
    explicit AssetsCopy(const std::string& name)
        : root_(std::filesystem::path(QUVARDE_BINARY_DIR) / (name + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(root_);
        std::filesystem::copy(QUVARDE_TEST_ASSETS, root_, std::filesystem::copy_options::recursive);
    }
    ~AssetsCopy() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    AssetsCopy(const AssetsCopy&) = delete;
    AssetsCopy& operator=(const AssetsCopy&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    // The file of a table by its lower-case name.
    std::filesystem::path Table(const std::string& name) const {
        return root_ / "Text" / "ConfigJson" / (name + ".txt");
    }
    void Put(const std::filesystem::path& file, const std::string& text) const {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }

private:
    std::filesystem::path root_;
};

// One way of breaking a table file, and a part of the message that must name it.
struct BrokenTable {
    std::string label;
    std::string table;
    // Applied to the copy's file of `table`.
    void (*breakFile)(const std::filesystem::path& file);
    std::string reasonPart;
};

namespace broken_tables {

inline std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Replaces the first occurrence of `from` in the file.
inline void Replace(const std::filesystem::path& file, const std::string& from, const std::string& to) {
    std::string text = Read(file);
    text.replace(text.find(from), from.size(), to);
    Write(file, text);
}

// The start of the first row object, where a member can be put in front of the others.
inline void PrependMember(const std::filesystem::path& file, const std::string& member) {
    std::string text = Read(file);
    text.insert(text.find('{') + 1, member + ",");
    Write(file, text);
}

// Every way a table file can be wrong that must stop the start.
inline const BrokenTable kCases[] = {
    {"wrong type", "inhero", [](const std::filesystem::path& f) { Replace(f, "\"ID\": 1", "\"ID\": \"1\""); },
     "row 0, field ID"},
    {"number too large", "inmonster",
     [](const std::filesystem::path& f) { PrependMember(f, "\"Huge\": 1e400"); }, "1e400"},
    {"member twice", "inhero", [](const std::filesystem::path& f) { PrependMember(f, "\"ID\": 2"); },
     "\"ID\" appears twice in one object at [0]"},
    {"nested too deep", "inskill",
     [](const std::filesystem::path& f) {
         PrependMember(f,
                       "\"Deep\": " + std::string(100000, '[') + std::string(100000, ']') + ", \"After\": 1");
     },
     "nested deeper than 64"},
    {"missing", "inbullet", [](const std::filesystem::path& f) { std::filesystem::remove(f); },
     "file not found"},
    {"too large", "initem",
     [](const std::filesystem::path& f) { std::filesystem::resize_file(f, (64u << 20) + 1); },
     "too large: 67108865 bytes"},
};

} // namespace broken_tables
