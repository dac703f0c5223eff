/*
 * Turns clicks and typed text into state changes on buttons, toggles and text fields, then reports
 * them through events. A click acts only if IsInteractable agrees, which joins the control's own
 * switch with the canvas groups above it. State and visuals are updated before a control's own
 * listeners run, so a listener that reads the control back sees the new value. Toggles look up
 * their group at the moment of change, while text fields share one focus slot and read the
 * keyboard in Tick.
 */
#include "engine/ui/Controls.h"

#include "engine/core/Utf8.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Settings.h"

#include <algorithm>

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
    // IsInteractable is false without an owner, so it must be tested before Owner() is
    // dereferenced.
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
// The search starts at the parent, so a group on the toggle's own object does not count. The
// nearest group wins, which keeps nested groups independent.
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

// Goes past the group as well as the listeners, so a caller that uses it on grouped toggles has to
// keep them exclusive itself.
void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowCheck();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) {
        return;
    }
    ToggleGroup* group = GroupOf(Owner());
    // Clicking the lit toggle of such a group changes nothing and raises no event, so the group
    // keeps its choice.
    if (!on && group != nullptr && !group->allowSwitchOff) {
        return;
    }
    SetIsOnWithoutNotify(on);
    if (on && group != nullptr) {
        std::vector<Toggle*> others;
        group->Owner()->GetComponentsInChildren(others, true);
        for (Toggle* other : others) {
            // The child search also returns toggles that belong to a group nested deeper; the
            // comparison leaves those alone.
            if (other != this && other->isOn_ && GroupOf(other->Owner()) == group) {
                // SetIsOn(false) would be refused by the group here, so the state is set directly
                // and the event raised by hand. With A on and B clicked, A reports false first,
                // then B reports true.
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

namespace {
// Only one field takes the keyboard at a time.
Handle<Component>& FocusedField() {
    static Handle<Component> focused;
    return focused;
}

void DropLastCodePoint(std::string& text) {
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        // UTF-8 continuation bytes look like 10xxxxxx, so bytes are removed until one that is not.
        // For "é" (C3 A9), A9 masks to 80 and the loop goes on; C3 masks to C0 and ends it.
        if ((byte & 0xC0) != 0x80) {
            return;
        }
    }
}
} // namespace

std::unique_ptr<Component> InputField::FromSettings(const nlohmann::json& settings) {
    auto field = std::make_unique<InputField>();
    field->interactable_ = ui::ReadBool(settings, "interactable", true);
    field->textPath_ = ui::ReadString(settings, "textComponent");
    field->placeholderPath_ = ui::ReadString(settings, "placeholder");
    field->characterLimit_ = std::clamp(ui::ReadInt(settings, "characterLimit", 0), 0, 10000);
    field->contentType_ = ui::ReadString(settings, "contentType", "standard") == "integer"
                              ? ContentType::IntegerNumber
                              : ContentType::Standard;
    // Filtered reads the content type and the limit, so both must be set before the initial text
    // passes through it.
    field->text_ = field->Filtered(ui::ReadString(settings, "text"));
    return field;
}

std::string InputField::Filtered(std::string text) const {
    if (contentType_ == ContentType::IntegerNumber) {
        std::string digits;
        for (char c : text) {
            // A minus is accepted only before anything has been kept: "1-2" becomes "12" and "--5"
            // becomes "-5". A lone "-" passes, so the result need not be a complete number.
            if ((c >= '0' && c <= '9') || (c == '-' && digits.empty())) {
                digits.push_back(c);
            }
        }
        text = std::move(digits);
    }
    if (characterLimit_ > 0) {
        const std::vector<char32_t> codes = utf8::Decode(text);
        // The limit counts code points, not bytes, so cutting never splits a multi-byte character.
        if (codes.size() > static_cast<size_t>(characterLimit_)) {
            text.clear();
            for (size_t i = 0; i < static_cast<size_t>(characterLimit_); ++i) {
                utf8::Append(text, codes[i]);
            }
        }
    }
    return text;
}

void InputField::SetText(std::string text) {
    text = Filtered(std::move(text));
    // Comparing after filtering means that typing a rejected character raises no change event.
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
    Show();
    onValueChanged_.Invoke(text_);
}

void InputField::Show() {
    if (Owner() == nullptr) {
        return;
    }
    if (SceneObject* label = textPath_.empty() ? nullptr : Owner()->Find(textPath_)) {
        if (auto* text = label->GetComponent<Text>()) {
            // A bar after the text while the keyboard is here.
            text->SetText(focused_ ? text_ + "|" : text_);
        }
    }
    if (SceneObject* placeholder = placeholderPath_.empty() ? nullptr : Owner()->Find(placeholderPath_)) {
        // Focus alone hides the placeholder, even before anything is typed.
        placeholder->SetActive(text_.empty() && !focused_);
    }
}

void InputField::Focus() {
    if (focused_ || !IsInteractable()) {
        return;
    }
    // The previous field finishes first, so its end-edit listeners run before this one claims the
    // slot.
    if (auto* other = dynamic_cast<InputField*>(FocusedField().Get()); other != nullptr && other != this) {
        other->EndEdit();
    }
    focused_ = true;
    FocusedField() = Handle<Component>(this);
    Show();
}

void InputField::EndEdit() {
    if (!focused_) {
        return;
    }
    // Cleared before the event is raised, so a listener that calls EndEdit again returns at once
    // and the end is reported once.
    focused_ = false;
    if (FocusedField().Get() == this) {
        FocusedField() = Handle<Component>();
    }
    Show();
    onEndEdit_.Invoke(text_);
}

void InputField::OnPointerClick(const PointerEventData&) {
    Focus();
}

void InputField::OnDisable() {
    StopTicking();
    EndEdit();
}

void InputField::Tick(float) {
    if (!focused_) {
        return;
    }
    const Input& input = Input::Instance();
    // A press on anything else ends the edit; a press on the field keeps it.
    for (const PointerEvent& event : input.PointerEvents()) {
        if (event.phase != PointerPhase::Down) {
            continue;
        }
        const auto hits = EventSystem::Instance().RaycastAll(event.position);
        if (hits.empty() || (hits.front().object != Owner() && !hits.front().object->IsChildOf(*Owner()))) {
            EndEdit();
            // Text typed in the same frame as a press elsewhere is not added.
            return;
        }
    }
    std::string text = text_ + input.TypedText();
    // Backspace acts after the frame's typed text is appended: "ab" with "c" and backspace in one
    // frame stays "ab".
    if (input.KeyPressed(Key::Backspace)) {
        DropLastCodePoint(text);
    }
    SetText(std::move(text));
    // Checked after SetText, so the end-edit event carries this frame's characters.
    if (input.KeyPressed(Key::Return) || input.KeyPressed(Key::Escape)) {
        EndEdit();
    }
}

} // namespace engine
