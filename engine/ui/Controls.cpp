#include "engine/ui/Controls.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Settings.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable_ && Owner() != nullptr && GroupsInteractable(Owner());
}

std::unique_ptr<Component> Button::FromSettings(const nlohmann::json& settings) {
    auto button = std::make_unique<Button>();
    button->interactable_ = ui::ReadBool(settings, "interactable", true);
    return button;
}

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable() && Owner()->ActiveInHierarchy()) {
        onClick_.Invoke();
    }
}

std::unique_ptr<Component> Toggle::FromSettings(const nlohmann::json& settings) {
    auto toggle = std::make_unique<Toggle>();
    toggle->interactable_ = ui::ReadBool(settings, "interactable", true);
    toggle->isOn_ = ui::ReadBool(settings, "isOn", false);
    toggle->graphicPath_ = ui::ReadString(settings, "graphic");
    return toggle;
}

namespace {
ToggleGroup* GroupOf(const SceneObject* object) {
    for (const SceneObject* at = object == nullptr ? nullptr : object->Parent(); at != nullptr;
         at = at->Parent()) {
        if (auto* group = at->GetComponent<ToggleGroup>()) {
            return group;
        }
    }
    return nullptr;
}
} // namespace

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowCheck();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) {
        return;
    }
    ToggleGroup* group = GroupOf(Owner());
    if (!on && group != nullptr && !group->allowSwitchOff) {
        return;
    }
    SetIsOnWithoutNotify(on);
    if (on && group != nullptr) {
        std::vector<Toggle*> others;
        group->Owner()->GetComponentsInChildren(others, true);
        for (Toggle* other : others) {
            if (other != this && other->isOn_ && GroupOf(other->Owner()) == group) {
                other->SetIsOnWithoutNotify(false);
                other->onValueChanged_.Invoke(false);
            }
        }
    }
    onValueChanged_.Invoke(on);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable() && Owner()->ActiveInHierarchy()) {
        SetIsOn(!isOn_);
    }
}

void Toggle::ShowCheck() {
    if (Owner() == nullptr || graphicPath_.empty()) {
        return;
    }
    if (SceneObject* check = Owner()->Find(graphicPath_)) {
        check->SetActive(isOn_);
    }
}

std::unique_ptr<Component> ToggleGroup::FromSettings(const nlohmann::json& settings) {
    auto group = std::make_unique<ToggleGroup>();
    group->allowSwitchOff = ui::ReadBool(settings, "allowSwitchOff", false);
    return group;
}

} // namespace engine
