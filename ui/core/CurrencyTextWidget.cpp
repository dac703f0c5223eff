/*
 * Keeps the owned amount in step with the currency event and compares it with the price at each
 * repaint. The constructor subscribes before any label is set, and Paint does nothing until Init
 * supplies one.
 */
#include "ui/core/CurrencyTextWidget.h"

#include "engine/ui/Graphic.h"
#include "meta/ModuleCenter.h"
#include "shell/GameEvents.h"
#include "ui/core/GameUITool.h"

CurrencyTextWidget::CurrencyTextWidget()
    : currencyChange(engine::EventBus::Instance().Subscribe(
          GameDefine::EventDefine::Get().PlayerOnCurrencyChangeEvent,
          [this](GameModule::PlayerCurrencyType type, float newValue, float, int) {
              if (type == curType) {
                  curValue = static_cast<int>(newValue);
                  Paint();
              }
          })) {}

void CurrencyTextWidget::Init(engine::Text* txt, GameModule::PlayerCurrencyType type, int showVal) {
    curText = txt;
    curType = type;
    showValue = showVal;
    curValue = static_cast<int>(GameModule::ModuleCenter::Instance().PlayerModule().Currency(type).Value());
    Paint();
}

void CurrencyTextWidget::ShowCount(int value) {
    showValue = value;
    Paint();
}

// Only the constructor subscribes, so an Init after this paints the amount of that moment and does
// not follow changes.
void CurrencyTextWidget::Release() {
    curText.Reset();
    currencyChange.Reset();
}

void CurrencyTextWidget::Paint() {
    engine::Text* text = curText.Get();
    if (text == nullptr) {
        return;
    }
    text->SetText("x" + GameUITool::GetSimpleNumber(static_cast<float>(showValue)));
    // Owning exactly the price stays white: at a price of 100, 99 is red and 100 is not.
    text->SetColor(curValue < showValue ? engine::Color{1.0f, 0.0f, 0.0f, 1.0f} : engine::Color::White());
}
