#pragma once

#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

#include <string>
#include <string_view>

namespace engine {
class Text;
}

// Texts every screen formats the same way: clocks, short numbers, colour tags. Numbers never depend
// on the device locale (always a point, no grouping).
namespace GameUITool {

// Seconds as "mm:ss", "hh:mm:ss" (hours unbounded) or, with `isDay` past a day, the whole days in the
// player's language ("1 day", "6 days", "6天").
std::string FormatTime(int time, bool isFull = false, bool isDay = false);
// Seconds as "mm:ss" with unbounded minutes.
std::string FormatTimeSimple(int time);
// Counts and prices: 12.3, 1.5K, 2.5M, 3B; the shown decimal is cut, never rounded up.
std::string GetSimpleNumber(float value);
// As GetSimpleNumber without decimals: 1400 gives 1K, 1500 gives 2K.
std::string GetSimpleNumberFloor(float value);

std::string GetColorStartTagStr(std::string_view color);
std::string GetColorEndTagStr();
std::string GetColorTagStr(std::string_view color, std::string_view text);

// Tells the player that the currency of the prop is full.
void ShowCurrencyLimitTip(int propId);

// Display length: 1 per ASCII character, 2 per other character (and per question mark).
int StrLength(std::string_view str);

void ResetLocal(engine::SceneObject& go);
// Stretches the object's rectangle over its parent.
void FillRectLayout(engine::SceneObject& go);

// Shows or hides the object, or the object of the component; null does nothing.
void SetShown(engine::SceneObject* object, bool shown);
template <typename T> void SetShown(T* component, bool shown) {
    if (component != nullptr) {
        SetShown(component->Owner(), shown);
    }
}
// Sets the text of a label; null does nothing.
void SetText(engine::Text* text, const std::string& value);

// The component of the object at `path` below `root`; null when either is missing.
template <typename T> T* ChildComponent(engine::SceneObject& root, std::string_view path) {
    engine::SceneObject* child = root.Find(path);
    return child == nullptr ? nullptr : child->GetComponent<T>();
}

// ChildComponent as a handle, for parts kept past the frame: it reads null once the part is gone.
template <typename T> engine::Handle<T> ChildPart(engine::SceneObject& root, std::string_view path) {
    return engine::Handle<T>(ChildComponent<T>(root, path));
}

} // namespace GameUITool
