#pragma once

#include "ui/core/UIWindow.h"

#include <string>

namespace GameUI {

// The battle's heads-up display; for now its layout, with the joystick, is all it has.
class MainBattleView : public UIWindow {
public:
    std::string UIPath() const override { return "Battle/"; }
    ModalType GetModalType() const override { return ModalType::NoneType; }
};

} // namespace GameUI
