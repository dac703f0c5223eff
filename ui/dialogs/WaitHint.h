#pragma once

#include "engine/core/Routine.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"

#include <string>

namespace GameUI {

// The busy indicator: a touch-swallowing mask that shows a spinning circle after a second. Held by
// a count; a watchdog closes it at its first tick after the last hold is released.
class WaitHint : public UIWindow {
public:
    static constexpr float kWatchdogInterval = 1.0f;
    static constexpr float kHoldTimeout = 30.0f;

    static const UIChildren<WaitHint>& BoundChildren();
    static void DeclareBindings();
    // One hold (opening the indicator when nobody held it); released by itself after `time` s if > 0.
    static void Show(int time);
    static void Hide();
    static int TagCount() { return tagCount; }

    std::string UIPath() const override { return "Lobby/View/"; }
    bool IsFullScreen() const override { return false; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::TransparentType; }
    void OnScriptGenerator() override;
    void OnVisible() override;
    void OnDestroy() override;
    void Close() override;

    float waitTime = 1.0f;
    engine::SceneObject* m_go_Circle = nullptr;
    engine::SceneObject* m_img_Circle = nullptr;

private:
    static void WatchdogTick();
    void StopRoutines();
    engine::Routine OpenRoutine();
    engine::Routine SpinRoutine();

    engine::RoutineId openCor = 0;
    engine::RoutineId circleCor = 0;

    inline static int tagCount = 0;
    inline static int waitTimer = -1;
    inline static double lastHandTime = 0.0;
};

} // namespace GameUI
