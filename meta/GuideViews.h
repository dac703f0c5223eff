#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

namespace GameModule {

// The tutorial's windows as the interface opens them: the unlock popup, the highlight overlay and
// the in-battle tutorial popup. Each open call is false when the window could not be made.
class GuideViews {
public:
    // The lobby targets' kinds, the number after "#GuideViewBtnType".
    static constexpr int TalentNodeTarget = 1001;
    static constexpr int TalentUnlockTarget = 1002;
    static constexpr int EquipmentTarget = 1003;

    virtual ~GuideViews() = default;

    // The in-battle popup; `closed` runs when it closes.
    virtual bool OpenBattleGuideView(std::function<void()> closed) = 0;
    // The highlight overlay, still without a target.
    virtual bool OpenGuideView() = 0;
    // Points the open overlay at `target`; `pressed` runs when the player pressed it.
    virtual void Guide(engine::SceneObject& target, std::function<void()> pressed) = 0;
    virtual void CloseGuideView() = 0;
    // The feature-unlocked popup for a feature number as text; `closed` runs when it closes.
    virtual bool OpenUnlockView(const std::string& type, std::function<void()> closed) = 0;
    // Closes the three windows without their callbacks.
    virtual void HideAllGuideView() = 0;
    // Closes every window but the lobby's main window.
    virtual void ComeBackToLobby() = 0;
    // A lobby target named "#GuideViewBtnType<type>": a talent node (1001, by the talent id of
    // parameters[1]), the talent unlock button (1002) or the first equipment cell (1003). Null when
    // the lobby window, its tab or the control is not there (yet); `report` logs the tab's reason.
    // The control is active and its middle on screen, so the overlay can point at it.
    virtual bool Shown(const engine::SceneObject& target) = 0;
    virtual engine::SceneObject* LobbyTarget(int type, const std::vector<std::string>& parameters,
                                             bool report) = 0;
};

} // namespace GameModule
