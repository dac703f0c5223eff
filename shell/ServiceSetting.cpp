/*
 * Loads the service keys from a JSON file into one process-wide record that the rest of the
 * program reads through Get. Load empties the record, bounds and parses the file, then lets Parse
 * check each value on its own, so one malformed key costs only that key and not the whole file.
 * The small character predicates and IsPrefixedHex describe the accepted forms; Checked applies
 * them and logs a refusal. Code that reads Get before Load or Set sees empty values.
 */
#include "shell/ServiceSetting.h"

#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

namespace GameDefine {
namespace {

// Load compares the file size with this before reading, which bounds the memory used; a file of
// exactly 65536 bytes is still accepted.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;
constexpr std::size_t kMaxAdUnits = 16;

// The record is made on first use, so it is ready whatever the order in which other statics are
// initialized.
ServiceSetting& Current() {
    static ServiceSetting setting;
    return setting;
}

bool IsLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}
bool IsLowerAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
}
bool IsKeyChar(char c) {
    return IsLowerAlnum(c) || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
}
bool IsIdChar(char c) {
    return IsKeyChar(c) || c == '.';
}

template <typename Pred> bool All(std::string_view text, Pred pred) {
    return std::all_of(text.begin(), text.end(), pred);
}

// "<prefix><infix><32 lower-case hex digits>", the form of the support desk's key and id.
bool IsPrefixedHex(std::string_view text, std::string_view infix) {
    // The first occurrence of the infix splits the text. For "_app_", the text "demo_app_" plus 32
    // hex digits passes, while one that starts with "_app_" is refused because its prefix would be
    // empty.
    std::size_t at = text.find(infix);
    if (at == 0 || at == std::string_view::npos) {
        return false;
    }
    std::string_view prefix = text.substr(0, at);
    std::string_view digits = text.substr(at + infix.size());
    return All(prefix, IsLowerAlnum) && digits.size() == 32 && All(digits, IsLowerHex);
}

// The text of `value` when it passes `valid`; empty, with an error naming `what`, otherwise.
template <typename Valid>
std::string Checked(const nlohmann::json* value, std::string_view what, Valid valid) {
    // The order matters: the type is tested before get_ref, which throws on a value that is not a
    // string.
    if (value == nullptr || !value->is_string() || !valid(value->get_ref<const std::string&>())) {
        engine::log::Error("service setting {} is missing or malformed", what);
        return {};
    }
    return value->get<std::string>();
}

template <typename Valid>
std::string Read(const nlohmann::json& object, std::string_view key, std::string_view what, Valid valid) {
    auto found = object.find(key);
    return Checked(found != object.end() ? &*found : nullptr, what, valid);
}

// A missing or mistyped section becomes an empty object, so the reads that follow log their own
// missing keys and need no special case. The fallback is static because a reference to it is
// returned.
const nlohmann::json& Section(const nlohmann::json& root, std::string_view key) {
    static const nlohmann::json none = nlohmann::json::object();
    auto found = root.find(key);
    return found != root.end() && found->is_object() ? *found : none;
}

ServiceSetting Parse(const nlohmann::json& root) {
    ServiceSetting setting;
    setting.applicationId = Read(root, "ApplicationId", "ApplicationId", [](std::string_view text) {
        return !text.empty() && text.size() <= 128 && All(text, IsIdChar);
    });
    const nlohmann::json& ads = Section(root, "Ads");
    setting.adSdkKey = Read(ads, "SdkKey", "Ads.SdkKey",
                            [](std::string_view text) { return text.size() == 86 && All(text, IsKeyChar); });
    auto units = ads.find("AdUnits");
    // The list is refused as a whole when it has more than 16 entries, but a bad entry inside an
    // accepted list is only skipped. Three units with a malformed second one give two, so
    // positions in adUnits need not match those in the file.
    if (units != ads.end() && units->is_array() && units->size() <= kMaxAdUnits) {
        for (std::size_t i = 0; i < units->size(); ++i) {
            std::string unit =
                Checked(&(*units)[i], fmt::format("Ads.AdUnits[{}]", i),
                        [](std::string_view text) { return text.size() == 16 && All(text, IsLowerHex); });
            if (!unit.empty()) {
                setting.adUnits.push_back(unit);
            }
        }
    } else {
        engine::log::Error("service setting Ads.AdUnits is missing or malformed");
    }
    setting.analyticsAppId =
        Read(Section(root, "Analytics"), "AppId", "Analytics.AppId",
             [](std::string_view text) { return text.size() == 32 && All(text, IsLowerHex); });
    const nlohmann::json& attribution = Section(root, "Attribution");
    setting.attributionAppToken =
        Read(attribution, "AppToken", "Attribution.AppToken",
             [](std::string_view text) { return text.size() == 12 && All(text, IsLowerAlnum); });
    const nlohmann::json& tokens = Section(attribution, "EventTokens");
    for (const auto& [name, value] : tokens.items()) {
        std::string token = Checked(&value, "Attribution.EventTokens." + name, [](std::string_view text) {
            return text.size() == 6 && All(text, IsLowerAlnum);
        });
        // A name longer than 64 bytes is left out even when its token is well formed.
        if (!token.empty() && name.size() <= 64) {
            setting.attributionEventTokens[name] = token;
        }
    }
    const nlohmann::json& help = Section(root, "SupportDesk");
    setting.helpAppKey = Read(help, "AppKey", "SupportDesk.AppKey",
                              [](std::string_view text) { return IsPrefixedHex(text, "_app_"); });
    setting.helpDomain = Read(help, "Domain", "SupportDesk.Domain", [](std::string_view text) {
        return !text.empty() && text.size() <= 253 && All(text, IsIdChar);
    });
    setting.helpAppId = Read(help, "AppId", "SupportDesk.AppId",
                             [](std::string_view text) { return IsPrefixedHex(text, "_platform_"); });
    return setting;
}

} // namespace

bool ServiceSetting::Load(const std::filesystem::path& assetsRoot) {
    // Clearing first means that each failure below leaves empty settings and not those of an
    // earlier load.
    Current() = ServiceSetting{};
    std::filesystem::path file = assetsRoot / Path;
    std::error_code error;
    // This overload reports a missing file through the error code and does not throw.
    std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > kMaxFileBytes) {
        engine::log::Error("service settings {} are missing or too large; services run without keys",
                           file.string());
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    engine::Result<nlohmann::json> root = engine::ParseJson(text);
    if (!root || !root->is_object()) {
        // The parser's message exists only when parsing failed; valid JSON of another kind, such
        // as a list, is described by the fixed text.
        engine::log::Error("service settings {} are not a JSON object ({}); services run without keys",
                           file.string(), root.Ok() ? "another value" : root.Message());
        return false;
    }
    Current() = Parse(*root);
    return true;
}

// The reference is to the shared record itself, so a later Load or Set changes what its holder
// sees.
const ServiceSetting& ServiceSetting::Get() {
    return Current();
}

void ServiceSetting::Set(ServiceSetting setting) {
    Current() = std::move(setting);
}

} // namespace GameDefine
