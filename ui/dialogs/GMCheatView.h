#pragma once

#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"

#include <optional>
#include <string>

namespace engine {
class Button;
class Text;
} // namespace engine

namespace GameModule {
class PlayerModule;
}

namespace GameUI {

// The developer cheat panel: grants currencies, levels, statistics and typed props, passes the
// chapter, unlocks the talents and drives the login and archive. Only a run with --dev has it.
class GMCheatView : public UIWindow {
public:
    // A second press of the clear-archive button within this time clears it.
    static constexpr double kConfirmSeconds = 3.0;
    static const UIChildren<GMCheatView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/View/"; }
    bool IsFullScreen() const override { return false; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnDestroy() override;

    void OnGetProp();
    void OnClearArchive();
    // The whole text as a decimal integer; none for anything else.
    static std::optional<int> ParseInt(const std::string& text);

    engine::Text* m_text_Title = nullptr;
    engine::Button* m_btn_Close = nullptr;
    engine::Button* m_btn_BottomClose = nullptr;
    engine::Button* m_btn_AddDiamonds = nullptr;
    engine::Button* m_btn_AddGoldCoin = nullptr;
    engine::Button* m_btn_AddEnegry = nullptr;
    engine::Button* m_btn_AddLevel = nullptr;
    engine::Button* m_btn_ClearShop = nullptr;
    engine::Button* m_btn_ClearEquipment = nullptr;
    engine::Button* m_btn_ClearChallenge = nullptr;
    engine::Button* m_btn_ClearTalent = nullptr;
    engine::Button* m_btn_ClearPlayer = nullptr;
    engine::Button* m_btn_MonsterKill = nullptr;
    engine::Button* m_btn_SevenPrg = nullptr;
    engine::Button* m_btn_Login = nullptr;
    engine::Button* m_btn_SaveArchive = nullptr;
    engine::Button* m_btn_GetArchive = nullptr;
    engine::Button* m_btn_ClearArchive = nullptr;
    engine::Text* m_text_ClearArchive = nullptr;
    engine::Button* m_btn_UnlockTalent = nullptr;
    engine::Button* m_btn_Custom2 = nullptr;
    engine::Button* m_btn_PassMainLine = nullptr;
    engine::Button* m_btn_GetProp = nullptr;
    engine::SceneObject* m_tf_PropId = nullptr;
    engine::Text* m_text_PropId = nullptr;
    engine::SceneObject* m_tf_PropCount = nullptr;
    engine::Text* m_text_PropCount = nullptr;
    engine::SceneObject* m_tf_PropQuality = nullptr;
    engine::Text* m_text_PropQuality = nullptr;

private:
    void CloseWithRewards();
    void SetClearArchiveLabel(bool confirming);

    GameModule::PlayerModule* player = nullptr;
    int confirmTimer = -1;
};

} // namespace GameUI
