#pragma once

#include "meta/ShopModuleDrawCard.h"
#include "ui/core/EquipmentItem.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"
#include "ui/core/UIWindowWidget.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class RectTransform;
class ScrollRect;
class Text;
} // namespace engine

namespace GameUI {

// One group of a draw pool: its quality, the super-grade tag, its chance with guarantees and a cell
// per piece it can give.
class PoolProbabilityWidget : public UIWindowWidget {
public:
    static constexpr const char* kLayout = "Prefab/UI/Lobby/View/PoolProbabilityWidget";
    static constexpr int kCellsPerRow = 5;
    static constexpr float kCellSize = 116.0f;
    static constexpr float kTitleHeight = 70.0f;
    static const UIChildren<PoolProbabilityWidget>& BoundChildren();
    static void DeclareBindings();

    void OnScriptGenerator() override;
    void Init(const GameModule::PoolContentShowInfo& info, const engine::SceneObject* templateObject);
    void OnItemClick(int ID, GameModule::PropQuality quality);
    // The chance as the row prints it: "12.50%".
    static std::string FormatProbability(float probability);

    engine::SceneObject* m_go_STag = nullptr;
    engine::Text* m_text_Quality = nullptr;
    engine::Text* m_text_Probability = nullptr;
    const std::vector<engine::SceneObject*>& Cells() const { return cells; }

private:
    // A clone of the template under this row, active, placed at the next free spot of the grid.
    engine::SceneObject* GetEquipmentItem();

    const engine::SceneObject* obj = nullptr;
    std::vector<engine::SceneObject*> cells;
};

// What one card-draw pool can give, group by group, with the configured chances.
class EquipmentProbabilityView : public UIWindow {
public:
    static const UIChildren<EquipmentProbabilityView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/View/"; }
    bool IsFullScreen() const override { return false; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnVisible() override;
    void OnCloseClick() { Close(); }

    const std::vector<PoolProbabilityWidget*>& Rows() const { return rows; }

    engine::Text* m_text_Title = nullptr;
    engine::Button* m_btn_Close = nullptr;
    engine::RectTransform* m_tf_ScrollRect = nullptr;
    engine::RectTransform* m_tf_Content = nullptr;
    engine::SceneObject* m_tf_EquipmentItem = nullptr;

private:
    std::vector<PoolProbabilityWidget*> rows;
};

} // namespace GameUI
