#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Pointer.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>

// On the tutorial layout's full-screen mask: a tap on the highlighted control reaches that control
// once and ends the step; a tap anywhere else is swallowed.
class MaskClickCheck : public engine::ComponentOf<MaskClickCheck>, public engine::PointerClickHandler {
public:
    static std::unique_ptr<engine::Component> FromSettings(const nlohmann::json& settings);
    void OnPointerClick(const engine::PointerEventData& data) override;

    // The highlighted control's name ("" when no step is active) and what ends the step.
    inline static std::string TargetName;
    inline static std::function<void()> CallBack;
};
