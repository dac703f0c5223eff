// The lobby's main window. In order: bottom-button data and helpers; bindings and events; creation and
// showing; the bottom tabs (unlock, navigation, switching and sliding the centre widgets); the currency
// bar (level, experience, energy, diamonds, gold, points); info bubbles and icon positions; closing.

#include "ui/lobby/MainLobbyView.h"

#include "config/lobby/PlayerTables.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "meta/AttributeBridgeManager.h"
#include "meta/FunctionUnlockMgr.h"
#include "meta/GuideModule.h"
#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "meta/RedotMgr.h"
#include "shell/DevTools.h"
#include "shell/GameDefine.h"
#include "shell/GameEvents.h"
#include "ui/core/EffectMgr.h"
#include "ui/core/GameUITool.h"
#include "ui/core/InfoBubbleWidget.h"
#include "ui/core/InfoPropBubbleWidget.h"
#include "ui/core/LobbyRedot.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UICommon.h"
#include "ui/core/UIMgr.h"
#include "ui/lobby/ChallengeWidget.h"
#include "ui/lobby/CombatWidget.h"
#include "ui/lobby/EquipmentWidget.h"
#include "ui/lobby/PendingTabWidget.h"
#include "ui/lobby/ShopWidget.h"
#include "ui/lobby/TalentWidget.h"

#include <cmath>
#include <string>

namespace GameUI {

namespace {

using GameModule::FunctionUnlockMgr;
using GameModule::PlayerCurrencyType;
using FunctionType = FunctionUnlockMgr::FunctionType;
using RedPathType = GameModule::RedotMgr::RedPathType;

constexpr const char* kBottom = "Main/BottomPanel/BG/";
constexpr const char* kTipLayer = "Main/m_tf_TipLayer";

// Per tab, in bar order: the function that unlocks it (None: never locked) and its badge.
struct BottomButtonInfo {
    // None makes TryUnlockBtn let the tab through without asking FunctionUnlockMgr.
    FunctionType function;
    RedPathType redot;
};
constexpr std::array<BottomButtonInfo, kCenterWeigetCount> kBottomButtons = {{
    {FunctionType::Shop, RedPathType::ShopPage},
    {FunctionType::Equipment, RedPathType::EquipmentPage},
    {FunctionType::None, RedPathType::BattlePage},
    {FunctionType::Challenge, RedPathType::ChallengePage},
    {FunctionType::Talent, RedPathType::TalentPage},
}};
// The badges are made in this order.
constexpr std::array<CenterWeigetType, kCenterWeigetCount> kRedotOrder = {
    CenterWeigetType::Combat, CenterWeigetType::Shop, CenterWeigetType::Challenge, CenterWeigetType::Talent,
    CenterWeigetType::Equipment};

constexpr const char* kChallengeLockedTip = "主线章节打通第三关解锁挑战系统";
constexpr const char* kLobbyMusic = "Sound/Lobby/ZW_bgm_lobby.ogg";
// StepSlide ends a slide once the outgoing tab is nearer to its end than this; the damped motion
// only creeps closer, so some cut-off is needed.
constexpr float kSlideDoneDistance = 0.01f;

// The enum value is used directly as the index, with no range check, so kBottomButtons must stay
// in enum order: Challenge is 3 and reads the fourth entry.
const BottomButtonInfo& InfoOf(CenterWeigetType type) {
    return kBottomButtons[static_cast<std::size_t>(type)];
}

std::string Bottom(std::string_view path) {
    return kBottom + std::string(path);
}

// Critically damped approach of `current` to `target`, as engines smooth a follow.
glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime, float dt) {
    // The floor keeps the division below from dividing by zero when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 change = current - target;
    // Continuing those numbers from rest at 0 towards 1: change is -1, temp is -0.32, the new
    // velocity is about 4.65 and the output about 0.041. A frame with dt 0 leaves both position
    // and velocity as they were.
    const glm::vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    glm::vec3 output = target + (change + temp) * decay;
    // Never past the target.
    if (glm::dot(target - current, output - target) > 0.0f) {
        // The dot product is positive only when the output lies beyond the target as seen from the
        // start. Snapping first makes the difference in the next line zero, so the velocity is
        // cleared too; the floor on dt only guards the division.
        output = target;
        velocity = (output - target) / std::max(dt, 1e-6f);
    }
    return output;
}

// A missing object gives the world origin, so the icon getters return a usable position even when
// a child was not bound.
glm::vec3 WorldOf(const engine::SceneObject* object) {
    return object == nullptr ? glm::vec3(0.0f) : object->Position();
}

GameModule::PlayerModule& Player() {
    return GameModule::ModuleCenter::Instance().PlayerModule();
}

} // namespace

// The table is built on the first call and shared afterwards. Entries without a member pointer
// name only a path and a component kind; the bottom buttons' animators, for instance, are fetched
// later through BottomAnimator instead of being kept in a field.
const UIChildren<MainLobbyView>& MainLobbyView::BoundChildren() {
    static const UIChildren<MainLobbyView> children{
        {"Main/CenterPanel/m_go_BG", &MainLobbyView::m_go_BG},
        {"Main/TopPanel/BG/Level/m_img_ExpFill", &MainLobbyView::m_img_ExpFill},
        {"Main/TopPanel/BG/Level/m_tf_expIcon", &MainLobbyView::m_tf_expIcon, BindKind::Rect},
        {"Main/TopPanel/BG/Level/m_text_Level", &MainLobbyView::m_text_Level},
        {"Main/TopPanel/BG/m_btn_AddEnegry", &MainLobbyView::m_btn_AddEnegry},
        {"Main/TopPanel/BG/m_btn_AddEnegry/m_text_Enegry", &MainLobbyView::m_text_Enegry},
        {"Main/TopPanel/BG/m_btn_AddEnegry/m_text_EnegryLeftTime", &MainLobbyView::m_text_EnegryLeftTime},
        {"Main/TopPanel/BG/m_btn_AddEnegry/m_tf_enegryIcon", &MainLobbyView::m_tf_enegryIcon, BindKind::Rect},
        {"Main/TopPanel/BG/m_btn_AddPoint", &MainLobbyView::m_btn_AddPoint},
        {"Main/TopPanel/BG/m_btn_AddPoint/m_text_Point", &MainLobbyView::m_text_Point},
        {"Main/TopPanel/BG/m_btn_AddPoint/m_tf_pointIcon", &MainLobbyView::m_tf_pointIcon, BindKind::Rect},
        {"Main/TopPanel/BG/m_btn_AddDiamonds", &MainLobbyView::m_btn_AddDiamonds},
        {"Main/TopPanel/BG/m_btn_AddDiamonds/m_text_Diamonds", &MainLobbyView::m_text_Diamonds},
        {"Main/TopPanel/BG/m_btn_AddDiamonds/m_tf_diamondIcon", &MainLobbyView::m_tf_diamondIcon,
         BindKind::Rect},
        {"Main/TopPanel/BG/m_btn_AddGoldCoin", &MainLobbyView::m_btn_AddGoldCoin},
        {"Main/TopPanel/BG/m_btn_AddGoldCoin/m_text_GoldCoin", &MainLobbyView::m_text_GoldCoin},
        {"Main/TopPanel/BG/m_btn_AddGoldCoin/m_tf_coinIcon", &MainLobbyView::m_tf_coinIcon, BindKind::Rect},
        {"Main/TopPanel/BG/m_btn_Setting", &MainLobbyView::m_btn_Setting},
        {kTipLayer, &MainLobbyView::m_tf_TipLayer, BindKind::Rect},
        {std::string(kTipLayer) + "/m_tf_TipLayerLow", &MainLobbyView::m_tf_TipLayerLow, BindKind::Rect},
        {std::string(kTipLayer) + "/m_tf_TipLayerMid", &MainLobbyView::m_tf_TipLayerMid, BindKind::Rect},
        {std::string(kTipLayer) + "/m_tf_TipLayerHigh", &MainLobbyView::m_tf_TipLayerHigh, BindKind::Rect},
        {Bottom("m_btn_Shop"), &MainLobbyView::m_btn_Shop},
        {Bottom("m_btn_Shop"), BindKind::Animator},
        {Bottom("m_btn_Shop/m_tf_shopLock"), &MainLobbyView::m_tf_shopLock, BindKind::Rect},
        {Bottom("m_btn_Shop/RedotRoot"), BindKind::Rect},
        {Bottom("m_btn_Shop/Icon_focus"), &MainLobbyView::m_tf_shopIcon, BindKind::Rect},
        {Bottom("m_btn_Equipment"), &MainLobbyView::m_btn_Equipment},
        {Bottom("m_btn_Equipment"), BindKind::Animator},
        {Bottom("m_btn_Equipment/m_tf_equipmentLock"), &MainLobbyView::m_tf_equipmentLock, BindKind::Rect},
        {Bottom("m_btn_Equipment/RedotRoot"), BindKind::Rect},
        {Bottom("m_btn_Equipment/Icon_focus"), &MainLobbyView::m_tf_equipmentIcon, BindKind::Rect},
        {Bottom("m_btn_Combat"), &MainLobbyView::m_btn_Combat},
        {Bottom("m_btn_Combat"), BindKind::Animator},
        {Bottom("m_btn_Combat/m_tf_combatLock"), &MainLobbyView::m_tf_combatLock, BindKind::Rect},
        {Bottom("m_btn_Combat/RedotRoot"), BindKind::Rect},
        {Bottom("m_btn_Challenge"), &MainLobbyView::m_btn_Challenge},
        {Bottom("m_btn_Challenge"), BindKind::Animator},
        {Bottom("m_btn_Challenge/m_tf_ChallengeLock"), &MainLobbyView::m_tf_ChallengeLock, BindKind::Rect},
        {Bottom("m_btn_Challenge/RedotRoot"), BindKind::Rect},
        {Bottom("m_btn_Challenge/Icon_focus"), &MainLobbyView::m_tf_challengeIcon, BindKind::Rect},
        {Bottom("m_btn_Talent"), &MainLobbyView::m_btn_Talent},
        {Bottom("m_btn_Talent"), BindKind::Animator},
        {Bottom("m_btn_Talent/m_tf_talentLock"), &MainLobbyView::m_tf_talentLock, BindKind::Rect},
        {Bottom("m_btn_Talent/RedotRoot"), BindKind::Rect},
        {Bottom("m_btn_Talent/Icon_focus"), &MainLobbyView::m_tf_talentIcon, BindKind::Rect},
    };
    return children;
}

// Challenge and talent are not declared here; DeclareLobbyBindings does that, so calling this
// function alone leaves those two tabs undeclared.
void MainLobbyView::DeclareBindings() {
    UIBindings::DeclareWindow<MainLobbyView>();
    CombatWidget::DeclareBindings();
    PendingTabWidget::DeclareBindings();
    EquipmentWidget::DeclareBindings();
    ShopWidget::DeclareBindings();
}

// OnRegisterEvent and OnCreate both read the bound fields, so binding has to come before either of
// them.
void MainLobbyView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

// The list follows the enum order, because the enum value is the index. The result is null for a
// button that was not bound, and callers test for that.
engine::Button* MainLobbyView::BottomButton(CenterWeigetType type) const {
    const std::array<engine::Button*, kCenterWeigetCount> buttons{m_btn_Shop, m_btn_Equipment, m_btn_Combat,
                                                                  m_btn_Challenge, m_btn_Talent};
    return buttons[static_cast<std::size_t>(type)];
}

void MainLobbyView::OnRegisterEvent() {
    for (int i = 0; i < kCenterWeigetCount; ++i) {
        const auto type = static_cast<CenterWeigetType>(i);
        if (engine::Button* button = BottomButton(type)) {
            // The tab type is captured by value, as the loop variable is gone by the time of a
            // click. The token ties the listener to this window, whose pointer the lambda holds.
            button->OnClick().AddListener([this, type] { OnBottomBtnClick(type); }, Token());
        }
    }
    if (m_btn_AddGoldCoin != nullptr) {
        m_btn_AddGoldCoin->OnClick().AddListener(
            [this] {
                // The plus buttons lead to the shop with a navigate target and isAnim set, unlike
                // NavigateToShopPool, which passes false. If the shop is already the current tab,
                // it is simply entered again with the new target.
                OnChangeWeight(CenterWeigetType::Shop,
                               {ActionType::Navigate, NavigateType::ShopGoldCoin, true});
            },
            Token());
    }
    if (m_btn_AddDiamonds != nullptr) {
        m_btn_AddDiamonds->OnClick().AddListener(
            [this] {
                OnChangeWeight(CenterWeigetType::Shop,
                               {ActionType::Navigate, NavigateType::ShopDiamonds, true});
            },
            Token());
    }
    if (m_btn_AddEnegry != nullptr) {
        m_btn_AddEnegry->OnClick().AddListener([] { UIMgr::Instance().ShowWindow("EnegryBuyingView"); },
                                               Token());
    }
    if (m_btn_Setting != nullptr) {
        m_btn_Setting->OnClick().AddListener([] { UIMgr::Instance().ShowWindow("SetupView"); }, Token());
    }
    // Bus handlers capture this window, so their handles are stored in subscriptions and dropped
    // together by RemoveModuleListeners.
    engine::EventBus& bus = engine::EventBus::Instance();
    subscriptions.push_back(bus.Subscribe(GameModule::GuideModule::NavigateShopPoolEventID, [this](int type) {
        NavigateToShopPool(static_cast<NavigateType>(type));
    }));
    // A function can become unlocked while the lobby stays open, so the lock marks are redrawn at
    // once instead of at the next tab change.
    subscriptions.push_back(
        bus.Subscribe(GameDefine::EventDefine::Get().PlayLvUpFunUnlockEvent, [this] { UpdateBtnState(); }));
}

void MainLobbyView::OnCreate() {
    // Only the recipes are registered here. CreateWeight makes a tab the first time it is opened,
    // so unopened tabs cost no layout.
    weightFactory.Register<ShopWidget>(CenterWeigetType::Shop)
        .Register<EquipmentWidget>(CenterWeigetType::Equipment)
        .Register<CombatWidget>(CenterWeigetType::Combat)
        .Register<ChallengeWidget>(CenterWeigetType::Challenge)
        .Register<TalentWidget>(CenterWeigetType::Talent);
    // Only the currency type is used from the event; the Show methods read the current value from
    // the player module, so several events in a row cannot leave an older number on screen.
    subscriptions.push_back(engine::EventBus::Instance().Subscribe(
        GameDefine::EventDefine::Get().PlayerOnCurrencyChangeEvent,
        [this](PlayerCurrencyType type, float, float, int) { OnCurrencyChange(type); }));
    // The countdown stays hidden until the timer listener reports an active timer.
    if (m_text_EnegryLeftTime != nullptr) {
        m_text_EnegryLeftTime->Owner()->SetActive(false);
    }
    // The hub's address is kept so that RemoveModuleListeners can ask the registry whether this
    // hub still exists; it is not dereferenced through this field there.
    hub = &GameModule::ModuleCenter::Instance();
    // The listener has its own handle, removed in RemoveModuleListeners. The token is checked as
    // well, before this window is touched, in case the timer outlives the window.
    enegryTimerListener =
        Player().AddEnegryTimerListener([this, token = Token()](bool active, float leftTime) {
            if (!token.Expired()) {
                OnEnegryTimeChange(active, leftTime);
            }
        });
    // This map must be filled before the badges are made and before BottomAnimator is asked for
    // anything, since both find the buttons through it.
    for (int i = 0; i < kCenterWeigetCount; ++i) {
        const auto type = static_cast<CenterWeigetType>(i);
        if (engine::Button* button = BottomButton(type)) {
            bottomBtnTraDic[type] = button->Owner();
        }
    }
    for (CenterWeigetType type : kRedotOrder) {
        // Indexing the map adds a null entry for a tab whose button was not bound; BottomAnimator
        // treats such an entry like a missing one.
        CreatRedPoint(*this, bottomBtnTraDic[type], static_cast<int>(InfoOf(type).redot));
    }
    // Tabs are children of this background, so its width is the distance that puts a tab fully to
    // one side. It is read once here and used for every slide.
    if (engine::RectTransform* rect = engine::RectOf(m_go_BG)) {
        moveWidth = rect->Size().x;
    }
    // The flying reward icons land on these counters while the window lives.
    const std::pair<EffectCounter, glm::vec3 (MainLobbyView::*)() const> counters[] = {
        {EffectCounter::Diamond, &MainLobbyView::GetDiamondIcon},
        {EffectCounter::Coin, &MainLobbyView::GetCoinIcon},
        {EffectCounter::Enegry, &MainLobbyView::GetEnegryIcon},
        {EffectCounter::Point, &MainLobbyView::GetPointPos},
        {EffectCounter::Exp, &MainLobbyView::GetExpIconPos},
        {EffectCounter::Equipment, &MainLobbyView::GetEquipmentIcon},
    };
    for (const auto& [counter, position] : counters) {
        // The member pointer is copied into the lambda because the counters array is local to this
        // function. The position is worked out at each request, so it follows an icon that has
        // moved.
        EffectMgr::SetCounter(
            counter, [this, position] { return (this->*position)(); }, Token());
    }
    // The smoothing time is half the slide time, which sets the pace and not an exact end. For a
    // slide time of 0.5 s it is 0.25 and omega is 8, so after 0.5 s from rest about 9% of the way
    // is left; StepSlide decides when it is over.
    smoothTime1 = smoothTime2 = GameDefine::LobbyDefine::PalenSlideTime * 0.5f;
    // Both button places are noted before any tab is entered, because SwitchEnegryPoint moves the
    // points button into one or the other.
    if (m_btn_AddEnegry != nullptr) {
        enegryBtnPos = m_btn_AddEnegry->Owner()->LocalPosition();
    }
    if (m_btn_AddGoldCoin != nullptr) {
        goldBtnPos = m_btn_AddGoldCoin->Owner()->LocalPosition();
    }
}

void MainLobbyView::OnVisible() {
    // The level-up window is tried only when a battle was actually settled just now, so an
    // ordinary return to the lobby does not ask for it.
    if (AttributeBridge::AttributeBridgeManager::Instance().TrySettle()) {
        Player().TryShowLevelUpView();
    }
    engine::EventBus& bus = engine::EventBus::Instance();
    const auto& events = GameDefine::EventDefine::Get();
    bus.Send(GameEvents::ModuleEvent::Get().BackToHomeTrigger);
    bus.Send(GameModule::GuideModule::BackToHomeEventID);
    bus.Send(events.UpdateRedStateEvent);
    bus.Send(events.UpdateGuideListEvent);
    bus.Send(events.EquipmentCountAddEvnet);
    RefreshUI();
    // The previously shown type is kept because curType is overwritten with the opening tab before
    // the change is made.
    const CenterWeigetType shownBefore = curType;
    curType = defualtWeight;
    // After a challenge battle the player returns to the challenge tab instead of the default one.
    if (AttributeBridge::AttributeBridgeManager::Instance().GetCurType() ==
        AttributeBridge::BattleType::Challenge) {
        curType = CenterWeigetType::Challenge;
    }
    // On the first showing the last and the new tab are the same to OnWeightChange, which then
    // plays nothing, so the selected button is put in its shown state here.
    if (engine::Animator* animator = BottomAnimator(curType)) {
        animator->Play("Showed");
    }
    // Set only around this one call: when the window reappears on another tab than before, the
    // tabs are put in place at once. Leaving it set would stop later taps from sliding.
    placeWithoutSlide = curWeight != nullptr && shownBefore != curType;
    OnChangeWeight(curType, {});
    placeWithoutSlide = false;
    engine::Audio::Instance().PlayMusic(kLobbyMusic, true, 1.0f);
}

// The click sound comes before the unlock test, so a locked tab still answers the tap. Tapping the
// current tab enters it again with reEnter true.
void MainLobbyView::OnBottomBtnClick(CenterWeigetType type) {
    engine::Audio::Instance().PlaySound(kButtonSound, false, 1.0f);
    OnChangeWeight(type, {});
}

void MainLobbyView::NavigateWidget(int widgetType, NavigateType navigateType, bool isAnim) {
    // The tab arrives as a plain number through the module links, so it is checked before the
    // cast: 4 opens talent, while 5 or -1 is logged and ignored.
    if (widgetType < 0 || widgetType >= kCenterWeigetCount) {
        engine::log::Error("lobby: no tab {} to navigate to", widgetType);
        return;
    }
    OnChangeWeight(static_cast<CenterWeigetType>(widgetType), {ActionType::Navigate, navigateType, isAnim});
}

void MainLobbyView::NavigateToShopPool(NavigateType type) {
    OnChangeWeight(CenterWeigetType::Shop, {ActionType::Navigate, type, false});
}

// Returns whether the tab may be opened and, when it may not, also tells the player why. The
// challenge tab has its own text; the others share the general one.
bool MainLobbyView::TryUnlockBtn(CenterWeigetType type) {
    const FunctionType function = InfoOf(type).function;
    if (function == FunctionType::None || FunctionUnlockMgr::Instance().TryUnlock(function)) {
        return true;
    }
    auto& hub = GameModule::ModuleCenter::Instance();
    if (type == CenterWeigetType::Challenge) {
        hub.ShowMessageTip(std::string(kChallengeLockedTip));
    } else {
        hub.ShowMessageTip(GameModule::MessageTip::UnlockFail);
    }
    return false;
}

// The one way to change tabs, used by taps, navigation and OnVisible. The current tab is only
// entered again. Otherwise the order is unlock test, leave the old tab, find or make the new one,
// enter it, then start the slide and update the top bar.
void MainLobbyView::OnChangeWeight(CenterWeigetType type, const ActionParam& param) {
    const auto cached = widgetDic.find(type);
    // Comparing with curWeight and not curType matters because OnVisible has already set curType
    // to the tab it is about to open.
    if (cached != widgetDic.end() && cached->second == curWeight) {
        curWeight->OnEnter(param, true);
        return;
    }
    // Tested before anything changes, so a refused tab leaves the current one entered and in
    // place.
    if (!TryUnlockBtn(type)) {
        return;
    }
    if (type == CenterWeigetType::Combat) {
        engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().ComeBackBattleUIEvent);
    }
    // The tab the player saw last, which the slide moves out.
    CenterWeigetType lastType = curType;
    // curType may already name the tab being opened, so the real one is found by looking for
    // curWeight among the made tabs. On the first opening nothing matches and lastType stays
    // curType.
    for (const auto& [kind, tab] : widgetDic) {
        if (tab == curWeight) {
            lastType = kind;
        }
    }
    if (curWeight != nullptr) {
        curWeight->OnLeave();
    }
    // A tab made earlier is reused with whatever state it has kept; only the first opening goes
    // through the factory.
    ILobbyCenterWeightBase* next = cached != widgetDic.end() ? cached->second : CreateWeight(type);
    if (next == nullptr) {
        return;
    }
    curWeight = next;
    curWeight->OnEnter(param, false);
    OnWeightChange(lastType, type);
    SwitchEnegryPoint(type);
    // Stored last, since lastType was derived from the old value and OnWeightChange needs the
    // pair.
    curType = type;
}

// Makes a tab in four steps: widget from the factory, layout under the background, ownership to
// this window, then adoption and registration. A failure before the ownership step destroys the
// widget and leaves widgetDic untouched, so a later attempt starts afresh.
ILobbyCenterWeightBase* MainLobbyView::CreateWeight(CenterWeigetType type) {
    std::unique_ptr<ILobbyCenterWeightBase> tab = weightFactory.Create(type);
    if (tab == nullptr || m_go_BG == nullptr) {
        return nullptr;
    }
    // The default name is the kind plus "Widget", so the equipment tab loads "EquipmentWidget"
    // from the tab folder unless its class overrides LayoutName.
    const std::string layout = kTabFolder + tab->LayoutName(type);
    engine::SceneObject* go = InstantiateLayout(layout, m_go_BG);
    if (go == nullptr) {
        engine::log::Error("lobby: the tab layout {} did not load", layout);
        return nullptr;
    }
    // m_ownedChild takes the unique_ptr; widgetDic and curWeight only borrow this raw pointer and
    // must not outlive the owner's list.
    ILobbyCenterWeightBase* raw = tab.get();
    raw->SetKind(type);
    m_ownedChild.push_back(std::move(tab));
    raw->BindGoInst(*this, *go);
    widgetDic[type] = raw;
    return raw;
}

// Null covers an unknown type, an unbound button and a button without an animator, so callers need
// a single test.
engine::Animator* MainLobbyView::BottomAnimator(CenterWeigetType type) const {
    const auto it = bottomBtnTraDic.find(type);
    return it == bottomBtnTraDic.end() || it->second == nullptr
               ? nullptr
               : it->second->GetComponent<engine::Animator>();
}

// Refreshes the lock marks, switches the button animations and sets up the slide that StepSlide
// then moves frame by frame. Both tabs must already be in widgetDic, which is why OnChangeWeight
// creates the new one first.
void MainLobbyView::OnWeightChange(CenterWeigetType lastType, CenterWeigetType type) {
    UpdateBtnState();
    engine::Animator* lastAnimator = BottomAnimator(lastType);
    engine::Animator* animator = BottomAnimator(type);
    // With one and the same button, playing Hide and then Show would restart a button that is
    // already selected.
    if (lastAnimator != animator) {
        if (lastAnimator != nullptr) {
            lastAnimator->Play("Hide");
        }
        if (animator != nullptr) {
            animator->Play("Show");
        }
    }
    // This is the first opening: there is no old tab to push out, and BindGoInst has already
    // filled the new one over its parent.
    if (lastType == type) {
        return;
    }
    // A slide still running is cut short by parking its outgoing tab one width to the left, off
    // the area. This comes before the new start positions are set, so if that tab also takes part
    // in the new slide, its start position wins.
    if (engine::SceneObject* previous = moveLastTra.Get()) {
        previous->SetLocalPosition({-moveWidth, 0.0f, 0.0f});
    }
    ILobbyCenterWeightBase* outgoing = GetWeightDic(lastType);
    ILobbyCenterWeightBase* incoming = GetWeightDic(type);
    // Without both layout objects there is nothing to slide, and the old targets are cleared so
    // that StepSlide does not go on with them.
    if (outgoing == nullptr || incoming == nullptr || outgoing->gameObject() == nullptr ||
        incoming->gameObject() == nullptr) {
        moveLastTra = nullptr;
        moveCurTra = nullptr;
        return;
    }
    // A tab to the right comes in from the right and pushes the old one out to the left.
    const float side = type > lastType ? 1.0f : -1.0f;
    moveLastTra = outgoing->gameObject();
    moveCurTra = incoming->gameObject();
    // With a width of 1000, going from Shop (0) to Combat (2) gives side 1: the new tab starts at
    // 1000 and the old one ends at -1000. Going back gives side -1 and mirrors both.
    moveLastEndPos = {-side * moveWidth, 0.0f, 0.0f};
    moveCurEndPos = {0.0f, 0.0f, 0.0f};
    outgoing->gameObject()->SetLocalPosition({0.0f, 0.0f, 0.0f});
    incoming->gameObject()->SetLocalPosition({side * moveWidth, 0.0f, 0.0f});
    // Jumps straight to the end positions and clears the targets, so StepSlide finds nothing to
    // move.
    if (placeWithoutSlide) {
        outgoing->gameObject()->SetLocalPosition(moveLastEndPos);
        incoming->gameObject()->SetLocalPosition(moveCurEndPos);
        moveLastTra = nullptr;
        moveCurTra = nullptr;
    }
}

void MainLobbyView::StepSlide() {
    engine::SceneObject* last = moveLastTra.Get();
    engine::SceneObject* current = moveCurTra.Get();
    // The targets are null when no slide is running, and either object may have gone in the middle
    // of one; in both cases the pair is dropped together.
    if (last == nullptr || current == nullptr) {
        moveLastTra = nullptr;
        moveCurTra = nullptr;
        return;
    }
    const float dt = engine::Time::DeltaTime();
    last->SetLocalPosition(SmoothDamp(last->LocalPosition(), moveLastEndPos, moveVel1, smoothTime1, dt));
    current->SetLocalPosition(SmoothDamp(current->LocalPosition(), moveCurEndPos, moveVel2, smoothTime2, dt));
    // Only the outgoing tab is measured. Both cover one width with equal smoothing times, so the
    // incoming tab is snapped along with it, leaving no small gap between final positions.
    if (glm::distance(last->LocalPosition(), moveLastEndPos) < kSlideDoneDistance) {
        last->SetLocalPosition(moveLastEndPos);
        current->SetLocalPosition(moveCurEndPos);
        moveLastTra = nullptr;
        moveCurTra = nullptr;
    }
}

void MainLobbyView::OnUpdate() {
    // Runs before the developer check, which returns early in ordinary play.
    StepSlide();
    if (!DevTools::Enabled()) {
        return;
    }
    const engine::Input& input = engine::Input::Instance();
    // Acting on release gives one window per key press, however long the key is held.
    if (input.KeyReleased(engine::Key::C)) {
        UIMgr::Instance().ShowWindow("GMCheatView");
    }
    // Lifts the player past the levels that start tutorials, to try them without playing there.
    if (input.KeyReleased(engine::Key::G)) {
        Player().Level().SetValue(4, GameModule::ChangeReason::Normal);
        engine::EventBus::Instance().SendNamed(GameModule::GuideModule::GuidePalyerLvEventName);
    }
}

// The points button has no place of its own. On talent it takes the energy button's place and
// energy is hidden; on challenge it takes the gold button's place and gold is hidden; on other
// tabs it is hidden and both are shown.
void MainLobbyView::SwitchEnegryPoint(CenterWeigetType type) {
    const bool talent = type == CenterWeigetType::Talent;
    const bool challenge = type == CenterWeigetType::Challenge;
    if (m_btn_AddEnegry != nullptr) {
        m_btn_AddEnegry->Owner()->SetActive(!talent);
    }
    if (m_btn_AddGoldCoin != nullptr) {
        m_btn_AddGoldCoin->Owner()->SetActive(!challenge);
    }
    if (m_btn_AddPoint != nullptr) {
        m_btn_AddPoint->Owner()->SetActive(talent || challenge);
        m_btn_AddPoint->Owner()->SetLocalPosition(challenge ? goldBtnPos : enegryBtnPos);
    }
}

// Null means the tab has not been opened yet; the lookup does not create it.
ILobbyCenterWeightBase* MainLobbyView::GetWeightDic(CenterWeigetType type) const {
    const auto it = widgetDic.find(type);
    return it == widgetDic.end() ? nullptr : it->second;
}

// For each tab that can be locked, shows either the icon or the lock. Combat is left out because
// its function is None. This only queries the state, while TryUnlockBtn asks for the unlock.
void MainLobbyView::UpdateBtnState() {
    const std::pair<engine::SceneObject*, engine::SceneObject*> marks[] = {
        {m_tf_shopIcon, m_tf_shopLock},
        {m_tf_equipmentIcon, m_tf_equipmentLock},
        {m_tf_talentIcon, m_tf_talentLock},
        {m_tf_challengeIcon, m_tf_ChallengeLock},
    };
    // Matched to marks by position, so the two lists must keep the same order and length.
    const FunctionType functions[] = {FunctionType::Shop, FunctionType::Equipment, FunctionType::Talent,
                                      FunctionType::Challenge};
    for (std::size_t i = 0; i < std::size(marks); ++i) {
        const bool unlocked = FunctionUnlockMgr::Instance().IsUnlcoked(functions[i]);
        if (marks[i].first != nullptr) {
            marks[i].first->SetActive(unlocked);
        }
        if (marks[i].second != nullptr) {
            marks[i].second->SetActive(!unlocked);
        }
    }
}

// Redraws everything when the window appears, as currency events only refresh the counter they
// name.
void MainLobbyView::RefreshUI() {
    ShowLevel();
    ShowExp();
    ShowEnegry();
    ShowDiamonds();
    ShowGoldCoin();
    ShowPoint();
    UpdateBtnState();
}

void MainLobbyView::OnCurrencyChange(PlayerCurrencyType type) {
    switch (type) {
    case PlayerCurrencyType::Level:
        ShowLevel();
        break;
    case PlayerCurrencyType::Exp:
        ShowExp();
        break;
    case PlayerCurrencyType::GoldCoin:
        ShowGoldCoin();
        break;
    case PlayerCurrencyType::Diamonds:
        ShowDiamonds();
        break;
    case PlayerCurrencyType::Energy:
        ShowEnegry();
        break;
    case PlayerCurrencyType::TalentPoint:
        ShowPoint();
        break;
    // Currencies without a counter in the top bar are ignored.
    default:
        break;
    }
}

void MainLobbyView::ShowLevel() {
    if (m_text_Level != nullptr) {
        m_text_Level->SetText(std::to_string(static_cast<int>(Player().Level().Value())));
    }
}

void MainLobbyView::ShowExp() {
    if (m_img_ExpFill == nullptr) {
        return;
    }
    // The requirement is that of the current level, so the level has to be up to date when the bar
    // is drawn.
    const auto* row =
        GameModule::LobbyTables().TbPlayerUpgrade().GetOrDefault(static_cast<int>(Player().Level().Value()));
    // A level without a row, or with no positive requirement, divides by 1 instead of by zero.
    // With 150 of 200 the bar is filled to 0.75; 250 of 200 is clamped to 1.
    const float need = row == nullptr || row->Exp <= 0.0f ? 1.0f : row->Exp;
    m_img_ExpFill->SetFillAmount(std::clamp(Player().Exp().Value() / need, 0.0f, 1.0f));
}

void MainLobbyView::ShowEnegry() {
    if (m_text_Enegry == nullptr) {
        return;
    }
    // The cap is the regeneration limit of the tuning table; bought energy may stand above it.
    const GameModule::Others* others = Player().GetOthersCfg();
    // Energy is cut to a whole number, not rounded: 35.8 with a limit of 30 shows "35/30". Without
    // the tuning row the limit reads 0.
    const int cap = others == nullptr ? 0 : others->EnegryReplyMax;
    m_text_Enegry->SetText(std::to_string(static_cast<int>(Player().Enegry().Value())) + "/" +
                           std::to_string(cap));
}

void MainLobbyView::ShowDiamonds() {
    if (m_text_Diamonds != nullptr) {
        // Cast to a 64-bit whole number, so large amounts do not overflow an int and no decimals
        // are shown.
        m_text_Diamonds->SetText(std::to_string(static_cast<long long>(Player().Diamonds().Value())));
    }
}

void MainLobbyView::ShowGoldCoin() {
    if (m_text_GoldCoin != nullptr) {
        // Gold goes through GetSimpleNumber, whereas diamonds and talent points are printed digit
        // by digit.
        m_text_GoldCoin->SetText(GameUITool::GetSimpleNumber(Player().GoldCoin().Value()));
    }
}

void MainLobbyView::ShowPoint() {
    if (m_text_Point != nullptr) {
        m_text_Point->SetText(std::to_string(static_cast<long long>(Player().TalentPoint().Value())));
    }
}

void MainLobbyView::OnEnegryTimeChange(bool active, float leftTime) {
    if (m_text_EnegryLeftTime == nullptr) {
        return;
    }
    // The label is switched before its text is set; the fraction of a second is dropped, so 59.9
    // is formatted as 59.
    m_text_EnegryLeftTime->Owner()->SetActive(active);
    m_text_EnegryLeftTime->SetText(GameUITool::FormatTime(static_cast<int>(leftTime), false, false));
}

namespace {
// Made once under its tip layer, then re-shown at the anchor plus the offset; the area it must stay
// in is that layer's size.
template <typename Bubble>
Bubble* PlaceBubble(UIWindowBase& lobby, Bubble*& bubble, engine::SceneObject* layer, glm::vec3 pos,
                    glm::vec3 offset, glm::vec2& area) {
    if (layer == nullptr) {
        return nullptr;
    }
    if (bubble == nullptr) {
        // The bubble parameter is a reference to the window's own field, so the widget made here
        // is found again at the next call. A failed load leaves it null and is tried again then.
        bubble = lobby.CreateWidgetByResPath<Bubble>(Bubble::kLayout, layer);
        if (bubble == nullptr) {
            return nullptr;
        }
    }
    engine::SceneObject* root = bubble->gameObject();
    // The anchor is a world position, but the offset is in the layer's local units. The world
    // position must be set first, because the next line reads the resulting local position and
    // adds to it.
    root->SetPosition(pos);
    root->SetLocalPosition(root->LocalPosition() + offset);
    bubble->Show(true);
    const engine::RectTransform* rect = engine::RectOf(layer);
    // A layer without a rect reports a zero area.
    area = rect == nullptr ? glm::vec2(0.0f) : rect->Size();
    return bubble;
}
} // namespace

void MainLobbyView::ShowInfoBubble(glm::vec3 pos, int ID, std::function<void()> callBack, glm::vec3 offset) {
    glm::vec2 area{0.0f};
    if (auto* bubble = PlaceBubble(*this, bubbleWidget, m_tf_TipLayerHigh, pos, offset, area)) {
        // Init runs on each showing, since the one widget is reused for different items; it
        // receives both dimensions of the area and takes over the callback.
        bubble->Init(area.x, area.y, ID, std::move(callBack));
    }
}

void MainLobbyView::ShowInfoPropBubble(glm::vec3 pos, const std::vector<std::pair<int, int>>& dic,
                                       glm::vec3 offset) {
    glm::vec2 area{0.0f};
    if (auto* bubble = PlaceBubble(*this, propBubbleWidget, m_tf_TipLayerMid, pos, offset, area)) {
        // The prop bubble uses the middle layer and is given only the area's width.
        bubble->Init(area.x, dic);
    }
}

glm::vec3 MainLobbyView::GetExpIconPos() const {
    return WorldOf(m_tf_expIcon);
}
glm::vec3 MainLobbyView::GetCoinIcon() const {
    return WorldOf(m_tf_coinIcon);
}
glm::vec3 MainLobbyView::GetDiamondIcon() const {
    return WorldOf(m_tf_diamondIcon);
}
glm::vec3 MainLobbyView::GetEnegryIcon() const {
    return WorldOf(m_tf_enegryIcon);
}
// This icon sits under the points button, so the result changes with the place SwitchEnegryPoint
// has given that button.
glm::vec3 MainLobbyView::GetPointPos() const {
    return WorldOf(m_tf_pointIcon);
}
// Unlike the other counters this one is in the bottom bar, on the equipment tab's button.
glm::vec3 MainLobbyView::GetEquipmentIcon() const {
    return WorldOf(m_tf_equipmentIcon);
}

// Called from both Close and OnDestroy, so it has to bear a second run: the list is then empty,
// and a listener already removed has its handle at 0.
void MainLobbyView::RemoveModuleListeners() {
    subscriptions.clear();
    // On quit the hub may already be gone; a listener of a gone module needs no removal.
    if (enegryTimerListener != 0 && engine::SingletonRegistry::Contains(hub)) {
        Player().RemoveEnegryTimerListener(enegryTimerListener);
        enegryTimerListener = 0;
    }
}

// Listeners go first, so no event or timer reaches the window while it closes. The tab is told to
// leave only if one is still set: none may have been opened, or OnDestroy may have cleared it.
void MainLobbyView::Close() {
    RemoveModuleListeners();
    UIWindow::Close();
    if (curWeight != nullptr) {
        curWeight->OnLeave();
    }
}

// Repeats the listener removal for a window destroyed without Close, then drops the borrowed tab
// pointers so that none is left pointing at a destroyed widget.
void MainLobbyView::OnDestroy() {
    RemoveModuleListeners();
    weightFactory.Clear();
    widgetDic.clear();
    curWeight = nullptr;
}

} // namespace GameUI
