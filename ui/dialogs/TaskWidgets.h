#pragma once

#include "ui/core/UIBindings.h"
#include "ui/core/UIWindowWidget.h"

#include "engine/core/Routine.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Button;
class ScrollRect;
class Text;
class UiImage;
} // namespace engine

namespace GameModule {
class TaskDetail;
class TaskGroupDetail;
} // namespace GameModule

namespace GameUI {

// The task widgets' folder of layouts.
inline constexpr const char* kTaskWidgetFolder = "Prefab/UI/Lobby/Widget/Task/";

// A task addressed by its group and id, looked up in the task module at each use: a group that
// was rebuilt or dropped meanwhile reads as null, never as a stale object.
struct TaskRef {
    int groupId = 0;
    int taskId = 0;
    GameModule::TaskDetail* Get() const;
};

// The live group, or null.
GameModule::TaskGroupDetail* TaskGroup(int groupId);
// Claims the node as a routine of `owner`; a claim that succeeds opens the rewards window.
void ClaimTaskNode(UIWindowBase& owner, const TaskRef& task, int nodeIndex);
class TaskItemWidget;

// A task window's countdown line: its label and the time left (never below zero), written at once
// and then every second until stopped or started again.
class TaskCountdown {
public:
    // `left` gives the seconds left each time the line is written.
    void Start(engine::Text* text, const char* label, std::function<int()> left, engine::LifeToken owner);
    void Stop();

private:
    void Show() const;

    engine::Text* text = nullptr;
    const char* label = "";
    std::function<int()> left;
    int timer = -1;
};

// Adds rows of `layout` under `content` until `rows` holds `count`; rows are kept while the window
// lives.
void GrowTaskRows(UIWindowBase& window, std::vector<TaskItemWidget*>& rows, int count, const char* layout,
                  engine::SceneObject* content);

// What a task window hands each of its panels.
struct TaskPanelParam {
    int GroupId = 0;
    // Index 0: the list with a points bar; 1: the list without one.
    std::array<engine::SceneObject*, 2> Panel{};
    std::array<engine::SceneObject*, 2> Bar{};
    std::array<engine::ScrollRect*, 2> ScrollRect{};
};

// One tab's content of a task window: its tasks in the shared rows and its scroll position.
class ITaskPanel {
public:
    virtual ~ITaskPanel() = default;
    virtual void Init(const TaskPanelParam& param) = 0;
    virtual GameModule::TaskDetail* GetPointTaskDetail() const = 0;
    virtual int GetPointPropId() const = 0;
    virtual int GetTaskCount() const = 0;
    virtual void OnEnter(const std::vector<TaskItemWidget*>& list) = 0;
    virtual void Refresh(const std::vector<TaskItemWidget*>& list) = 0;
    virtual void OnLeave() = 0;
    virtual int GetLeftTime() const = 0;
};

// Puts a panel's list back where the player left it. The rows were just filled, so the content is
// sized first: a list shown after a shorter one would otherwise still have the short one's height.
void RestoreTaskScroll(engine::ScrollRect* scrollRect, float position);

// Shows `tasks` in the rows, in order; rows beyond them hide.
void ShowTaskRows(const std::vector<TaskItemWidget*>& rows,
                  const std::vector<GameModule::TaskDetail*>& tasks);

// One task row: its progress, its reward and the button to go to it or claim it.
class TaskItemWidget : public UIWindowWidget {
public:
    static const UIChildren<TaskItemWidget>& BoundChildren();
    static void DeclareBindings(const std::string& layout);
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;

    void Init(const GameModule::TaskDetail& task);
    void Refresh();

    TaskRef task;

    engine::SceneObject* m_go_Bar = nullptr;
    engine::UiImage* m_img_Prg = nullptr;
    engine::Text* m_text_Prg = nullptr;
    engine::Text* m_text_Desc = nullptr;
    engine::UiImage* m_img_Icon = nullptr;
    engine::Text* m_text_PointCount = nullptr;
    engine::Text* m_text_RewardCount = nullptr;
    engine::Button* m_btn_Receive = nullptr;
    engine::Text* m_text_ReceiveBtn = nullptr;
    engine::Button* m_btn_GoNow = nullptr;
    engine::Text* m_text_GoNowBtn = nullptr;
    engine::SceneObject* m_go_Received = nullptr;

private:
    void OnGoNow();
    void OnReceive();
};

// A reward box of a points bar: closed, shaking while claimable, open once claimed.
class TaskBarBoxWidget : public UIWindowWidget {
public:
    static const UIChildren<TaskBarBoxWidget>& BoundChildren();
    static void DeclareBindings(const std::string& layout);
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;

    void Init(const GameModule::TaskDetail& task, int index);
    void Refresh();

    TaskRef task;
    int nodeIndex = 0;

    engine::Animator* m_animator_Main = nullptr;
    engine::Button* m_btn_Box = nullptr;
    engine::SceneObject* m_go_BoxOpen = nullptr;
    engine::Text* m_text_Count = nullptr;

private:
    void OnBoxClick();
};

// A tab of a task window: highlighted while shown, locked with a tip.
class TaskSwitchWidget : public UIWindowWidget {
public:
    static const UIChildren<TaskSwitchWidget>& BoundChildren();
    static void DeclareBindings(const std::string& layout);
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;

    void Init(std::function<void(int)> onSwitch, int tabIndex, const std::string& label);
    void SetActive(bool value);
    bool Active() const { return active; }
    void SetUnLock(bool value);
    bool UnLock() const { return unLock; }
    void OnClick();

    engine::SceneObject* m_go_hight = nullptr;
    engine::Button* m_btn_bg = nullptr;
    engine::Text* m_text_Desc = nullptr;
    engine::SceneObject* m_tf_Lock = nullptr;

private:
    std::function<void(int)> action;
    int index = 0;
    bool active = false;
    bool unLock = true;
};

} // namespace GameUI
