#pragma once

#include "engine/core/Singleton.h"
#include "engine/ui/UiEvent.h"
#include "shell/LocalizationTables.h"

#include <fmt/format.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The languages a device reports, as far as the texts care.
enum class DeviceLanguage {
    Unknown,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    English,
    Japanese,
    Other
};

// Reads a locale name ("zh_CN.UTF-8", "zh-Hant", "en_US", "ja") as a device language.
DeviceLanguage LanguageFromLocale(std::string_view locale);
// The locale of the environment: LC_ALL, else LC_MESSAGES, else LANG.
DeviceLanguage LanguageFromEnvironment();

// One text sheet: the English and traditional-Chinese texts of a source text.
class ILocalzationText {
public:
    virtual ~ILocalzationText() = default;
    virtual std::string GetTextEn(std::string_view text) const = 0;
    virtual std::string GetTextCnt(std::string_view text) const = 0;
};

// Turns a simplified-Chinese source text into the text of the chosen language.
class LocalizationMgr : public engine::Singleton<LocalizationMgr> {
public:
    static constexpr DeviceLanguage cn = DeviceLanguage::ChineseSimplified;
    static constexpr DeviceLanguage en = DeviceLanguage::English;
    static constexpr DeviceLanguage cnt = DeviceLanguage::ChineseTraditional;

    // The device language Active applies; the environment's unless the command line chose one.
    void SetDeviceLanguage(DeviceLanguage language) {
        deviceLanguage_ = language;
        deviceLanguageChosen_ = true;
    }
    // The command line named the language: it wins over the player's saved choice for this run.
    bool DeviceLanguageChosen() const { return deviceLanguageChosen_; }

    // Creates the sheet lookups over the registry's text tables and chooses the language.
    void Active() override;
    // Chooses the language by the device-language rule; the listeners hear of a change.
    void SetLanguage(DeviceLanguage language);
    // The layout texts refill themselves from here.
    engine::UiEvent<>& OnLanguageChanged() { return languageChanged_; }
    DeviceLanguage Language() const { return systemLanguage_; }

    std::string GetText(std::string_view text, GameConfig::Enum::TextSheet sheet) const;
    // GetText, then each "{i}" replaced by the i-th argument as it stands; nothing else is read as a
    // format, so a text from data can never act on the arguments.
    std::string GetTextFormat(std::string_view text, GameConfig::Enum::TextSheet sheet,
                              std::span<const std::string> args) const;
    template <typename... Args>
    std::string GetTextFormat(std::string_view text, GameConfig::Enum::TextSheet sheet,
                              const Args&... args) const {
        const std::vector<std::string> texts{ArgText(args)...};
        return GetTextFormat(text, sheet, std::span<const std::string>(texts));
    }

private:
    template <typename T> static std::string ArgText(const T& value) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(value));
        } else {
            return fmt::format("{}", value);
        }
    }

    DeviceLanguage deviceLanguage_ = LanguageFromEnvironment();
    bool deviceLanguageChosen_ = false;
    DeviceLanguage systemLanguage_ = DeviceLanguage::Unknown;
    std::unique_ptr<ILocalzationText> commonText_;
    std::unique_ptr<ILocalzationText> uiText_;
    std::unique_ptr<ILocalzationText> messageTipText_;
    engine::UiEvent<> languageChanged_;
};
