#pragma once

#include "ui/core/UIBindings.h"
#include "ui/lobby/ILobbyCenterWeightBase.h"

namespace engine {
class Text;
}

namespace GameUI {

// The frame of a tab whose screen is not in the game yet: its name and a coming-soon line.
class PendingTabWidget : public ILobbyCenterWeightBase {
public:
    static constexpr const char* kLayoutPath = "Prefab/UI/Lobby/Widget/LobbyCenterWidget/PendingTabWidget";
    static const UIChildren<PendingTabWidget>& BoundChildren();
    static void DeclareBindings();

    void OnScriptGenerator() override;
    void OnEnter(const ActionParam& param, bool reEnter) override;
    std::string LayoutName(CenterWeigetType type) const override;
    void OnCreate() override;

    engine::Text* m_text_Name = nullptr;
};

} // namespace GameUI
