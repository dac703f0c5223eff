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

    // The preferences in the data folder, loaded at first use.
    static Preferences& Shared();

    // Loads `file`; a damaged one is logged and set aside, and its backup read.
    explicit Preferences(std::filesystem::path file);

    // A value of another kind counts as missing.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);

private:
    const nlohmann::json* Find(std::string_view key) const;
    void Put(std::string_view key, nlohmann::json value);
    void Write() const;

    std::filesystem::path file_;
    nlohmann::json values_ = nlohmann::json::object();
};

} // namespace engine
