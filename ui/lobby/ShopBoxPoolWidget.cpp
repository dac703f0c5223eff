/*
 * Runs two draw pools whose parts sit at the same index in several arrays. OnCreate sets the pool
 * types and ids and hides the content; WaitCreat later builds the draw buttons, listens for
 * granted ad draws and shows it. From then on events, language changes, finished draws and the
 * one-second timer all lead to Refresh, which recomputes both columns from the shop data. Refresh
 * and OnADTimerCall can call each other when a cooldown ends, and OnDestroy undoes the timer and
 * the listeners.
 */
#include "ui/lobby/ShopBoxPoolWidget.h"

#include "config/lobby/PoolTables.h"
#include "engine/core/Timers.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "meta/ModuleLinks.h"
#include "meta/ShopModuleDrawCard.h"
#include "meta/ShowPropMgr.h"
#include "shell/AdManager.h"
#include "shell/GameEvents.h"
#include "shell/LocalizationMgr.h"
#include "shell/LocalizationText.h"
#include "ui/core/DrawCardBtnWidget.h"
#include "ui/core/GameUITool.h"
#include "ui/core/UIBindings.h"
#include "ui/lobby/ShopDrawSection.h"

#include <cmath>
#include <string>

namespace GameUI {

namespace {
using GameConfig::Enum::DrawCardPoolType;
using GameModule::PropQuality;
using RedPathType = GameModule::RedotMgr::RedPathType;

constexpr const char* kBoxPoolLayout = "Prefab/UI/Lobby/Widget/LobbyCenterWidget/Shop/ShopBoxPoolWidget";

// A part of each pool's item, its name ending in the item's number.
UIIndexed ItemPart(const std::string& child) {
    // "m_btn_info" becomes "m_go_Main/Content/Item{}/m_btn_info{}". A child that already holds a
    // {}, such as the parent of the ad button, gives a path with three places for the number.
    return {"m_go_Main/Content/Item{}/" + child + "{}", 1};
}

// Both arrays are indexed like items, green first and purple second. Changing the order in one
// place would tie a pool to the other's badge or ad field.
constexpr std::array<RedPathType, 2> kKeyBadges = {RedPathType::KeyGreenPool, RedPathType::KeyPurplePool};
constexpr std::array<GameModule::DataFieldName, 2> kAdFields = {GameModule::DataFieldName::ADGetGreenPool,
                                                                GameModule::DataFieldName::ADGetPurplePool};

int WholeSecondsUntil(const GameModule::DateTime& moment) {
    // Floor, not a plain cast, so that a moment just gone by is negative: 0.4 seconds ahead gives
    // 0, but 0.2 seconds past gives -1. OnADTimerCall relies on that sign to notice the end of a
    // cooldown.
    return static_cast<int>(std::floor(GameModule::SecondsBetween(GameModule::Now(), moment)));
}
} // namespace

const UIChildren<ShopBoxPoolWidget>& ShopBoxPoolWidget::BoundChildren() {
    static const UIChildren<ShopBoxPoolWidget> children{
        {"m_go_Main", &ShopBoxPoolWidget::m_go_Main},
        {ItemPart("m_btn_info"), &ShopBoxPoolWidget::items, &Item::m_btn_info},
        {ItemPart("m_text_title"), &ShopBoxPoolWidget::items, &Item::m_text_title},
        {ItemPart("m_text_Desc"), &ShopBoxPoolWidget::items, &Item::m_text_Desc},
        {ItemPart("m_text_MustHit"), &ShopBoxPoolWidget::items, &Item::m_text_MustHit},
        {ItemPart("m_text_FreeGetTime"), &ShopBoxPoolWidget::items, &Item::m_text_FreeGetTime},
        {ItemPart("m_text_LeftTimes"), &ShopBoxPoolWidget::items, &Item::m_text_LeftTimes},
        {ItemPart("m_tf_BtnRoot"), &ShopBoxPoolWidget::items, &Item::m_tf_BtnRoot, BindKind::Rect},
        {ItemPart("m_tf_BtnRoot{}/m_btn_AD"), &ShopBoxPoolWidget::items, &Item::m_btn_AD},
    };
    return children;
}

void ShopBoxPoolWidget::DeclareBindings() {
    UIBindings::Declare({"ShopBoxPoolWidget", kBoxPoolLayout, UIBindings::Paths<ShopBoxPoolWidget>()});
}

void ShopBoxPoolWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void ShopBoxPoolWidget::OnRegisterEvent() {
    for (const Item& item : items) {
        if (item.m_btn_info != nullptr) {
            item.m_btn_info->OnClick().AddListener(
                [type = &item.poolType] {
                    GameModule::ShowPropMgr::Instance().ShowProp(GameModule::ShowPropType::PoolContent,
                                                                 *type);
                },
                Token());
        }
    }
    // The texts are made from the quality names and counts of the moment.
    LocalizationMgr::Instance().OnLanguageChanged().AddListener([this] { Refresh(); }, Token());
    engine::EventBus& bus = engine::EventBus::Instance();
    const auto& events = GameDefine::EventDefine::Get();
    for (engine::EventId id :
         {events.UpdateRedStateEvent, events.ShopDrawCompleteEvent, AdManager::OnAdsStatusChange()}) {
        subscriptions.push_back(bus.Subscribe(id, [this] { Refresh(); }));
    }
}

void ShopBoxPoolWidget::OnCreate() {
    auto& hubRef = GameModule::ModuleCenter::Instance();
    hub = &hubRef;
    drawPart = &hubRef.ShopModule().DrawCardPart();
    items[0].poolType = DrawCardPoolType::GreenPool;
    items[1].poolType = DrawCardPoolType::PurplePool;
    for (Item& item : items) {
        // The id must be known before WaitCreat, which hands it to the draw button, and before
        // Refresh, which looks up the pool's state by it.
        item.poolId = GameModule::ShopModuleDrawCard::GetPoolIDByType(item.poolType);
    }
    if (m_go_Main != nullptr) {
        m_go_Main->SetActive(false);
    }
}

void ShopBoxPoolWidget::OnVisible() {
    Refresh();
}

// Builds the buttons once; later calls return at the top, so no second set of widgets or field
// listeners appears.
void ShopBoxPoolWidget::WaitCreat() {
    if (created) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        Item& item = items[i];
        item.btnWidget =
            CreateWidgetByResPath<DrawCardBtnWidget>(DrawCardBtnWidget::kLayout, item.m_tf_BtnRoot);
        if (item.btnWidget != nullptr) {
            item.btnWidget->Init(
                item.poolId, [this](int pool) { DrawCard(pool); }, 0, kKeyBadges[i]);
        }
    }
    fieldModule = &GameModule::ModuleCenter::Instance().DataFieldModule();
    for (int i = 0; i < 2; ++i) {
        // A free ad draw was granted: reveal it.
        fieldListeners[i] = fieldModule->AddChangeListener(kAdFields[i], [this](double, double, int) {
            ShopDrawSection::SuccessRoutine([this] { Refresh(); })();
        });
    }
    if (m_go_Main != nullptr) {
        m_go_Main->SetActive(true);
    }
    // Has to be set before the call below, because Refresh returns at once while it is false.
    created = true;
    Refresh();
}

void ShopBoxPoolWidget::DrawCard(int poolId) {
    // A draw can finish after the widget is gone, so the token is checked before this is touched.
    auto refresh = [this, token = Token()] {
        if (!token.Expired()) {
            Refresh();
        }
    };
    // Chooses between paying with a key and paying with diamonds. Both calls get the same refresh
    // twice, wrapped in the success routine and bare as the second callback.
    if (drawPart->GetByKeyOrDiamonds(poolId)) {
        drawPart->DrawCardByKey(ShopDrawSection::SuccessRoutine(refresh), refresh, poolId, 1);
    } else {
        drawPart->DrawCardByDiamonds(ShopDrawSection::SuccessRoutine(refresh), refresh, poolId, 0);
    }
}

void ShopBoxPoolWidget::Refresh() {
    // Events and language changes can arrive before WaitCreat has built the buttons; those calls
    // are dropped, and WaitCreat does its own refresh at the end.
    if (!created) {
        return;
    }
    const auto& pools = drawPart->GetPoolInfo();
    using ShopDrawSection::QualityName;
    ShopDrawSection::SetText(items[0].m_text_Desc, "有概率出现一件{0}或{1}装备",
                             {QualityName(PropQuality::White), QualityName(PropQuality::Green)});
    ShopDrawSection::SetText(
        items[1].m_text_Desc, "有概率出现一件{0}、{1}或{2}装备",
        {QualityName(PropQuality::Green), QualityName(PropQuality::Blue), QualityName(PropQuality::Purple)});
    constexpr std::array<PropQuality, 2> guaranteed = {PropQuality::Green, PropQuality::Purple};
    const GameModule::DateTime now = GameModule::Now();
    for (int i = 0; i < 2; ++i) {
        Item& item = items[i];
        const auto state = pools.find(item.poolId);
        const auto* rules = GameModule::ShopModuleDrawCard::GetPoolConstant(item.poolType);
        // A pool with no state or no rules keeps the values it had; at first that means no ad draw
        // and no countdown.
        if (state == pools.end() || rules == nullptr) {
            continue;
        }
        if (!state->second.MustHitLeftTime.empty()) {
            ShopDrawSection::SetMustHit(item.m_text_MustHit, state->second.MustHitLeftTime[0], guaranteed[i]);
        }
        if (const auto* open = GameModule::LobbyTables().TbShopPoolOpen().GetOrDefault(item.poolId);
            open != nullptr && item.m_text_title != nullptr) {
            LocalizationExtensoin::SetLocalText(*item.m_text_title, open->Desc,
                                                GameConfig::Enum::TextSheet::UI);
        }
        // A negative cooldown marks a pool without ad draws; zero still counts as having them.
        item.hasAD = rules->ADGetCDTime >= 0;
        // The cooldown is in hours: 2 puts the next free draw 7200 seconds after the last one.
        item.nextGetTime = state->second.LastADGetTime.AddSeconds(rules->ADGetCDTime * 3600.0);
        // The same moment for both pools is used here. The comparison is strict, so a draw is not
        // yet free at the exact instant the cooldown ends.
        item.ADGet = item.hasAD && GameModule::SecondsBetween(item.nextGetTime, now) > 0.0;
        if (item.m_btn_AD != nullptr) {
            item.m_btn_AD->Owner()->SetActive(item.ADGet);
        }
    }
    UpdateRedState(items[0].ADGet || items[1].ADGet);
    OnADTimerCall();
    if (!items[0].ADGet || !items[1].ADGet) {
        // Cancelling first restarts the one-second beat from this refresh and keeps StartADTimer
        // from being stopped by its own guard.
        RemoveADTimer();
        StartADTimer();
    }
    // The button is refreshed before its text is read, so the draws left are taken from its
    // updated state.
    for (Item& item : items) {
        if (item.btnWidget != nullptr) {
            item.btnWidget->Refresh();
            if (item.m_text_LeftTimes != nullptr) {
                item.m_text_LeftTimes->SetText(item.btnWidget->GetLeftTimesStr());
            }
        }
    }
}

void ShopBoxPoolWidget::OnADTimerCall() {
    // Zero for a pool without ad draws gives it an empty countdown and can't trigger the refresh
    // below, which needs a negative number.
    const int sec1 = items[0].hasAD ? WholeSecondsUntil(items[0].nextGetTime) : 0;
    const int sec2 = items[1].hasAD ? WholeSecondsUntil(items[1].nextGetTime) : 0;
    SyncADTime(sec1, sec2);
    // A negative count with ADGet still false means the cooldown ran out since the last Refresh.
    // The new one sets ADGet for that pool, which ends the calls back and forth.
    if ((sec1 < 0 && !items[0].ADGet) || (sec2 < 0 && !items[1].ADGet)) {
        Refresh();
    }
}

void ShopBoxPoolWidget::SyncADTime(int sec1, int sec2) {
    const int secs[] = {sec1, sec2};
    for (int i = 0; i < 2; ++i) {
        if (engine::Text* text = items[i].m_text_FreeGetTime) {
            text->SetText(secs[i] > 0 ? LocalizationMgr::Instance().GetText("免费倒计时：",
                                                                            GameConfig::Enum::TextSheet::UI) +
                                            GameUITool::FormatTime(secs[i])
                                      : std::string());
        }
    }
}

void ShopBoxPoolWidget::UpdateRedState(bool isRed) {
    // One badge node stands for both pools: a free draw in either lights it, provided a rewarded
    // video can be shown at this moment.
    GameModule::SetRedNodeState(static_cast<int>(RedPathType::GreenPool),
                                isRed && AdManager::Instance().HasRewardVideo() ? 1 : 0);
}

void ShopBoxPoolWidget::StartADTimer() {
    if (adTimer == -1) {
        adTimer = engine::Timers::Repeat(
            1.0, [this] { OnADTimerCall(); }, Token());
    }
}

void ShopBoxPoolWidget::RemoveADTimer() {
    if (adTimer != -1) {
        engine::Timers::Cancel(adTimer);
        adTimer = -1;
    }
}

void ShopBoxPoolWidget::RemoveFieldListeners() {
    // The field module is null until WaitCreat has run. The registry check covers shutdown, when
    // the module centre may be destroyed first and the stored pointer must not be used.
    if (fieldModule == nullptr || !engine::SingletonRegistry::Contains(hub)) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        if (fieldListeners[i] != -1) {
            fieldModule->RemoveChangeListener(kAdFields[i], fieldListeners[i]);
            fieldListeners[i] = -1;
        }
    }
}

void ShopBoxPoolWidget::OnDestroy() {
    subscriptions.clear();
    RemoveADTimer();
    RemoveFieldListeners();
}

} // namespace GameUI
