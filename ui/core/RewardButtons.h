#pragma once

#include "shell/AdManager.h"

#include "engine/render/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/UiEvent.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

namespace engine {
class Button;
class Text;
class UiImage;
} // namespace engine

// A button that plays a rewarded advertisement, then raises its reward event.
class AdsButton : public engine::ComponentOf<AdsButton>, public AdsCallBack {
public:
    // Settings: {"adPosition"}.
    static std::unique_ptr<engine::Component> FromSettings(const nlohmann::json& settings);

    AdsButton() = default;
    AdsButton(const AdsButton& other) : ComponentOf(other), adPosition(other.adPosition) {}

    void AddRewardAction(std::function<void()> action) { rewardEvent.AddListener(std::move(action)); }
    void OnAwake() override;
    void OnShowSuccess(const std::string& adUnitId) override;
    void OnFail(const std::string& adUnitId) override;

    std::string adPosition = "AdsButton";

private:
    void OnClick();
    void Report(const char* type, const std::string& adUnitId) const;

    engine::Handle<engine::Button> btn;
    engine::UiEvent<> rewardEvent;
};

// A button that pays a price in a prop, then raises its reward event. The price colour is fixed
// when the price is set.
class PropBtton : public engine::ComponentOf<PropBtton> {
public:
    // Settings: {"prize", "prizeText": path of the Text below, "propIcon": path of the Image below,
    // "prizeColorEnough", "prizeColorNotEnough", "defaultProp"}.
    static std::unique_ptr<engine::Component> FromSettings(const nlohmann::json& settings);

    PropBtton() = default;
    PropBtton(const PropBtton& other);

    void SetPropPerice(int prize, int prop);
    bool Enough() const;
    void AddRewardAction(std::function<void()> action) { rewardEvent.AddListener(std::move(action)); }
    void OnAwake() override;
    void OnClick();

    int prize = 0;
    int defaultProp = 0;
    engine::Color prizeColorEnough = engine::Color::White();
    engine::Color prizeColorNotEnough{1.0f, 0.0f, 0.0f, 1.0f};

private:
    std::string prizeTextPath;
    std::string propIconPath;
    engine::Handle<engine::Text> prizeText;
    engine::Handle<engine::UiImage> propIcon;
    engine::Handle<engine::Button> btn;
    engine::UiEvent<> rewardEvent;
};
