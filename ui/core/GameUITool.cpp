/*
 * Turns numbers, seconds and text into the strings that screens display, with a few small helpers
 * for scene objects and labels. The two number formatters split by size: values under 1000 are
 * written directly, those from 1000 up go through Short, which picks a unit and cuts the value
 * before OneDecimal or Whole writes it. Nothing here keeps state between calls, so their order
 * does not matter.
 */
#include "ui/core/GameUITool.h"

#include "engine/core/Utf8.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "meta/ModuleCenter.h"
#include "shell/LocalizationMgr.h"

#include <fmt/format.h>

#include <cmath>

namespace GameUITool {

namespace {

// "###.#": at most one decimal, halves away from zero, no ".0" and no leading "0.".
std::string OneDecimal(double value) {
    // Rounding comes before formatting because fmt writes an exact tie to the even digit: 12.25
    // becomes 123 tenths and then 12.3, where fmt alone would give 12.2.
    const double tenths = std::round(value * 10.0);
    std::string text = fmt::format("{:.1f}", tenths / 10.0);
    if (text.ends_with(".0")) {
        text.resize(text.size() - 2);
    }
    if (text.starts_with("0.")) {
        text.erase(0, 1);
    } else if (text.starts_with("-0.")) {
        text.erase(1, 1);
    }
    // A value that rounds to nothing yields an empty string: 0.04 goes from 0.0 to 0 and then to
    // empty.
    return text == "0" || text == "-0" ? std::string() : text;
}

// "###": whole, halves away from zero, nothing for zero.
std::string Whole(double value) {
    const double whole = std::round(value);
    return whole == 0.0 ? std::string() : fmt::format("{:.0f}", whole);
}

// One unit step: values under `below` are divided by `divisor`, a tenth of the unit, so the
// quotient counts tenths.
struct Scale {
    double below;
    double divisor;
    char suffix;
};
// Tenths of the unit are kept and the rest cut, as the counters have always shown them.
constexpr Scale kScales[] = {{1e6, 100.0, 'K'}, {1e9, 100000.0, 'M'}};
constexpr Scale kBillion{0.0, 100000000.0, 'B'};

template <typename Format> std::string Short(double value, Format format) {
    // The table must stay in ascending order of `below`, since the first match wins. 12345 gives
    // 123.45, cut to 123, then 12.3K; from 1e9 up nothing matches and B applies.
    for (const Scale& scale : kScales) {
        if (value < scale.below) {
            return format(std::trunc(value / scale.divisor) / 10.0) + scale.suffix;
        }
    }
    return format(std::trunc(value / kBillion.divisor) / 10.0) + kBillion.suffix;
}

} // namespace

std::string FormatTime(int time, bool isFull, bool isDay) {
    time = std::max(time, 0);
    if (isDay && time > 86399) {
        // Part of a day is dropped, so 100000 seconds show as one day.
        const int days = time / 86400;
        const LocalizationMgr& texts = LocalizationMgr::Instance();
        return days == 1 ? texts.GetText("1天", GameConfig::Enum::TextSheet::UI)
                         : texts.GetTextFormat("{0}天", GameConfig::Enum::TextSheet::UI, days);
    }
    if (time > 3599 || isFull) {
        return fmt::format("{:02}:{:02}:{:02}", time / 3600, time % 3600 / 60, time % 60);
    }
    return fmt::format("{:02}:{:02}", time % 3600 / 60, time % 60);
}

void SetShown(engine::SceneObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

void SetText(engine::Text* text, const std::string& value) {
    if (text != nullptr) {
        text->SetText(value);
    }
}

std::string FormatTimeSimple(int time) {
    return fmt::format("{:02}:{:02}", time / 60, time % 60);
}

std::string GetSimpleNumber(float value) {
    if (value == 0.0f) {
        return "0";
    }
    // OneDecimal would drop the leading zero, so 0.5 is written here to stay 0.5. Negative values
    // of any size also take this branch.
    if (value < 1.0f) {
        return fmt::format("{:.1f}", value);
    }
    if (value < 1000.0f) {
        return OneDecimal(value);
    }
    return Short(value, OneDecimal);
}

std::string GetSimpleNumberFloor(float value) {
    if (value < 1.0f) {
        return fmt::format("{:.0f}", std::floor(value));
    }
    // Only values under 1 are floored; from here on Whole rounds, so 12.5 gives 13.
    if (value < 1000.0f) {
        return Whole(value);
    }
    return Short(value, Whole);
}

std::string GetColorStartTagStr(std::string_view color) {
    return fmt::format("<color=#{}>", color);
}

std::string GetColorEndTagStr() {
    return "</color>";
}

std::string GetColorTagStr(std::string_view color, std::string_view text) {
    return GetColorStartTagStr(color) + std::string(text) + GetColorEndTagStr();
}

void ShowCurrencyLimitTip(int propId) {
    GameModule::ModuleCenter::Instance().ShowMessageTip(
        propId == static_cast<int>(GameModule::PropDefine::Diamonds) ? GameModule::MessageTip::DiamondsLimit
                                                                     : GameModule::MessageTip::GoldCoinLimit);
}

int StrLength(std::string_view str) {
    int length = 0;
    // Counts decoded characters rather than bytes: "A?天" gives 1 + 2 + 2 = 5.
    for (const char32_t c : engine::utf8::Decode(str)) {
        length += c < 0x80 && c != U'?' ? 1 : 2;
    }
    return length;
}

void ResetLocal(engine::SceneObject& go) {
    go.SetLocalScale(glm::vec3(1.0f));
    go.SetLocalPosition(glm::vec3(0.0f));
}

void FillRectLayout(engine::SceneObject& go) {
    engine::RectTransform* rect = engine::RectOf(&go);
    if (rect == nullptr) {
        return;
    }
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetOffsetMin({0.0f, 0.0f});
    rect->SetOffsetMax({0.0f, 0.0f});
}

} // namespace GameUITool
