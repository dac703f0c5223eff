/*
 * Runs the revive offer: showing the dialog picks the pay button, restarts the countdown and plays
 * the fail sound. The advert and both pay buttons share one reward action that ends in Revive,
 * which revives the hero and pops the procedure; the exit button ends in GiveUp, which pushes the
 * Failed procedure instead. Both endings stop the countdown and hide the dialog first. The
 * countdown itself drives just the number and the ring.
 */
#include "ui/battle/HeroDieView.h"

#include "battle/rules/HeroService.h"
#include "battle/world/GameProcedureDefine.h"
#include "battle/world/feedback/SoundSystem.h"
#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "engine/events/EventBus.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "shell/GameEvents.h"
#include "ui/battle/BattleServices.h"
#include "ui/battle/BattleUiHelpers.h"
#include "ui/core/RewardButtons.h"
#include "ui/core/UIBindings.h"

#include <cmath>
#include <string>

namespace GameUI {

namespace {

// Finds a component on the button's own scene object; a missing button gives null, so callers need
// a single check.
template <typename T> T* On(engine::Button* button) {
    return button == nullptr ? nullptr : button->Owner()->GetComponent<T>();
}
} // namespace

const UIChildren<HeroDieView>& HeroDieView::BoundChildren() {
    static const UIChildren<HeroDieView> children{
        {"bgk/Image/m_img_progress", &HeroDieView::m_img_progress},
        {"bgk/Image/m_text_time", &HeroDieView::m_text_time},
        {"title/m_btn_exit", &HeroDieView::m_btn_exit},
        {"m_go_button_root/m_btn_ad", &HeroDieView::m_btn_ad},
        {"m_go_button_root/m_btn_reviveCoin", &HeroDieView::m_btn_reviveCoin},
        {"m_go_button_root/m_btn_daimond", &HeroDieView::m_btn_daimond},
    };
    return children;
}

void HeroDieView::DeclareBindings() {
    UIBindings::DeclareWindow<HeroDieView>();
}

void HeroDieView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void HeroDieView::OnCreate() {
    // AddRewardAction is given no token, so the action carries its own: if a reward comes back
    // after the dialog is gone, `this` must not be touched.
    const auto revive = [token = Token(), this] {
        if (!token.Expired()) {
            Revive();
        }
    };
    if (auto* ads = On<AdsButton>(m_btn_ad)) {
        ads->AddRewardAction(revive);
    }
    for (engine::Button* pay : {m_btn_reviveCoin, m_btn_daimond}) {
        if (auto* prop = On<PropBtton>(pay)) {
            prop->AddRewardAction(revive);
        }
    }
    if (m_btn_exit != nullptr) {
        m_btn_exit->OnClick().AddListener([this] { GiveUp(); }, Token());
    }
}

void HeroDieView::ChooseButtons() {
    auto* coin = On<PropBtton>(m_btn_reviveCoin);
    // One of the two pay buttons is offered: the coin while the player holds enough, otherwise
    // diamonds. A coin button without its component counts as not enough.
    const bool hasCoin = coin != nullptr && coin->Enough();
    if (m_btn_reviveCoin != nullptr) {
        m_btn_reviveCoin->Owner()->SetActive(hasCoin);
    }
    if (m_btn_daimond != nullptr) {
        m_btn_daimond->Owner()->SetActive(!hasCoin);
    }
    // The price colours too follow what the player holds now.
    for (engine::Button* pay : {m_btn_reviveCoin, m_btn_daimond}) {
        if (auto* prop = On<PropBtton>(pay)) {
            prop->SetPropPerice(prop->prize, prop->defaultProp);
        }
    }
}

void HeroDieView::OnVisible() {
    ChooseButtons();
    // A dialog shown again would otherwise run two countdowns writing to the same text and ring,
    // with only the newer id kept.
    StopCountdown();
    countdown = StartCoroutine(Countdown());
    PlayBattleSound(SoundResource::Sound_Fail);
}

engine::Routine HeroDieView::Countdown() {
    float t = kCountdown;
    while (true) {
        if (t <= 0.0f) {
            if (m_text_time != nullptr) {
                m_text_time->SetText("0");
            }
            // The last frame's fill is a sliver above zero; at "0" the ring shows empty.
            if (m_img_progress != nullptr) {
                m_img_progress->SetFillAmount(0.0f);
            }
            break;
        }
        if (m_text_time != nullptr) {
            // Rounded up, so 4.2 seconds left reads 5, and 0 appears only once the time is used
            // up.
            m_text_time->SetText(std::to_string(static_cast<int>(std::ceil(t))));
        }
        if (m_img_progress != nullptr) {
            m_img_progress->SetFillAmount(t / kCountdown);
        }
        // Unscaled time keeps the countdown moving even if the game's time scale is zero.
        t -= engine::Time::UnscaledDeltaTime();
        co_await engine::WaitFrame();
    }
    // A finished routine clears its own id, so a later StopCountdown has nothing to stop.
    countdown = 0;
}

void HeroDieView::StopCountdown() {
    // Only this dialog's own routine: the shared runner carries other screens' timers too.
    if (countdown != 0) {
        StopCoroutine(countdown);
        countdown = 0;
    }
}

void HeroDieView::Revive() {
    StopCountdown();
    Show(false);
    if (auto* hero = BattleService<HeroService>()) {
        hero->Revive(false);
    }
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().PopProcedure);
}

void HeroDieView::GiveUp() {
    StopCountdown();
    Show(false);
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().PushProcedure,
                                      GameProcedure::GameProcedureDefine::Failed);
}

void HeroDieView::OnDestroy() {
    StopCountdown();
}

} // namespace GameUI
