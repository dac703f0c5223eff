/*
 * Declares the window with three task tabs and the small panel object behind each tab. The window
 * owns the row lists and lends the fitting one to the current panel, which adds the tasks of its
 * group and remembers its own scroll position. SwitchTaskGroup must have run before the shown
 * content means anything, since it sets the state that the private refresh steps read.
 */
#pragma once

#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"
#include "ui/dialogs/TaskWidgets.h"

#include "engine/events/EventBus.h"

#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace GameUI {

// A normal task group's tab: its tasks in the display order, with or without a points bar.
class TaskNormalPanelWidget final : public ITaskPanel {
public:
    void Init(const TaskPanelParam& param) override;
    GameModule::TaskDetail* GetPointTaskDetail() const override;
    int GetPointPropId() const override;
    int GetTaskCount() const override;
    void OnEnter(const std::vector<TaskItemWidget*>& list) override;
    void Refresh(const std::vector<TaskItemWidget*>& list) override;
    void OnLeave() override;
    int GetLeftTime() const override;

    float ScrollPos() const { return scrollPos; }

private:
    // Resolved on each call and null when the group is not live, so callers check the result and
    // do not store it.
    GameModule::TaskGroupDetail* Group() const { return TaskGroup(groupId); }

    int groupId = 0;
    engine::SceneObject* panel = nullptr;
    engine::SceneObject* bar = nullptr;
    engine::ScrollRect* scrollRect = nullptr;
    float scrollPos = 1.0f;
};

// Daily, weekly and career tasks behind three tabs; daily and weekly with their points bar.
class MainTaskView : public UIWindow {
public:
    static constexpr int kTabs = 3;
    static constexpr int kBoxes = 5;
    // Index i stands for the same tab here, in switchName and in the members with kTabs entries,
    // so a new order has to be made in all of them and in kTabRedots.
    static constexpr std::array<int, kTabs> groupIdArr{1, 2, 3};
    // These strings are also the keys given to GetText with the Common sheet, so changing one
    // changes the lookup.
    static constexpr std::array<const char*, kTabs> switchName{"日常", "周常", "生涯"};
    static constexpr const char* kNormalItemLayout = "Prefab/UI/Lobby/Widget/Task/TaskNormalItemWidget";
    static constexpr const char* kAchieveItemLayout = "Prefab/UI/Lobby/Widget/Task/TaskAchieveItemWidget";
    static constexpr const char* kBoxLayout = "Prefab/UI/Lobby/Widget/Task/TaskBarBoxWidget";
    static constexpr const char* kSwitchLayout = "Prefab/UI/Lobby/Widget/Task/TaskSwitchWidget";
    static const UIChildren<MainTaskView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/View/"; }
    bool IsFullScreen() const override { return false; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnVisible() override;
    void OnDestroy() override;

    // Ignores an index outside 0 to 2. If the chosen group is not live, the window closes instead
    // of showing it.
    void SwitchTaskGroup(int index);
    // Updates the numbers, boxes and rows of the current tab; the choice of panels, the row list
    // and the countdown belong to SwitchRefresh.
    void Refresh();
    void OnTaskGroupStateChange(int groupId);
    glm::vec3 GetPointIcon() const;

    int CurShowIndex() const { return curShowIndex; }
    const std::vector<TaskItemWidget*>& CurTaskList() const { return *curTaskList; }
    const std::array<TaskBarBoxWidget*, kBoxes>& BoxWidgets() const { return boxWidgets; }
    const std::array<TaskSwitchWidget*, kTabs>& SwitchWidgets() const { return switchWidgets; }
    // There is no range check, so index must be 0 to 2.
    const TaskNormalPanelWidget& Panel(int index) const { return taskPanels[index]; }

    engine::UiImage* m_img_Title = nullptr;
    engine::Button* m_btn_TestAdd = nullptr;
    engine::Button* m_btn_TestAdd1 = nullptr;
    engine::Button* m_btn_TestAdd2 = nullptr;
    engine::Button* m_btn_TestAdd3 = nullptr;
    engine::Button* m_btn_Close = nullptr;
    engine::Text* m_text_Title = nullptr;
    engine::SceneObject* m_go_PointBar = nullptr;
    engine::UiImage* m_img_PointBar = nullptr;
    engine::UiImage* m_img_PointIcon = nullptr;
    engine::Text* m_text_PointCount = nullptr;
    engine::Text* m_text_LeftTime = nullptr;
    engine::SceneObject* m_go_CenterPanel = nullptr;
    engine::SceneObject* m_tf_Content = nullptr;
    engine::SceneObject* m_go_AchievePanel = nullptr;
    engine::SceneObject* m_tf_AchieveContent = nullptr;

private:
    // Relies on curShowIndex, lastShowIndex, pointTask and pointPropId, which SwitchTaskGroup sets
    // just before the call.
    void SwitchRefresh();
    // The shown group went away (the task function is not open): warn and close.
    bool CloseWhenGroupMissing();

    std::array<TaskNormalPanelWidget, kTabs> taskPanels;
    int curShowIndex = 0;
    int lastShowIndex = 0;
    TaskRef pointTask;
    int pointPropId = 0;
    std::array<engine::SceneObject*, kBoxes> boxRoots{};
    std::array<TaskBarBoxWidget*, kBoxes> boxWidgets{};
    std::array<engine::SceneObject*, kTabs> switchRoots{};
    engine::ScrollRect* centerScroll = nullptr;
    engine::ScrollRect* achieveScroll = nullptr;
    std::array<TaskSwitchWidget*, kTabs> switchWidgets{};
    std::vector<TaskItemWidget*> taskNormalWidgetList;
    std::vector<TaskItemWidget*> taskAchieveWidgetList;
    // Points at one of the two lists above. It starts on the normal list so that CurTaskList() can
    // dereference it before the first tab switch.
    std::vector<TaskItemWidget*>* curTaskList = &taskNormalWidgetList;
    TaskCountdown countdown;
    engine::Subscription groupSubscription;
};

} // namespace GameUI
