#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Small key-value preferences (integers, floats, strings) in one JSON file, written through at every
// change. The file is readable by the user only, since it holds the login token.
class Preferences {
public:
    static constexpr std::string_view FileName = "Preferences.json";
    static constexpr std::size_t MaxFileBytes = std::size_t{1} << 20;
    // No preference is longer; a longer value is refused, so that no value can make the file too
    // large to read back.
    static constexpr std::size_t MaxValueBytes = std::size_t{16} << 10;

    // The preferences in the data folder in use: loaded at first use, and again in place when another
    // folder is chosen.
    static Preferences& Shared();

    // Loads `file`; a damaged one is logged and set aside, and its backup read. One that cannot be
    // read for another reason is left alone: the preferences then start empty and are not written.
    explicit Preferences(std::filesystem::path file);

    // A value of another kind counts as missing.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    // False, logged, when the value is longer than MaxValueBytes or the file cannot take it.
    bool SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);

private:
    const nlohmann::json* Find(std::string_view key) const;
    bool Put(std::string_view key, nlohmann::json value);
    bool Write() const;

    std::filesystem::path file_;
    bool writable_ = true;
    nlohmann::json values_ = nlohmann::json::object();
};

} // namespace engine
