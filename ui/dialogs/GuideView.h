#pragma once

#include "engine/events/EventNames.h"
#include "engine/scene/Handle.h"
#include "engine/ui/RectTransform.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class Text;
class UiImage;
} // namespace engine

namespace GameUI {

class GuideRoom;

// The tutorial module's give-up event: it drops its current group when this is sent.
engine::EventId CurrenGuideGroupErrorEventID();

// Highlights one control of the screen below: a frame shrinks onto it and a finger bounces beside it.
// The finger and the skip button take places that hide nothing the screen shows, where there is one.
class GuideView : public UIWindow {
public:
    static constexpr float kMaskStart = 2000.0f;
    static constexpr float kMaskTime = 0.44f;
    static constexpr int kRecentres = 4;
    // How high the finger bounces, in canvas units.
    static constexpr float kBounce = 20.0f;

    static const UIChildren<GuideView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/GuideView/"; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NoneType; }
    UIAnimation DefualtUIAnimation() const override { return UIAnimation::None; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void Close() override;

    // The control at a scene path, optionally a named descendant and a child index of that.
    void Guide(const std::vector<std::string>& targetParameter, std::function<void()> callBack);
    void Guide(engine::RectTransform* target, std::function<void()> callBack);
    // Whether the middle of `target` is inside the screen.
    static bool OnScreen(const engine::RectTransform& target);
    // The highlighted control, null before `Guide`.
    engine::RectTransform* Target() const { return _target.Get(); }
    // Where the finger bounces, once it points at the control.
    const engine::WorldBounds& FingerReach() const { return fingerReach; }

    engine::SceneObject* m_tf_guideMask = nullptr;
    engine::RectTransform* m_rect_mask = nullptr;
    engine::SceneObject* m_tf_finger = nullptr;
    engine::Button* m_btn_close = nullptr;

private:
    void GiveUp();
    void StartFinger();
    void PlaceSkip(const GuideRoom& room);
    glm::vec3 TargetPosition() const;

    std::function<void()> _callBack;
    engine::Handle<engine::RectTransform> _target;
    engine::WorldBounds fingerReach;
};

// Announces that a lobby feature has just been unlocked.
class UnlockView : public UIWindow {
public:
    static const UIChildren<UnlockView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/GuideView/"; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }
    void OnScriptGenerator() override;
    void Close() override;

    // `type` is the feature's number as text: 0 shop, 1 equipment, 4 talents, 5 tasks, 6 seven days,
    // 7 sign-in.
    void Init(const std::string& type, std::function<void()> callBack);

    engine::UiImage* m_img_unlcokIcon = nullptr;
    engine::Text* m_text_title = nullptr;
    engine::Text* m_text_desc = nullptr;

private:
    std::function<void()> _callBack;
};

// An in-battle hint page; the battle holds still while it is shown.
class BattleGuideView : public UIWindow {
public:
    static const UIChildren<BattleGuideView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/GuideView/"; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }
    void OnVisible() override;
    void OnDestroy() override;
    void Close() override;

    void Init(std::function<void()> callBack) { _callBack = std::move(callBack); }

private:
    std::string PauseHolder() const;

    std::function<void()> _callBack;
    bool closing = false;
};

} // namespace GameUI
