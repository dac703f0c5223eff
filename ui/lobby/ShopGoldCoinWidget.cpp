/*
 * Shows the gold packs and carries out a tap on one. Once OnCreate has fetched the module,
 * WaitCreat makes a cell for each table row; Refresh then asks the module for each pack's current
 * info and passes it to the cell, which picks the free, ad or diamond look. A tap on a pack in its
 * ad state presses the cell's ad button, while other taps come back through OnItemClick, which
 * requests the grant and redraws the whole section.
 */
#include "ui/lobby/ShopGoldCoinWidget.h"

#include "config/lobby/ShopTables.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "meta/ShopModuleGoldCoin.h"
#include "shell/LocalizationMgr.h"
#include "ui/core/PropRewardView.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIMgr.h"
#include "ui/lobby/ShopSectionTools.h"

#include <fmt/format.h>

namespace GameUI {

namespace {
using RedPathType = GameModule::RedotMgr::RedPathType;

constexpr const char* kGoldCoinLayout = "Prefab/UI/Lobby/Widget/LobbyCenterWidget/Shop/ShopGoldCoinWidget";

} // namespace

const UIChildren<ShopGoldCoinItemWidget>& ShopGoldCoinItemWidget::BoundChildren() {
    static const UIChildren<ShopGoldCoinItemWidget> children{
        {"m_btn_Main", &ShopGoldCoinItemWidget::m_btn_Main},
        {"m_btn_Main/m_go_Hot", &ShopGoldCoinItemWidget::m_go_Hot},
        {"m_btn_Main/m_text_Desc", &ShopGoldCoinItemWidget::m_text_Desc},
        {"m_btn_Main/m_img_Coin", &ShopGoldCoinItemWidget::m_img_Coin},
        {"m_btn_Main/m_text_Title", &ShopGoldCoinItemWidget::m_text_Title},
        {"m_btn_Main/m_go_Currency", &ShopGoldCoinItemWidget::m_go_Currency},
        {"m_btn_Main/m_go_Currency/m_text_Price", &ShopGoldCoinItemWidget::m_text_Price},
        {"m_btn_Main/m_go_Free", &ShopGoldCoinItemWidget::m_go_Free},
        {"m_btn_Main/m_go_ADClick", &ShopGoldCoinItemWidget::m_go_ADClick},
        {"m_btn_Main/m_go_ADClick/m_go_AD", &ShopGoldCoinItemWidget::m_go_AD},
        {"m_btn_Main/m_go_ADClick/m_go_ADFree", &ShopGoldCoinItemWidget::m_go_ADFree},
    };
    return children;
}

void ShopGoldCoinItemWidget::DeclareBindings() {
    UIBindings::Declare({"ShopGoldCoinItemWidget", kLayout, UIBindings::Paths<ShopGoldCoinItemWidget>()});
}

void ShopGoldCoinItemWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void ShopGoldCoinItemWidget::OnRegisterEvent() {
    if (m_btn_Main != nullptr) {
        m_btn_Main->OnClick().AddListener([this] { OnTap(m_go_ADClick); }, Token());
    }
}

// Free comes before an ad, and an ad before the price. A pack with FreeGet set shows only the free
// mark; without it, 2 ad takes left show the ad button and 0 show the diamond price.
void ShopGoldCoinItemWidget::SetData(const GameModule::ShopGoldCoinItemInfo& info) {
    using ShopSectionTools::SetActive;
    if (m_text_Title != nullptr) {
        m_text_Title->SetText(LocalizationMgr::Instance().GetTextFormat(
            "{0}小时巡逻金币", GameConfig::Enum::TextSheet::UI, info.Hour));
    }
    priceWidget.Init(m_text_Price, GameModule::PlayerCurrencyType::Diamonds, info.Price);
    if (m_text_Desc != nullptr) {
        m_text_Desc->SetText(fmt::format("{}", info.Amount));
    }
    ShopSectionTools::SetShopSprite(m_img_Coin, info.Icon);
    const bool adLeft = info.ADGetLeftTimes > 0;
    SetActive(m_go_Currency, !info.FreeGet && !adLeft);
    SetActive(m_go_Free, info.FreeGet);
    // OnTap reads this too, so it has to be false for a free pack; otherwise the tap would press
    // the ad button and not reach the section's callback.
    adAvailable = !info.FreeGet && adLeft;
    SetActive(m_go_AD, adAvailable);
    SetActive(m_go_ADClick, adAvailable);
    // UpdateRed makes the badge on first use. A pack that can only be bought and has no badge yet
    // is left without one, so its RedValue stays -1; an existing badge is turned off.
    if (info.FreeGet || adLeft) {
        UpdateRed(true);
    } else if (HasBadge()) {
        UpdateRed(false);
    }
    // Arranged last, after the price is set and the nodes are switched. The parent of m_go_AD is
    // looked up only when that node is bound.
    for (engine::SceneObject* group : {m_go_Currency, m_go_AD == nullptr ? nullptr : m_go_AD->Parent()}) {
        if (group != nullptr) {
            engine::ArrangeChildren(*group);
        }
    }
}

const UIChildren<ShopGoldCoinWidget>& ShopGoldCoinWidget::BoundChildren() {
    static const UIChildren<ShopGoldCoinWidget> children{
        {"m_go_Main", &ShopGoldCoinWidget::m_go_Main},
        {"m_go_Main/m_tf_Content", &ShopGoldCoinWidget::m_tf_Content, BindKind::Rect},
    };
    return children;
}

void ShopGoldCoinWidget::DeclareBindings() {
    UIBindings::Declare({"ShopGoldCoinWidget", kGoldCoinLayout, UIBindings::Paths<ShopGoldCoinWidget>()});
    ShopGoldCoinItemWidget::DeclareBindings();
}

void ShopGoldCoinWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void ShopGoldCoinWidget::OnCreate() {
    // The base call hides the section and fetches the modules that FinishFill needs for its
    // listener, so it has to run before WaitCreat.
    ShopOfferSection::OnCreate();
    part = &GameModule::ModuleCenter::Instance().ShopModule().GoldCoinPart();
}

void ShopGoldCoinWidget::WaitCreat() {
    // Cells get the ids 1 to the row count: 6 rows give 1 to 6. A row whose ID lies outside that
    // range has no cell, and DrawCells logs a warning and skips it.
    MakeCells(m_tf_Content, GameModule::LobbyTables().TbShopGoldCoin().DataList().size());
}

void ShopGoldCoinWidget::Refresh() {
    if (!Created()) {
        return;
    }
    std::vector<int> ids;
    for (const auto* row : GameModule::LobbyTables().TbShopGoldCoin().DataList()) {
        ids.push_back(row->ID);
    }
    DrawCells(
        ids, [this](int ID) { return part->GetGoldCoinInfoByID(ID); }, RedPathType::DaiyCion, "gold packs");
}

void ShopGoldCoinWidget::OnItemClick(int ID) {
    // The info is read again at the tap, not taken from what the cell last drew, and its ad count
    // picks the request: 0 goes to GetGoldCoins, 1 or more to GetGoldCoinByAD.
    const GameModule::ShopGoldCoinItemInfo info = part->GetGoldCoinInfoByID(ID);
    const bool granted = info.ADGetLeftTimes <= 0 ? part->GetGoldCoins(ID, false) : part->GetGoldCoinByAD(ID);
    if (granted) {
        UIMgr::Instance().ShowWindow<PropRewardView>();
    }
    // Runs after a refusal as well, so the cells are redrawn from current info either way.
    Refresh();
}

} // namespace GameUI
