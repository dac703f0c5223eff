#pragma once

#include "engine/core/Lifetime.h"
#include "engine/scene/Component.h"
#include "shell/LocalizationTables.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class ComponentRegistry;
class Text;
} // namespace engine

// Sits on a layout's text element and shows its text-sheet key in the chosen language: filled when
// the layout is built and again whenever the language changes. The key is the element's own
// (simplified-Chinese) text unless the layout names one; "{0}", "{1}"... take the arguments.
class LocalzationText : public engine::ComponentOf<LocalzationText> {
public:
    // Settings: {"textSheet": "Common"|"UI"|"MessageTip" (or 0..2), "autoTranslate" (true),
    // "key": the source text, "args": [texts]}.
    static std::unique_ptr<engine::Component> FromSettings(const nlohmann::json& settings);
    // Makes "LocalzationText" nameable in layouts.
    static void Register(engine::ComponentRegistry& registry);

    GameConfig::Enum::TextSheet textSheet = GameConfig::Enum::TextSheet::Common;
    bool autoTranslate = true;

    const std::string& Key() const { return key_; }
    const std::vector<std::string>& Args() const { return args_; }
    // A new key (and arguments), shown at once.
    void SetKey(std::string key, GameConfig::Enum::TextSheet sheet, std::vector<std::string> args = {});
    // Shows the key in the current language.
    void Fill();

    void OnAwake() override;

private:
    engine::Text* Element() const;

    std::string key_;
    std::vector<std::string> args_;
    bool hasKey_ = false;
    engine::Lifetime lifetime_;
};

// Sets a text element in the current language; the element refills itself when the language changes.
namespace LocalizationExtensoin {
void SetLocalText(engine::Text& element, std::string_view text, GameConfig::Enum::TextSheet sheet);
void SetLocalTextFormat(engine::Text& element, std::string_view text, GameConfig::Enum::TextSheet sheet,
                        std::vector<std::string> args);
} // namespace LocalizationExtensoin
