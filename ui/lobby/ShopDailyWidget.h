#pragma once

#include "meta/DateTime.h"
#include "ui/core/UIBindings.h"
#include "ui/lobby/ShopOfferSection.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Text;
class UiImage;
} // namespace engine

namespace GameModule {
class ShopModuleDaily;
struct DailyItemInfo;
} // namespace GameModule

class EquipmentItem;

namespace GameUI {

// One daily good: the item, its discount, and how it is taken now (free, after an ad with the
// countdown to it, or bought), or sold out.
class ShopDailyItemWidget : public ShopOfferCell {
public:
    static constexpr const char* kLayout =
        "Prefab/UI/Lobby/Widget/LobbyCenterWidget/Shop/ShopDailyItemWidget";
    static const UIChildren<ShopDailyItemWidget>& BoundChildren();
    static void DeclareBindings();
    // "8折" for a discount of 0.2: tenths of the price paid, without float noise.
    static std::string DiscountText(float discount);

    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnDestroy() override;

    void SetData(const GameModule::DailyItemInfo& info);
    void SyncADTime(int sec);
    int ADTimer() const { return adTimer; }

    engine::Button* m_btn_Main = nullptr;
    engine::SceneObject* m_go_Bg1 = nullptr;
    engine::SceneObject* m_go_Bg2 = nullptr;
    engine::Text* m_text_Title = nullptr;
    engine::SceneObject* m_tf_GetItem = nullptr;
    engine::SceneObject* m_go_GetTag = nullptr;
    engine::UiImage* m_img_MoreTag = nullptr;
    engine::Text* m_text_More = nullptr;
    engine::SceneObject* m_go_Price = nullptr;
    engine::SceneObject* m_go_GoldCoinIcon = nullptr;
    engine::SceneObject* m_go_DiamondsIcon = nullptr;
    engine::Text* m_text_Price = nullptr;
    engine::Button* m_btn_Ad = nullptr;
    engine::SceneObject* m_go_ADIcon = nullptr;
    engine::Text* m_text_time = nullptr;
    engine::SceneObject* m_go_FreeGet = nullptr;

private:
    void StopADTimer();

    EquipmentItem* getItem = nullptr;
    int adGetLeftTiem = 0;
    GameModule::DateTime nextGetTime;
    int adTimer = -1;
};

// Today's daily goods, one cell per daily slot, with the countdown to the next refresh at midnight.
class ShopDailyWidget : public ShopOfferCells<ShopDailyItemWidget> {
public:
    static const UIChildren<ShopDailyWidget>& BoundChildren();
    static void DeclareBindings();

    ShopDailyWidget() : ShopOfferCells(GameModule::DataFieldName::FreeDailyShop) {}
    void OnScriptGenerator() override;
    void OnCreate() override;
    void OnDestroy() override;

    void WaitCreat();
    void Refresh() override;
    void OnItemClick(int ID) override;

    engine::Text* m_text_RefreshTime = nullptr;
    engine::SceneObject* m_tf_Content = nullptr;

private:
    void StartRefreshTimer();
    void StopRefreshTimer();
    void OnRefreshTimerCall();

    GameModule::ShopModuleDaily* part = nullptr;
    std::vector<int> IDList;
    GameModule::DateTime lastRefreshTime;
    int refreshTimer = -1;
};

} // namespace GameUI
