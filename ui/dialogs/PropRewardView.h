#pragma once

#include "ui/core/EquipmentItem.h"
#include "ui/core/UIWindow.h"
#include "ui/core/UIWindowWidget.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Button;
class RectTransform;
class ScrollRect;
class Text;
} // namespace engine

namespace GameModule {
class EquipmentModule;
}

namespace GameUI {

// One reward cell: an item that pops in and then tells whoever waits on it.
class ItemEquipWidget : public UIWindowWidget {
public:
    static constexpr const char* kLayout =
        "Prefab/UI/Lobby/Widget/LobbyCenterWidget/Equipment/ItemPart_EquipPanelEffect";
    static constexpr float kOpenTime = 0.18f;
    static void DeclareBindings();

    void OnScriptGenerator() override;
    void ShowItemData(const GameModule::EquipmentStructInfo& record, bool playAnimation);
    void ShowPropItemData(int id, int count, bool playAnimation);
    void SetWornTag(bool worn);
    // Runs once, when the next open animation ends.
    void SetEndCallback(std::function<void()> callBack) { endCallBack = std::move(callBack); }

private:
    void PlayOpen(bool playAnimation);

    EquipmentItem item;
    engine::SceneObject* m_go_Worn = nullptr;
    std::function<void()> endCallBack;
};

// The rewards just gained, shown cell after cell; closing flies the props to their counters.
class PropRewardView : public UIWindow {
public:
    static constexpr float kCellSize = 125.0f;
    static constexpr float kMaxWidth = 520.0f;
    static constexpr float kMaxHeight = 500.0f;
    static constexpr int kCellsPerRow = 4;

    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/View/"; }
    bool IsFullScreen() const override { return false; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnVisible() override;
    void Close() override;

    const std::vector<ItemEquipWidget*>& UsedCells() const { return UsedPool; }
    float VisibleWidth() const;

    engine::Text* m_text_getReward = nullptr;
    engine::Button* m_btn_BottomClose = nullptr;
    engine::Text* m_text_btn = nullptr;
    engine::RectTransform* m_tf_scrollView = nullptr;
    engine::RectTransform* m_rect_view = nullptr;
    engine::RectTransform* m_rect_GetItem = nullptr;

private:
    void UpdateRewardList();
    ItemEquipWidget* GetItem();
    void PlaceContent();

    GameModule::EquipmentModule* equipmentModule = nullptr;
    std::vector<ItemEquipWidget*> FreePool;
    std::vector<ItemEquipWidget*> UsedPool;
    engine::ScrollRect* _scroll = nullptr;
    std::vector<std::pair<int, float>> propInfoDic;
    std::vector<int> _equipmentArrList;
    std::vector<std::pair<int, float>> _propInfoDic;
};

// Where a closing reward popup sends its icons: the lobby's flying-icon effect installs one.
class RewardFlight {
public:
    virtual ~RewardFlight() = default;
    virtual void FlyProp(int propId, float count) = 0;
    // Borrowed until replaced; null flies nothing.
    static void Set(RewardFlight* flight);
    static RewardFlight* Get();
};

} // namespace GameUI
