#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/UiEvent.h"

#include <nlohmann/json.hpp>

#include <memory>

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

// Makes the toggles below it exclusive: switching one on switches the others off.
class ToggleGroup : public ComponentOf<ToggleGroup> {
public:
    // Settings: {"allowSwitchOff"}.
    static std::unique_ptr<Component> FromSettings(const nlohmann::json& settings);
    bool allowSwitchOff = false;
};

} // namespace engine
