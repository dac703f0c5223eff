/*
 * Gives the lobby tests a base fixture that installs the dialogs and the lobby after the dialog
 * set-up and offers helpers to open the lobby, click buttons and unlock functions.
 */
#pragma once

#include "../core/DialogFixture.h"

#include "engine/events/EventBus.h"
#include "engine/ui/Controls.h"
#include "meta/DataMgr.h"
#include "ui/dialogs/DialogBindings.h"
#include "ui/lobby/LobbyBindings.h"
#include "ui/lobby/MainLobbyView.h"

#include <initializer_list>

// The lobby window over the shipped layouts, tables and texts, with fresh modules.
class LobbyTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        GameUI::InstallDialogs();
        GameUI::InstallLobby();
    }
    static GameUI::MainLobbyView* OpenLobby() {
        auto* lobby = UIMgr::Instance().ShowWindow<GameUI::MainLobbyView>();
        Frames(30);
        return lobby;
    }
    static void Click(engine::Button* button) {
        // On null this ends Click alone: the failure is recorded and the calling test runs on.
        ASSERT_NE(button, nullptr);
        button->OnClick().Invoke();
    }
    static void Unlock(std::initializer_list<int> functions) {
        for (int function : functions) {
            GameModule::DataMgr::Instance().AddUnlockFun(function);
        }
    }
};
