#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Pointer.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>

namespace engine {
class RectTransform;
}

// On the tutorial layout's full-screen mask: a tap inside the highlighted rectangle reaches the
// control under the finger once and ends the step; a tap anywhere else is swallowed. The rectangle
// may be a control's backdrop with the button drawn over it, and its name may repeat in other rows.
class MaskClickCheck : public engine::ComponentOf<MaskClickCheck>, public engine::PointerClickHandler {
public:
    static std::unique_ptr<engine::Component> FromSettings(const nlohmann::json& settings);
    void OnPointerClick(const engine::PointerEventData& data) override;

    // Points the mask at `target`; `callBack` ends the step.
    static void Point(engine::RectTransform& target, std::function<void()> callBack);
    // No step is active: every tap is swallowed.
    static void Clear();
    static bool Active() { return Target.Get() != nullptr; }

private:
    inline static engine::Handle<engine::RectTransform> Target;
    inline static std::function<void()> CallBack;
};
