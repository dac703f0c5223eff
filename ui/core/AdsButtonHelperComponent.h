#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "shell/AdsButtonHelper.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

namespace engine {
class Button;
}

// Puts a lobby offer's ad on its object's button: a click shows the ad, a finished ad grants the offer,
// and the button looks grey while the offer is used up or no ad is ready.
class AdsButtonHelperComponent : public engine::ComponentOf<AdsButtonHelperComponent> {
public:
    // Settings: {"adsShowType": the offer's number}.
    static std::unique_ptr<engine::Component> FromSettings(const nlohmann::json& settings);

    explicit AdsButtonHelperComponent(AdsShowType type = AdsShowType::AddEnegry);
    AdsButtonHelperComponent(const AdsButtonHelperComponent& other);

    AdsShowType ShowType() const { return type; }
    const AdsButtonHelper& Helper() const { return *helper; }
    void OnAwake() override;
    void OnEnable() override;

private:
    AdsShowType type;
    std::unique_ptr<AdsButtonHelper> helper;
    engine::Handle<engine::Button> button;
    bool started = false;
};
