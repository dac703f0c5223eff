#pragma once

#include "meta/GuideViews.h"

namespace GameEntry {

// The tutorial's windows opened and closed through the window manager.
class GuideWindows final : public GameModule::GuideViews {
public:
    // Puts one shared instance in the module links.
    static void Install();

    bool OpenBattleGuideView(std::function<void()> closed) override;
    bool OpenGuideView() override;
    void Guide(engine::SceneObject& target, std::function<void()> pressed) override;
    void CloseGuideView() override;
    bool OpenUnlockView(const std::string& type, std::function<void()> closed) override;
    void HideAllGuideView() override;
    void ComeBackToLobby() override;
    bool Shown(const engine::SceneObject& target) override;
    engine::SceneObject* LobbyTarget(int type, const std::vector<std::string>& parameters,
                                     bool report) override;
};

} // namespace GameEntry
