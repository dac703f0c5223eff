#pragma once

#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"
#include "ui/dialogs/TaskWidgets.h"

#include "engine/events/EventBus.h"

#include <glm/glm.hpp>

#include <array>
#include <string>
#include <vector>

class ItemEquipWidget;

namespace GameUI {

// One day's tab of the seven-day event: the day's tasks out of the event group.
class TaskSevenPanelWidget final : public ITaskPanel {
public:
    void Init(const TaskPanelParam& param) override;
    GameModule::TaskDetail* GetPointTaskDetail() const override;
    int GetPointPropId() const override;
    int GetTaskCount() const override;
    void OnEnter(const std::vector<TaskItemWidget*>& list) override;
    void Refresh(const std::vector<TaskItemWidget*>& list) override;
    void OnLeave() override;
    int GetLeftTime() const override;

private:
    // The day's task ids, in the day row's order.
    std::vector<int> DayTaskIds() const;

    int childGroupId = 0;
    engine::ScrollRect* scrollRect = nullptr;
    float scrollPos = 1.0f;
};

// A node of the points bar that grants equipment: the piece's cell, marked once claimed.
class TaskBarEquipWidget : public UIWindowWidget {
public:
    void Init(const GameModule::TaskDetail& task, int index);
    void Refresh();
    void OnNodeClick();

    TaskRef task;
    int nodeIndex = 0;
    engine::Text* countText = nullptr;
    ItemEquipWidget* item = nullptr;
};

// The seven-day event: one tab per day, locked until the day opens, the day's tasks, and a points
// bar of eight nodes counting over the whole event.
class SevenDayView : public UIWindow {
public:
    static constexpr int groupId = 4;
    static constexpr int kNodes = 8;
    static constexpr const char* kItemLayout = "Prefab/UI/Lobby/Widget/Task/TaskSevenItemWidget";
    static constexpr const char* kBoxLayout = "Prefab/UI/Lobby/Widget/Task/TaskSevenBarBoxWidget";
    static constexpr const char* kSwitchLayout = "Prefab/UI/Lobby/Widget/Task/TaskSevenSwitchWidget";
    // The bar's slot of each point-task node, by node position: boxes everywhere but at the sixth
    // and eighth node, which grant equipment and show its cell.
    static bool IsEquipNode(int position) { return position == 5 || position == 7; }
    // Each node owns an equal share of the bar, filled by the points between the previous target
    // and its own.
    static float SegmentedFill(const std::vector<float>& targets, float points);
    static const UIChildren<SevenDayView>& BoundChildren();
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

    void SwitchTaskGroup(int index);
    void Refresh();
    glm::vec3 GetProgressIcon() const;

    int CurShowIndex() const { return curShowIndex; }
    const std::vector<TaskItemWidget*>& TaskWidgetList() const { return taskWidgetList; }
    const std::array<TaskBarBoxWidget*, kNodes>& BoxWidgets() const { return boxWidgets; }
    const std::array<TaskBarEquipWidget*, kNodes>& BarEquipWidgets() const { return barEquipWidgets; }
    const std::vector<TaskSwitchWidget*>& SwitchWidgets() const { return switchWidgets; }

    engine::Button* m_btn_Close = nullptr;
    engine::SceneObject* m_tf_bar = nullptr;
    engine::UiImage* m_img_PointBar = nullptr;
    engine::SceneObject* m_tf_progressIcon = nullptr;
    engine::Text* m_text_PointCount = nullptr;
    engine::Text* m_text_Box6Point = nullptr;
    engine::Text* m_text_Box8Point = nullptr;
    engine::Text* m_text_LeftTime = nullptr;
    engine::SceneObject* m_go_CenterPanel = nullptr;
    engine::SceneObject* m_tf_Content = nullptr;
    engine::SceneObject* m_tf_DayRootGroup = nullptr;

private:
    void SwitchRefresh();
    // The event ended or its group is gone: the window closes (a missing group with a warning).
    bool CloseWhenEventOver();

    std::vector<TaskSevenPanelWidget> taskPanels;
    int curShowIndex = 0;
    int lastShowIndex = 0;
    TaskRef pointTask;
    std::array<engine::SceneObject*, kNodes> boxRoots{};
    engine::ScrollRect* scrollView = nullptr;
    std::array<TaskBarBoxWidget*, kNodes> boxWidgets{};
    std::array<TaskBarEquipWidget*, kNodes> barEquipWidgets{};
    std::vector<TaskItemWidget*> taskWidgetList;
    std::vector<engine::SceneObject*> switchRoots;
    std::vector<TaskSwitchWidget*> switchWidgets;
    TaskCountdown countdown;
    bool closing = false;
    engine::Subscription groupSubscription;
};

} // namespace GameUI
