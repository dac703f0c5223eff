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
constexpr const char* kProgress = "bgk/Image/m_img_progress";
constexpr const char* kTime = "bgk/Image/m_text_time";
constexpr const char* kExit = "title/m_btn_exit";
constexpr const char* kAd = "m_go_button_root/m_btn_ad";
constexpr const char* kReviveCoin = "m_go_button_root/m_btn_reviveCoin";
constexpr const char* kDiamond = "m_go_button_root/m_btn_daimond";

template <typename T> T* On(engine::Button* button) {
    return button == nullptr ? nullptr : button->Owner()->GetComponent<T>();
}
} // namespace

void HeroDieView::DeclareBindings() {
    UIBindings::DeclareWindow<HeroDieView>({{kProgress, BindKind::Image},
                                            {kTime, BindKind::Text},
                                            {kExit, BindKind::Button},
                                            {kAd, BindKind::Button},
                                            {kReviveCoin, BindKind::Button},
                                            {kDiamond, BindKind::Button}});
}

void HeroDieView::OnScriptGenerator() {
    m_img_progress = FindChildComponent<engine::UiImage>(kProgress);
    m_text_time = FindChildComponent<engine::Text>(kTime);
    m_btn_exit = FindChildComponent<engine::Button>(kExit);
    m_btn_ad = FindChildComponent<engine::Button>(kAd);
    m_btn_reviveCoin = FindChildComponent<engine::Button>(kReviveCoin);
    m_btn_daimond = FindChildComponent<engine::Button>(kDiamond);
}

void HeroDieView::OnCreate() {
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
            break;
        }
        if (m_text_time != nullptr) {
            m_text_time->SetText(std::to_string(static_cast<int>(std::ceil(t))));
        }
        if (m_img_progress != nullptr) {
            m_img_progress->SetFillAmount(t / kCountdown);
        }
        t -= engine::Time::UnscaledDeltaTime();
        co_await engine::WaitFrame();
    }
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
