#pragma once

#include "shell/LoadingHandler.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"

#include <string>

namespace engine {
class SceneObject;
class Text;
class UiImage;
} // namespace engine

namespace GameUI {

// Covers the screen while a battle loads, shows the progress it is told and closes at the end.
class BattleLoadingView : public UIWindow, public GameLoading::ILoadingListener {
public:
    std::string UIPath() const override { return "Loading/"; }

    // Its bound children, for the layout check.
    static const UIChildren<BattleLoadingView>& BoundChildren();
    static void DeclareBindings();
    void OnScriptGenerator() override;
    void OnTaskStart() override;
    void OnTaskLoading(float progress) override;
    void OnTaskFinish() override;

    // A whole percentage, as the bar's text shows it.
    static std::string Percent(float progress);

private:
    engine::SceneObject* m_go_root = nullptr;
    engine::Text* m_text_progress = nullptr;
    engine::UiImage* m_img_progress = nullptr;
};

} // namespace GameUI
