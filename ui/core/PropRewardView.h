/*
 * Declares a popup that reveals rewards in a grid of reusable cells. The constants fix the grid
 * and its largest visible area, the bound pointers are filled from the layout, and the private
 * lists divide the work: two pools track cells, two queues hold rewards still to show, and one
 * full prop list is kept for closing.
 */
#pragma once

#include "ui/core/ItemEquipWidget.h"
#include "ui/core/UIBindings.h"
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

// The rewards just gained, shown cell after cell; closing flies the props to their counters.
class PropRewardView : public UIWindow {
public:
    static constexpr float kCellSize = 125.0f;
    // Wide enough for a full row, 4 x 125 = 500, with 20 left over for centring.
    static constexpr float kMaxWidth = 520.0f;
    // Exactly four rows of 125; beyond that the content is shifted.
    static constexpr float kMaxHeight = 500.0f;
    static constexpr int kCellsPerRow = 4;

    static const UIChildren<PropRewardView>& BoundChildren();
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

    // Set in OnCreate and used unchecked afterwards, so OnCreate must run before OnVisible or
    // Close.
    GameModule::EquipmentModule* equipmentModule = nullptr;
    std::vector<ItemEquipWidget*> FreePool;
    // In display order: a cell's index here decides its row and column.
    std::vector<ItemEquipWidget*> UsedPool;
    engine::ScrollRect* _scroll = nullptr;
    std::vector<std::pair<int, float>> propInfoDic;
    // Uids still to be shown, taken from the front.
    std::vector<int> _equipmentArrList;
    std::vector<std::pair<int, float>> _propInfoDic;
};

} // namespace GameUI
