/*
 * Keeps a text element showing its key in the current language. Layouts create the component
 * through FromSettings and OnAwake fills it, while code goes through SetLocalText, which finds or
 * adds the component on the element's owner and calls SetKey. Both routes end in Fill, which asks
 * LocalizationMgr for the text and also runs on each language change, as long as lifetime_ lasts.
 */
#include "shell/LocalizationText.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "shell/LocalizationMgr.h"

#include <nlohmann/json.hpp>

namespace {
using GameConfig::Enum::TextSheet;

TextSheet ReadSheet(const nlohmann::json& settings) {
    const auto it = settings.find("textSheet");
    if (it == settings.end()) {
        return TextSheet::Common;
    }
    if (it->is_number_integer()) {
        // Any other value reads the common sheet, as lookups do.
        return static_cast<TextSheet>(it->get<int>());
    }
    if (it->is_string()) {
        for (TextSheet sheet : {TextSheet::Common, TextSheet::UI, TextSheet::MessageTip}) {
            if (GameConfig::Enum::EnumName(sheet) == it->get<std::string>()) {
                return sheet;
            }
        }
    }
    // Reached by an unknown name and by other JSON types, such as true or 1.5.
    engine::log::Error("LocalzationText: unknown textSheet {}, using Common", it->dump());
    return TextSheet::Common;
}
} // namespace

std::unique_ptr<engine::Component> LocalzationText::FromSettings(const nlohmann::json& settings) {
    auto text = std::make_unique<LocalzationText>();
    text->textSheet = ReadSheet(settings);
    text->autoTranslate = settings.value("autoTranslate", true);
    // A key that is not a string is passed over, so OnAwake takes the element's own text instead.
    if (const auto key = settings.find("key"); key != settings.end() && key->is_string()) {
        text->key_ = key->get<std::string>();
        text->hasKey_ = true;
    }
    if (const auto args = settings.find("args"); args != settings.end() && args->is_array()) {
        for (const auto& arg : *args) {
            // Dumping a string would keep its quotes, so strings are taken directly; a number such
            // as 5 becomes "5".
            text->args_.push_back(arg.is_string() ? arg.get<std::string>() : arg.dump());
        }
    }
    return text;
}

void LocalzationText::Register(engine::ComponentRegistry& registry) {
    // Active calls this each time it runs, so a name already registered is left alone.
    if (!registry.Has("LocalzationText")) {
        registry.Register("LocalzationText", FromSettings);
    }
}

engine::Text* LocalzationText::Element() const {
    return Owner() == nullptr ? nullptr : Owner()->GetComponent<engine::Text>();
}

void LocalzationText::OnAwake() {
    // With translation off the element keeps its layout text and no listener is added, until
    // SetKey turns translation on.
    if (!autoTranslate) {
        return;
    }
    engine::Text* element = Element();
    if (element == nullptr) {
        engine::log::Warning("LocalzationText on {}: no text to fill",
                             Owner() == nullptr ? "" : Owner()->Name());
        return;
    }
    if (!hasKey_) {
        // The source text must be saved before the first Fill overwrites it; read later, a
        // translation would be taken for the key.
        key_ = element->GetText();
        hasKey_ = true;
    }
    LocalizationMgr::Instance().OnLanguageChanged().AddListener([this] { Fill(); }, lifetime_.Token());
    Fill();
}

void LocalzationText::SetKey(std::string key, TextSheet sheet, std::vector<std::string> args) {
    // Holding a key with translation on is taken to mean that the listener is already there, so
    // repeated calls do not add one each time.
    const bool listening = hasKey_ && autoTranslate;
    key_ = std::move(key);
    args_ = std::move(args);
    textSheet = sheet;
    hasKey_ = true;
    if (!listening) {
        autoTranslate = true;
        LocalizationMgr::Instance().OnLanguageChanged().AddListener([this] { Fill(); }, lifetime_.Token());
    }
    Fill();
}

void LocalzationText::Fill() {
    engine::Text* element = Element();
    // The listener can fire after the text element has gone, and then there is nothing to fill.
    if (element == nullptr || !hasKey_) {
        return;
    }
    const LocalizationMgr& localization = LocalizationMgr::Instance();
    element->SetText(args_.empty()
                         ? localization.GetText(key_, textSheet)
                         : localization.GetTextFormat(key_, textSheet, std::span<const std::string>(args_)));
}

namespace LocalizationExtensoin {

void SetLocalText(engine::Text& element, std::string_view text, TextSheet sheet) {
    SetLocalTextFormat(element, text, sheet, {});
}

void SetLocalTextFormat(engine::Text& element, std::string_view text, TextSheet sheet,
                        std::vector<std::string> args) {
    engine::SceneObject* owner = element.Owner();
    auto* local = owner == nullptr ? nullptr : owner->GetComponent<LocalzationText>();
    if (local == nullptr && owner != nullptr) {
        local = owner->AddComponent<LocalzationText>();
    }
    // With no component to hold the key, the text is set once in the current language and later
    // changes do not reach it.
    if (local == nullptr) {
        const LocalizationMgr& localization = LocalizationMgr::Instance();
        element.SetText(localization.GetTextFormat(text, sheet, std::span<const std::string>(args)));
        return;
    }
    local->SetKey(std::string(text), sheet, std::move(args));
}

} // namespace LocalizationExtensoin
