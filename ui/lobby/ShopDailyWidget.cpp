/*
 * Draws the daily offers and keeps two kinds of countdown. The section asks the shop part for the
 * offer ids, has its cells filled through SetData and runs a timer towards the next day; when that
 * day comes it has the goods rolled again and redraws. A cell decides from the remaining purchases
 * and ads which of its buttons and tags to show, and runs its own timer while an ad is cooling
 * down. A successful purchase opens the reward window and refreshes the section.
 */
#include "ui/lobby/ShopDailyWidget.h"

#include "config/lobby/DailyShopTables.h"
#include "config/lobby/EquipmentLookup.h"
#include "engine/core/Timers.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "meta/EquipmentHelper.h"
#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "meta/ShopModuleDaily.h"
#include "shell/LocalizationMgr.h"
#include "shell/LocalizationText.h"
#include "ui/core/EquipmentItem.h"
#include "ui/core/GameUITool.h"
#include "ui/core/PropRewardView.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIMgr.h"
#include "ui/lobby/ShopSectionTools.h"

#include <cmath>

namespace GameUI {

namespace {
using RedPathType = GameModule::RedotMgr::RedPathType;
constexpr GameConfig::Enum::TextSheet kUI = GameConfig::Enum::TextSheet::UI;

constexpr const char* kDailyLayout = "Prefab/UI/Lobby/Widget/LobbyCenterWidget/Shop/ShopDailyWidget";

constexpr int kDiamonds = static_cast<int>(GameModule::PropDefine::Diamonds);
constexpr int kGoldCoin = static_cast<int>(GameModule::PropDefine::GoldCoin);
// A discounted name longer than this moves left, clear of the discount tag.
constexpr int kLongTitle = 9;
constexpr float kLongTitleShift = -10.0f;
} // namespace

std::string ShopDailyItemWidget::DiscountText(float discount) {
    // Tenths of the price paid ("8折") and, for languages that say it the other way, the percent off.
    const long percentOff = std::lround(static_cast<double>(discount) * 100.0);
    const long tenths = 100 - percentOff;
    const std::string paid = tenths % 10 == 0
                                 ? std::to_string(tenths / 10)
                                 : std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    return LocalizationMgr::Instance().GetTextFormat("{0}折", kUI, paid, std::to_string(percentOff));
}

const UIChildren<ShopDailyItemWidget>& ShopDailyItemWidget::BoundChildren() {
    static const UIChildren<ShopDailyItemWidget> children{
        {"m_btn_Main", &ShopDailyItemWidget::m_btn_Main},
        {"m_btn_Main/m_go_Bg1", &ShopDailyItemWidget::m_go_Bg1},
        {"m_btn_Main/m_go_Bg2", &ShopDailyItemWidget::m_go_Bg2},
        {"m_btn_Main/m_text_Title", &ShopDailyItemWidget::m_text_Title},
        {"m_btn_Main/Icon/m_tf_GetItem", &ShopDailyItemWidget::m_tf_GetItem, BindKind::Rect},
        {"m_btn_Main/m_go_GetTag", &ShopDailyItemWidget::m_go_GetTag},
        {"m_btn_Main/m_img_MoreTag", &ShopDailyItemWidget::m_img_MoreTag},
        {"m_btn_Main/m_img_MoreTag/m_text_More", &ShopDailyItemWidget::m_text_More},
        {"m_btn_Main/m_go_Price", &ShopDailyItemWidget::m_go_Price},
        {"m_btn_Main/m_go_Price/m_go_GoldCoinIcon", &ShopDailyItemWidget::m_go_GoldCoinIcon},
        {"m_btn_Main/m_go_Price/m_go_DiamondsIcon", &ShopDailyItemWidget::m_go_DiamondsIcon},
        {"m_btn_Main/m_go_Price/m_text_Price", &ShopDailyItemWidget::m_text_Price},
        {"m_btn_Main/m_btn_Ad", &ShopDailyItemWidget::m_btn_Ad},
        {"m_btn_Main/m_btn_Ad/m_go_ADIcon", &ShopDailyItemWidget::m_go_ADIcon},
        {"m_btn_Main/m_btn_Ad/m_text_time", &ShopDailyItemWidget::m_text_time},
        {"m_btn_Main/m_go_FreeGet", &ShopDailyItemWidget::m_go_FreeGet},
    };
    return children;
}

void ShopDailyItemWidget::DeclareBindings() {
    UIBindings::Declare({"ShopDailyItemWidget", kLayout, UIBindings::Paths<ShopDailyItemWidget>()});
}

void ShopDailyItemWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void ShopDailyItemWidget::OnRegisterEvent() {
    if (m_btn_Main != nullptr) {
        // The ad button's object goes along with the tap, or null when the layout has none.
        m_btn_Main->OnClick().AddListener(
            [this] { OnTap(m_btn_Ad == nullptr ? nullptr : m_btn_Ad->Owner()); }, Token());
    }
}

void ShopDailyItemWidget::OnCreate() {
    getItem = m_tf_GetItem == nullptr ? nullptr : m_tf_GetItem->GetComponent<EquipmentItem>();
}

void ShopDailyItemWidget::SetData(const GameModule::DailyItemInfo& info) {
    using ShopSectionTools::SetActive;
    curID = info.ID;
    const GameModule::BuyItemInfo& buy = info.BuyItemInfo;
    const auto* row = GameModule::EquipmentHelper::GetItemConfigByID(buy.PropID);
    if (getItem != nullptr) {
        // Equipment is shown by id and quality, without the count of the offer. An id with no
        // config row is drawn as an ordinary prop with its count.
        if (row != nullptr && GameConfig::IsEquipmentType(row->PropType)) {
            getItem->ShowEquipmentData({0, buy.PropID, 1, buy.Quality});
        } else {
            getItem->ShowPropItemData(buy.PropID, buy.PropCount);
        }
    }
    SetActive(m_go_Bg2, info.ID != 1);
    if (m_text_Title != nullptr) {
        const std::string name =
            row == nullptr
                ? std::string()
                : LocalizationMgr::Instance().GetText(row->Name, GameConfig::Enum::TextSheet::Common);
        m_text_Title->SetText(name);
        glm::vec3 at = m_text_Title->Owner()->LocalPosition();
        // Zero is written as well as the shift, so a cell redrawn with a shorter name or without a
        // discount goes back into place. With a discount, a length of 9 stays at 0 and 10 moves to
        // -10.
        at.x = info.Discount > 0.0f && GameUITool::StrLength(name) > kLongTitle ? kLongTitleShift : 0.0f;
        m_text_Title->Owner()->SetLocalPosition(at);
    }
    if (m_img_MoreTag != nullptr) {
        m_img_MoreTag->Owner()->SetActive(info.Discount > 0.0f);
        if (info.Discount > 0.0f) {
            ShopSectionTools::SetShopSprite(m_img_MoreTag, info.TagSource);
        }
    }
    if (m_text_More != nullptr) {
        m_text_More->SetText(DiscountText(info.Discount));
    }
    // The two counts pick what the cell shows. With 1 purchase and 2 ads left the price stays
    // hidden behind the ad button; with 1 and 0 the price appears; with 0 and 0 the received tag
    // does. A free offer hides the ad button whatever the counts are.
    const bool noBuy = info.BuyGetLeftTimes <= 0;
    const bool noAd = info.ADGetLeftTimes <= 0;
    SetActive(m_go_GetTag, noBuy && noAd);
    SetActive(m_go_FreeGet, info.FreeGet);
    adAvailable = !info.FreeGet && !noAd;
    SetActive(m_btn_Ad == nullptr ? nullptr : m_btn_Ad->Owner(), adAvailable);
    SetActive(m_go_Price, noAd && !noBuy);
    // Must be stored before SyncADTime runs below, which puts this count into the button's text.
    adGetLeftTiem = info.ADGetLeftTimes;

    bool countdown = false;
    if (!info.FreeGet && !noAd) {
        // This cast drops the fraction while the timer below uses floor, but they differ only for
        // past moments, and SyncADTime treats zero and negative values alike.
        const int sec = static_cast<int>(GameModule::SecondsBetween(GameModule::Now(), info.NextADGetTime));
        SyncADTime(sec);
        if (sec > 0) {
            // A redraw may find the timer of the previous one still running. Overwriting its id
            // without cancelling would leave a timer that nothing can stop.
            StopADTimer();
            nextGetTime = info.NextADGetTime;
            countdown = true;
            adTimer = engine::Timers::Repeat(
                1.0,
                [this] {
                    SyncADTime(static_cast<int>(
                        std::floor(GameModule::SecondsBetween(GameModule::Now(), nextGetTime))));
                },
                Token());
        }
    }
    // A badge that already exists is updated even when no ad or free offer is left, so that it can
    // go out. It is lit for a free offer, or for an ad that has no cooldown left.
    if (!noAd || info.FreeGet || HasBadge()) {
        UpdateRed(info.FreeGet || (!noAd && !countdown));
    }

    SetActive(m_go_DiamondsIcon, !noBuy && buy.CostID == kDiamonds);
    SetActive(m_go_GoldCoinIcon, !noBuy && buy.CostID == kGoldCoin);
    priceWidget.Init(m_text_Price,
                     buy.CostID == kDiamonds ? GameModule::PlayerCurrencyType::Diamonds
                                             : GameModule::PlayerCurrencyType::GoldCoin,
                     buy.CostCount);
    SetActive(m_text_Price == nullptr ? nullptr : m_text_Price->Owner(), !noBuy);
    if (m_go_Price != nullptr) {
        // Comes last, once the icons and the price text have their final visibility and content.
        engine::ArrangeChildren(*m_go_Price);
    }
}

void ShopDailyItemWidget::SyncADTime(int sec) {
    if (m_text_time == nullptr) {
        return;
    }
    if (sec > 0) {
        m_text_time->SetText(GameUITool::FormatTime(sec));
        return;
    }
    std::string text = LocalizationMgr::Instance().GetText("免费", kUI);
    // With 3 ads left the text ends in "(3)"; a single one is shown without a number.
    if (adGetLeftTiem > 1) {
        text += "(" + std::to_string(adGetLeftTiem) + ")";
    }
    m_text_time->SetText(text);
}

void ShopDailyItemWidget::StopADTimer() {
    if (adTimer != -1) {
        engine::Timers::Cancel(adTimer);
        adTimer = -1;
    }
}

void ShopDailyItemWidget::OnDestroy() {
    StopADTimer();
    ShopOfferCell::OnDestroy();
}

const UIChildren<ShopDailyWidget>& ShopDailyWidget::BoundChildren() {
    static const UIChildren<ShopDailyWidget> children{
        {"m_go_Main", &ShopDailyWidget::m_go_Main},
        {"m_go_Main/m_text_RefreshTime", &ShopDailyWidget::m_text_RefreshTime},
        {"m_go_Main/m_tf_Content", &ShopDailyWidget::m_tf_Content, BindKind::Rect},
    };
    return children;
}

void ShopDailyWidget::DeclareBindings() {
    UIBindings::Declare({"ShopDailyWidget", kDailyLayout, UIBindings::Paths<ShopDailyWidget>()});
    // The cell's layout is declared along with the section's, so whoever declares the section
    // needs no separate call for its cells.
    ShopDailyItemWidget::DeclareBindings();
}

void ShopDailyWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void ShopDailyWidget::OnCreate() {
    ShopOfferSection::OnCreate();
    part = &GameModule::ModuleCenter::Instance().ShopModule().DailyPart();
}

void ShopDailyWidget::WaitCreat() {
    // Makes as many cells as the opening table has rows, not as many as there are offers at the
    // moment.
    MakeCells(m_tf_Content, GameModule::LobbyTables().TbShopDailyOpen().DataList().size());
}

void ShopDailyWidget::Refresh() {
    if (!Created()) {
        return;
    }
    IDList = part->GetGoodsIDList();
    DrawCells(
        IDList, [this](int ID) { return part->GetDailyInfoByID(ID); }, RedPathType::DailyDiamond,
        "daily shop");
    // Must be updated before the timer starts, since StartRefreshTimer checks the time at once.
    // With the old stamp that check would find the day over and the stored stamp changed, call
    // Refresh again and never come to an end.
    lastRefreshTime = GameModule::ModuleCenter::Instance().ShopModule().Data().DailyShopLastRefreshTime;
    StopRefreshTimer();
    StartRefreshTimer();
}

void ShopDailyWidget::StartRefreshTimer() {
    // Called directly so the countdown appears without a second's wait. This call can itself reach
    // Refresh and start the timer, which is why the check for -1 comes after it.
    OnRefreshTimerCall();
    if (refreshTimer == -1) {
        refreshTimer = engine::Timers::Repeat(
            1.0, [this] { OnRefreshTimerCall(); }, Token());
    }
}

void ShopDailyWidget::StopRefreshTimer() {
    if (refreshTimer != -1) {
        engine::Timers::Cancel(refreshTimer);
        refreshTimer = -1;
    }
}

void ShopDailyWidget::OnRefreshTimerCall() {
    // The target is the start of the day after the last roll, with the same time offset: a stamp
    // at 15:00 on day 100 gives 00:00 on day 101.
    const GameModule::DateTime next((lastRefreshTime.DayNumber() + 1) * GameModule::DateTime::TicksPerDay,
                                    lastRefreshTime.OffsetMinutes());
    const int sec = static_cast<int>(std::floor(GameModule::SecondsBetween(GameModule::Now(), next)));
    // Less than a whole second left already counts as zero, so the roll below can be asked for
    // slightly before midnight.
    if (sec > 0) {
        if (m_text_RefreshTime != nullptr) {
            m_text_RefreshTime->SetText(LocalizationMgr::Instance().GetText("刷新倒计时：", kUI) +
                                        GameUITool::FormatTime(sec));
        }
        return;
    }
    part->RefreshGoodsInfo();
    // Only a roll that stamped a new day redraws; otherwise the next tick looks again.
    if (GameModule::ModuleCenter::Instance().ShopModule().Data().DailyShopLastRefreshTime !=
        lastRefreshTime) {
        Refresh();
    }
}

void ShopDailyWidget::OnItemClick(int ID) {
    // Offer ids start at 1 while the shop part is given a number from 0, so offer 1 is passed as
    // 0. The reward window opens even if this widget has gone in the meantime; the token guards
    // just the redraw.
    part->TryGetDailyGoods(ID - 1, [this, token = Token()] {
        UIMgr::Instance().ShowWindow<PropRewardView>();
        if (!token.Expired()) {
            Refresh();
        }
    });
}

void ShopDailyWidget::OnDestroy() {
    ShopOfferSection::OnDestroy();
    StopRefreshTimer();
}

} // namespace GameUI
