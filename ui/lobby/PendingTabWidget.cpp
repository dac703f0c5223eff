/*
 * Fills a placeholder tab: creation writes the localized title for the tab's kind into its one
 * text, and entering it just shows the widget.
 */
#include "ui/lobby/PendingTabWidget.h"

#include "engine/ui/Graphic.h"
#include "shell/LocalizationText.h"
#include "ui/core/UIBindings.h"

namespace GameUI {

namespace {

// The tab's name as the bottom bar shows it.
const char* TabTitle(CenterWeigetType type) {
    switch (type) {
    case CenterWeigetType::Shop:
        return "商店";
    case CenterWeigetType::Equipment:
        return "装备";
    case CenterWeigetType::Combat:
        return "战斗";
    case CenterWeigetType::Challenge:
        return "挑战";
    case CenterWeigetType::Talent:
        return "科技";
    }
    // A kind without a case gets an empty string, not null, so OnCreate can pass the result on
    // unchecked.
    return "";
}
} // namespace

const UIChildren<PendingTabWidget>& PendingTabWidget::BoundChildren() {
    static const UIChildren<PendingTabWidget> children{
        {"Panel/m_text_Name", &PendingTabWidget::m_text_Name},
    };
    return children;
}

void PendingTabWidget::DeclareBindings() {
    UIBindings::Declare({"PendingTabWidget", kLayoutPath, UIBindings::Paths<PendingTabWidget>()});
}

void PendingTabWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

// The kind is ignored because the tabs share one layout and differ in their title alone.
std::string PendingTabWidget::LayoutName(CenterWeigetType) const {
    return "PendingTabWidget";
}

void PendingTabWidget::OnCreate() {
    if (m_text_Name != nullptr) {
        LocalizationExtensoin::SetLocalText(*m_text_Name, TabTitle(Kind()), GameConfig::Enum::TextSheet::UI);
    }
}

// Both arguments are ignored: this tab has no state to restore on a second entry.
void PendingTabWidget::OnEnter(const ActionParam&, bool) {
    Show(true);
}

} // namespace GameUI
