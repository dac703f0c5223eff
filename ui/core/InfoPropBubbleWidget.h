#pragma once

#include "engine/core/Routine.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindowWidget.h"

#include <utility>
#include <vector>

namespace engine {
class Button;
}

class EquipmentItemWidget;

// A row of item cells for a set of props (id, count), kept inside the width it is given; a tap on a
// cell opens that item's bubble, a tap elsewhere hides the row.
class InfoPropBubbleWidget : public UIWindowWidget {
public:
    static constexpr const char* kLayout = "Prefab/UI/Lobby/Widget/InfoPropBubbleWidget";
    static constexpr glm::vec3 kCellBubbleOffset{0.0f, 50.0f, 0.0f};
    static const UIChildren<InfoPropBubbleWidget>& BoundChildren();
    static void DeclareBindings();

    void OnScriptGenerator() override;
    void OnRegisterEvent() override;

    // The caller has put the root at the anchor; the width is centred on the root parent's origin.
    void Init(float maxWidth, const std::vector<std::pair<int, int>>& propDic);

    const std::vector<EquipmentItemWidget*>& Cells() const { return equipmentItems; }

    engine::Button* m_btn_Mask = nullptr;
    engine::SceneObject* m_tf_propItemPoint = nullptr;

private:
    engine::Routine ClampNextFrame(float maxWidth);

    std::vector<EquipmentItemWidget*> equipmentItems;
    engine::RoutineScope routines;
};
