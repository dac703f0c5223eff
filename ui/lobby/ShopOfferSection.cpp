/*
 * Gives the offer sections and their cells a common life cycle. OnCreate finds the modules and
 * hides the section, FinishFill shows and draws it and starts listening for grants, and OnDestroy
 * ends the listening. A cell sends a tap either to its ad button or to the callback given in Init.
 */
#include "ui/lobby/ShopOfferSection.h"

#include "meta/ModuleCenter.h"
#include "shell/AdManager.h"
#include "shell/LocalizationMgr.h"
#include "ui/core/PropRewardView.h"
#include "ui/core/UIMgr.h"

#include <utility>

namespace GameUI {

void ShopOfferSection::OnRegisterEvent() {
    // The texts are made from the names and counts of the moment.
    LocalizationMgr::Instance().OnLanguageChanged().AddListener([this] { Refresh(); }, Token());
    adsSubscription =
        engine::EventBus::Instance().Subscribe(AdManager::OnAdsStatusChange(), [this] { Refresh(); });
}

void ShopOfferSection::OnCreate() {
    auto& modules = GameModule::ModuleCenter::Instance();
    hub = &modules;
    fieldModule = &modules.DataFieldModule();
    if (m_go_Main != nullptr) {
        m_go_Main->SetActive(false);
    }
}

void ShopOfferSection::OnVisible() {
    Refresh();
}

void ShopOfferSection::FinishFill() {
    if (m_go_Main != nullptr) {
        m_go_Main->SetActive(true);
    }
    // Set before Refresh, since a section may refuse to draw while Created() is false, as the gold
    // packs do.
    created = true;
    Refresh();
    fieldListener = fieldModule->AddChangeListener(grantField, [this](double, double, int) { OnGranted(); });
}

void ShopOfferSection::OnGranted() {
    UIMgr::Instance().ShowWindow<PropRewardView>();
    Refresh();
}

void ShopOfferSection::OnDestroy() {
    adsSubscription.Reset();
    // On quit the hub may already be gone, and its statistics with it.
    if (fieldListener != -1 && engine::SingletonRegistry::Contains(hub)) {
        fieldModule->RemoveChangeListener(grantField, fieldListener);
    }
    // -1 means no listener, so a repeated call skips the removal.
    fieldListener = -1;
}

void ShopOfferCell::Init(int ID, std::function<void(int)> callback) {
    curID = ID;
    clickCallback = std::move(callback);
}

void ShopOfferCell::OnTap(engine::SceneObject* adButton) {
    if (adAvailable) {
        ShopSectionTools::PressAdButton(adButton);
    } else if (clickCallback) {
        clickCallback(curID);
    }
}

void ShopOfferCell::UpdateRed(bool isRed) {
    redValue = ShopSectionTools::UpdateRed(*this, badge, isRed);
}

void ShopOfferCell::OnDestroy() {
    // OnTap tests the callback, so a later tap with no ad available does nothing.
    clickCallback = nullptr;
    priceWidget.Release();
}

} // namespace GameUI
