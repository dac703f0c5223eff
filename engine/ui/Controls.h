#pragma once

#include "engine/core/Ticker.h"
#include "engine/scene/Component.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/UiEvent.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

namespace engine {

class Graphic;

// A control that can be switched off; off, or under a group that is not interactable, it ignores
// pointers.
class Selectable : public Component {
public:
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    // Interactable here and in every canvas group above.
    bool IsInteractable() const;

protected:
    bool interactable_ = true;
};

class Button : public ComponentOf<Button, Selectable>, public PointerClickHandler {
public:
    // Settings: {"interactable"}.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);

    UiEvent<>& OnClick() { return onClick_; }
    void OnPointerClick(const PointerEventData& data) override;

private:
    UiEvent<> onClick_;
};

// Switches between on and off when clicked and shows its check graphic while on. Toggles under a
// common ToggleGroup are exclusive.
class Toggle : public ComponentOf<Toggle, Selectable>, public PointerClickHandler {
public:
    // Settings: {"isOn", "interactable", "graphic": relative path of the check object}.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);

    bool IsOn() const { return isOn_; }
    // Tells the listeners only when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    UiEvent<bool>& OnValueChanged() { return onValueChanged_; }
    void OnPointerClick(const PointerEventData& data) override;
    void OnAwake() override { ShowCheck(); }

private:
    void ShowCheck();

    bool isOn_ = false;
    std::string graphicPath_;
    UiEvent<bool> onValueChanged_;
};

// A one-line box the player types into. A click focuses it; typed text and backspace edit it;
// return, escape or a press elsewhere ends the edit. Its placeholder shows while it is empty.
class InputField : public ComponentOf<InputField, Selectable>, public PointerClickHandler, public Ticking {
public:
    enum class ContentType { Standard, IntegerNumber };

    // Settings: {"text", "textComponent": path of the Text below, "placeholder": path of the object
    // shown while empty, "characterLimit" (0: none), "contentType": "standard"|"integer", "interactable"}.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);

    const std::string& GetText() const { return text_; }
    // Keeps what the content type and the limit allow; tells the listeners when it changed.
    void SetText(std::string text);
    bool Focused() const { return focused_; }
    void Focus();
    void EndEdit();
    UiEvent<const std::string&>& OnValueChanged() { return onValueChanged_; }
    UiEvent<const std::string&>& OnEndEdit() { return onEndEdit_; }

    void OnPointerClick(const PointerEventData& data) override;
    void Tick(float dt) override;
    void OnAwake() override { Show(); }
    void OnEnable() override { StartTicking(); }
    void OnDisable() override;

private:
    std::string Filtered(std::string text) const;
    void Show();

    std::string text_;
    std::string textPath_;
    std::string placeholderPath_;
    int characterLimit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    bool focused_ = false;
    UiEvent<const std::string&> onValueChanged_;
    UiEvent<const std::string&> onEndEdit_;
};

// Makes the toggles below it exclusive: switching one on switches the others off.
class ToggleGroup : public ComponentOf<ToggleGroup> {
public:
    // Settings: {"allowSwitchOff"}.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);
    bool allowSwitchOff = false;
};

} // namespace engine
