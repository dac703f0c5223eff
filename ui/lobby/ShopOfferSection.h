#pragma once

#include "engine/core/Singleton.h"
#include "engine/events/EventBus.h"
#include "meta/DataFieldName.h"
#include "ui/core/UIWindowWidget.h"

namespace GameModule {
class DataFieldModule;
}

namespace GameUI {

// A shop section of offer cells (daily goods, gold packs). It stays hidden and inert until filled;
// then it redraws when it shows and when an ad's readiness or the language changes, and opens the
// rewards popup when its statistic says a grant arrived after an ad.
class ShopOfferSection : public UIWindowWidget {
public:
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnVisible() override;
    void OnDestroy() override;

    virtual void Refresh() = 0;

    engine::SceneObject* m_go_Main = nullptr;

protected:
    explicit ShopOfferSection(GameModule::DataFieldName grantField) : grantField(grantField) {}
    bool Created() const { return created; }
    // The cells are made: show them, draw them, and listen for ad grants.
    void FinishFill();

private:
    void OnGranted();

    GameModule::DataFieldName grantField;
    GameModule::DataFieldModule* fieldModule = nullptr;
    const engine::SingletonBase* hub = nullptr;
    int fieldListener = -1;
    bool created = false;
    engine::Subscription adsSubscription;
};

} // namespace GameUI
