#pragma once

#include "engine/scene/Component.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

// Keeps a panel out of the screen's unsafe areas: its top edge comes down by the notch and its
// bottom edge up by the bottom bar, in canvas units. A fill layout moves by half as much.
class UINotchAdapter : public engine::ComponentOf<UINotchAdapter> {
public:
    // Settings: {"IsFillLayout"}.
    static std::unique_ptr<engine::Component> FromSettings(const nlohmann::json& settings);

    void OnAwake() override;

    bool IsFillLayout = false;
    // Canvas units taken off the top and added at the bottom.
    float adapaterY = 0.0f;
    float adapaterBottom = 0.0f;

private:
    bool applied = false;
};
