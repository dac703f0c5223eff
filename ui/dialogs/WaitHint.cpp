/*
 * Shows a busy indicator shared by callers through a static hold count. Show adds a hold and Hide
 * drops one, but neither closes the window: a repeating timer does so once the count is zero. The
 * circle stays hidden for waitTime, so a short wait shows no spinner.
 */
#include "ui/dialogs/WaitHint.h"

#include "engine/core/Time.h"
#include "engine/core/Timers.h"
#include "engine/scene/SceneObject.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIMgr.h"

#include <cmath>

namespace GameUI {

namespace {
constexpr double kSpinStep = 0.1;
constexpr float kSpinDegrees = 30.0f;
} // namespace

const UIChildren<WaitHint>& WaitHint::BoundChildren() {
    static const UIChildren<WaitHint> children{
        {"Main/m_go_Circle", &WaitHint::m_go_Circle},
        {"Main/m_go_Circle/Circle/m_img_Circle", &WaitHint::m_img_Circle, BindKind::Image},
    };
    return children;
}

void WaitHint::DeclareBindings() {
    UIBindings::DeclareWindow<WaitHint>();
}

void WaitHint::Show(int time) {
    if (tagCount <= 0) {
        tagCount = 0;
        UIMgr::Instance().ShowWindow<WaitHint>();
    }
    ++tagCount;
    lastHandTime = engine::Time::RealtimeSinceStartup();
    // A framework reset cancels every timer; the next hold starts a new watchdog.
    if (waitTimer == -1 || !engine::Timers::Active(waitTimer)) {
        waitTimer = engine::Timers::Repeat(kWatchdogInterval, &WaitHint::WatchdogTick);
    }
    if (time > 0) {
        WaitHint* window = UIMgr::Instance().GetWindow<WaitHint>();
        // The release carries the window's token, because OnDestroy zeroes the count and a release
        // left over from before would eat into a newer hold.
        engine::Timers::Once(time, &WaitHint::Hide,
                             window == nullptr ? engine::LifeToken() : window->Token());
    }
}

void WaitHint::Hide() {
    --tagCount;
    if (tagCount <= 0) {
        tagCount = 0;
        // Backdated so that the time test in WatchdogTick reads now >= 0 and passes at the next
        // tick instead of 30 seconds after the last Show.
        lastHandTime = -kHoldTimeout;
    }
}

void WaitHint::WatchdogTick() {
    if (engine::Time::RealtimeSinceStartup() >= lastHandTime + kHoldTimeout && tagCount <= 0 &&
        UIMgr::Instance().GetWindow<WaitHint>() != nullptr) {
        UIMgr::Instance().CloseWindow<WaitHint>();
    }
}

void WaitHint::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void WaitHint::OnVisible() {
    if (m_go_Circle != nullptr) {
        m_go_Circle->SetActive(false);
    }
    // A nonzero id means the routine is still pending, so becoming visible twice starts no second
    // one.
    if (openCor == 0) {
        openCor = StartCoroutine(OpenRoutine());
    }
    if (circleCor == 0) {
        circleCor = StartCoroutine(SpinRoutine());
    }
}

engine::Routine WaitHint::OpenRoutine() {
    co_await engine::WaitSeconds(waitTime);
    if (m_go_Circle != nullptr) {
        m_go_Circle->SetActive(true);
    }
    openCor = 0;
}

engine::Routine WaitHint::SpinRoutine() {
    while (true) {
        co_await engine::WaitSeconds(kSpinStep);
        if (m_img_Circle != nullptr) {
            // Brought into 0 to 360 before each step: -30 reads as 330 and goes to 300. Twelve
            // steps of 0.1 s make a full turn.
            const float z = std::fmod(m_img_Circle->LocalEulerAngles().z + 360.0f, 360.0f);
            m_img_Circle->SetLocalEulerAngles({0.0f, 0.0f, z - kSpinDegrees});
        }
    }
}

void WaitHint::StopRoutines() {
    StopCoroutine(openCor);
    StopCoroutine(circleCor);
    openCor = 0;
    circleCor = 0;
}

void WaitHint::Close() {
    StopRoutines();
    UIWindow::Close();
}

void WaitHint::OnDestroy() {
    StopRoutines();
    // Closed with every other window (an entry switch): nobody holds it any more.
    tagCount = 0;
    lastHandTime = -kHoldTimeout;
}

} // namespace GameUI
