/*
 * Works out a device language from a locale name and translates source texts through one of three
 * text sheets. Active wraps the config tables in lookups, so those tables must be available by
 * then, and afterwards applies the device language. Choose reduces any language to simplified
 * Chinese, traditional Chinese or English, and only the last two use a lookup. GetTextFormat
 * translates first and puts the arguments in afterwards.
 */
#include "shell/LocalizationMgr.h"

#include "engine/scene/ComponentRegistry.h"
#include "shell/LocalizationText.h"

#include "shell/ConfigMgr.h"
#include "shell/LocalizationTables.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// Lookups in one sheet's table; a text without a row is its own translation.
template <typename Table> class SheetText final : public ILocalzationText {
public:
    explicit SheetText(const Table& config) : config(config) {}

    std::string GetTextEn(std::string_view text) const override {
        const auto* row = config.GetOrDefault(std::string(text));
        return row != nullptr ? row->EN : std::string(text);
    }
    std::string GetTextCnt(std::string_view text) const override {
        const auto* row = config.GetOrDefault(std::string(text));
        return row != nullptr ? row->CNT : std::string(text);
    }

private:
    // Held by reference, so the table must outlive this lookup.
    const Table& config;
};

using CommonText = SheetText<GameConfig::LocalzationCommon>;
using UIText = SheetText<GameConfig::LocalzationUI>;
using MessageTipText = SheetText<GameConfig::LocalzationMessageTip>;

// Chinese and simplified Chinese show the source text, traditional Chinese its column, all else English.
DeviceLanguage Choose(DeviceLanguage device) {
    switch (device) {
    case DeviceLanguage::Chinese:
    case DeviceLanguage::ChineseSimplified:
        return LocalizationMgr::cn;
    case DeviceLanguage::ChineseTraditional:
        return LocalizationMgr::cnt;
    default:
        return LocalizationMgr::en;
    }
}

} // namespace

// "zh-Hant_HK.UTF-8" is cut at the dot, becomes "zh_hant_hk" and splits into zh, hant and hk,
// which gives traditional Chinese.
DeviceLanguage LanguageFromLocale(std::string_view locale) {
    std::string name(locale.substr(0, locale.find_first_of(".@")));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char ch) { return ch == '-' ? '_' : static_cast<char>(std::tolower(ch)); });
    std::vector<std::string> parts;
    // The test includes start == size so that an empty name still yields one empty part;
    // parts.front() below relies on that.
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = std::min(name.find('_', start), name.size());
        parts.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    const std::string& language = parts.front();
    // "C" and "POSIX" are the standard locales that name no language.
    if (language.empty() || language == "c" || language == "posix") {
        return DeviceLanguage::Unknown;
    }
    if (language == "zh") {
        // The first part that matches decides, so a script written before the region wins:
        // "zh_Hans_HK" is simplified although HK alone means traditional.
        for (std::size_t i = 1; i < parts.size(); ++i) {
            if (parts[i] == "hant" || parts[i] == "tw" || parts[i] == "hk" || parts[i] == "mo") {
                return DeviceLanguage::ChineseTraditional;
            }
            if (parts[i] == "hans" || parts[i] == "cn" || parts[i] == "sg") {
                return DeviceLanguage::ChineseSimplified;
            }
        }
        return DeviceLanguage::Chinese;
    }
    if (language == "en") {
        return DeviceLanguage::English;
    }
    if (language == "ja") {
        return DeviceLanguage::Japanese;
    }
    return DeviceLanguage::Other;
}

DeviceLanguage LanguageFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset and the next one is tried, but a value such as "C"
        // ends the search with Unknown.
        if (value != nullptr && *value != '\0') {
            return LanguageFromLocale(value);
        }
    }
    return DeviceLanguage::Unknown;
}

void LocalizationMgr::Active() {
    const GameConfig::Tables& tables = ConfigMgr::Instance().Tables();
    commonText_ = std::make_unique<CommonText>(tables.LocalzationCommon());
    uiText_ = std::make_unique<UIText>(tables.LocalzationUI());
    messageTipText_ = std::make_unique<MessageTipText>(tables.LocalzationMessageTip());
    LocalzationText::Register(engine::ComponentRegistry::Instance());
    // Comes last because listeners may ask for texts at once. The language starts as Unknown,
    // which Choose never returns, so the first call always notifies.
    SetLanguage(deviceLanguage_);
}

void LocalizationMgr::SetLanguage(DeviceLanguage language) {
    const DeviceLanguage chosen = Choose(language);
    // Compares the reduced languages: going from Japanese to Other stays English and notifies
    // nobody.
    if (chosen != systemLanguage_) {
        // Stored before the listeners run, since they read the new language through GetText.
        systemLanguage_ = chosen;
        languageChanged_.Invoke();
    }
}

std::string LocalizationMgr::GetText(std::string_view text, GameConfig::Enum::TextSheet sheet) const {
    using GameConfig::Enum::TextSheet;
    const ILocalzationText* lookup = sheet == TextSheet::MessageTip ? messageTipText_.get()
                                     : sheet == TextSheet::UI       ? uiText_.get()
                                                                    : commonText_.get();
    // Before Active has made the lookups, or with the source language chosen, the text comes back
    // unchanged.
    if (lookup == nullptr || (systemLanguage_ != en && systemLanguage_ != cnt)) {
        return std::string(text);
    }
    return systemLanguage_ == en ? lookup->GetTextEn(text) : lookup->GetTextCnt(text);
}

std::string LocalizationMgr::GetTextFormat(std::string_view text, GameConfig::Enum::TextSheet sheet,
                                           std::span<const std::string> args) const {
    const std::string format = GetText(text, sheet);
    std::string result;
    result.reserve(format.size());
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] == '{') {
            std::size_t close = format.find('}', i + 1);
            std::string_view digits = close == std::string::npos
                                          ? std::string_view()
                                          : std::string_view(format).substr(i + 1, close - i - 1);
            // The three-digit limit keeps stoul far from overflow. Anything else in braces, or an
            // index without an argument, is copied as it stands.
            if (!digits.empty() && digits.size() <= 3 &&
                std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
                std::size_t index = std::stoul(std::string(digits));
                if (index < args.size()) {
                    // Arguments go straight to the result and are not scanned again: "{0}/{1}"
                    // with "{1}" and "5" gives "{1}/5".
                    result += args[index];
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only this one character is passed over, so a placeholder right behind a stray brace
        // still works: "{{0}" with "7" gives "{7".
        result += format[i];
        ++i;
    }
    return result;
}
