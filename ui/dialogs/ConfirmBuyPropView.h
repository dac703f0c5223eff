#pragma once

#include "ui/core/CurrencyTextWidget.h"
#include "ui/core/EquipmentItem.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Button;
class Text;
class UiImage;
} // namespace engine

namespace GameUI {

// The buy confirmation: the item, its count and description, and the price in its currency;
// confirming runs the buyer's callback, closing never does.
class ConfirmBuyPropView : public UIWindow {
public:
    static constexpr int kDiamondProp = 1001001;

    static const UIChildren<ConfirmBuyPropView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/View/"; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnVisible() override;
    void OnDestroy() override;

    // The currency a cost prop is paid in.
    static GameModule::PlayerCurrencyType CostCurrency(int costPropId);

    engine::Text* m_text_Title = nullptr;
    engine::Button* m_btn_Close = nullptr;
    engine::Text* m_text_Desc = nullptr;
    engine::SceneObject* m_tf_GetItem = nullptr;
    engine::Button* m_btn_Confirm = nullptr;
    engine::UiImage* m_img_Cost_Icon = nullptr;
    engine::Text* m_text_Cost_Count = nullptr;
    std::unique_ptr<CurrencyTextWidget> priceWidget;

private:
    EquipmentItem* itemScript = nullptr;
    std::function<void()> buyAction;
};

} // namespace GameUI
