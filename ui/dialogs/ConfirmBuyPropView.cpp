/*
 * Shows one pending purchase and runs the buyer's callback once it is confirmed. OnCreate prepares
 * the item cell and the price widget, so it has to run before OnVisible, which reads the request
 * from ShowPropMgr and fills the window from it. The callback waits in buyAction between OnVisible
 * and the confirm click; the close button leaves it unrun. OnDestroy releases the price widget.
 */
#include "ui/dialogs/ConfirmBuyPropView.h"

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "meta/ModuleCenter.h"
#include "meta/ShowPropMgr.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UICommon.h"

#include <string>

namespace GameUI {

const UIChildren<ConfirmBuyPropView>& ConfirmBuyPropView::BoundChildren() {
    static const UIChildren<ConfirmBuyPropView> children{
        {"Main/TopPanel/m_text_Title", &ConfirmBuyPropView::m_text_Title},
        {"Main/TopPanel/m_btn_Close", &ConfirmBuyPropView::m_btn_Close},
        {"Main/CenterPanel/ItemPanel/m_text_Desc", &ConfirmBuyPropView::m_text_Desc},
        {"Main/CenterPanel/ItemPanel/m_tf_GetItem", &ConfirmBuyPropView::m_tf_GetItem, BindKind::Rect},
        {"Main/CenterPanel/m_btn_Confirm", &ConfirmBuyPropView::m_btn_Confirm},
        {"Main/CenterPanel/m_btn_Confirm/m_img_Cost_Icon", &ConfirmBuyPropView::m_img_Cost_Icon},
        {"Main/CenterPanel/m_btn_Confirm/m_text_Cost_Count", &ConfirmBuyPropView::m_text_Cost_Count},
    };
    return children;
}

void ConfirmBuyPropView::DeclareBindings() {
    UIBindings::DeclareWindow<ConfirmBuyPropView>();
}

void ConfirmBuyPropView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void ConfirmBuyPropView::OnRegisterEvent() {
    if (m_btn_Close != nullptr) {
        m_btn_Close->OnClick().AddListener([this] { Close(); }, Token());
    }
    if (m_btn_Confirm != nullptr) {
        m_btn_Confirm->OnClick().AddListener(
            [this] {
                // buyAction is emptied before the call, so a second click finds nothing to run,
                // and the local keeps the callable alive while it runs. With no callback the click
                // just closes the window.
                if (auto action = std::exchange(buyAction, nullptr)) {
                    action();
                }
                Close();
            },
            Token());
    }
}

void ConfirmBuyPropView::OnCreate() {
    itemScript = m_tf_GetItem == nullptr ? nullptr : m_tf_GetItem->GetComponent<EquipmentItem>();
    if (itemScript != nullptr) {
        itemScript->Init(nullptr);
    }
    priceWidget = std::make_unique<CurrencyTextWidget>();
}

// The currency table decides first; a prop missing from it counts as diamonds if it is
// kDiamondProp and as gold otherwise. So 1001001 without an entry gives Diamonds, and another
// unlisted id gives GoldCoin.
GameModule::PlayerCurrencyType ConfirmBuyPropView::CostCurrency(int costPropId) {
    const auto& currencies = GameModule::ModuleCenter::Instance().PropCurrencyDic();
    const auto found = currencies.find(costPropId);
    if (found != currencies.end()) {
        return found->second;
    }
    return costPropId == kDiamondProp ? GameModule::PlayerCurrencyType::Diamonds
                                      : GameModule::PlayerCurrencyType::GoldCoin;
}

void ConfirmBuyPropView::OnVisible() {
    engine::Audio::Instance().PlaySound(kPopupSound);
    // ParamInt2 is the item and ParamInt3 its count, ParamInt4 the prop that pays and ParamInt5
    // the price. The request is read on each showing, so buyAction is replaced together with the
    // data on display.
    const auto info = GameModule::ShowPropMgr::Instance().GetShowPropInfo(GameModule::ShowPropType::Buy);
    buyAction = info.CallBack;
    if (m_img_Cost_Icon != nullptr) {
        m_img_Cost_Icon->SetSprite(
            engine::Assets::Instance().LoadSprite("SpriteAtlas/Icons/Equip", std::to_string(info.ParamInt4)));
        m_img_Cost_Icon->SetNativeSize();
    }
    priceWidget->Init(m_text_Cost_Count, CostCurrency(info.ParamInt4), info.ParamInt5);
    if (itemScript != nullptr) {
        itemScript->ShowPropItemData(info.ParamInt2, info.ParamInt3);
    }
    ShowItemNameAndDesc(info.ParamInt2, m_text_Title, m_text_Desc);
}

void ConfirmBuyPropView::OnDestroy() {
    if (priceWidget != nullptr) {
        priceWidget->Release();
    }
}

} // namespace GameUI
