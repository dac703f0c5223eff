/*
 * Fills the texts that compare a piece before and after a quality change. Show reads level caps
 * and attributes from EquipmentHelper and the unlocked entry from the InSkillExt table, then
 * writes them through Set, which skips a null text. It keeps no state between calls, so each call
 * rewrites the whole block.
 */
#include "ui/dialogs/SynthesisPreview.h"

#include "config/battle/SkillTables.h"
#include "engine/ui/Graphic.h"
#include "meta/EquipmentHelper.h"
#include "meta/LobbyTables.h"
#include "shell/LocalizationMgr.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

namespace GameUI {

namespace {

using GameConfig::Enum::TextSheet;
using GameModule::EquipmentHelper;

void Set(engine::Text* text, const std::string& value) {
    if (text != nullptr) {
        text->SetText(value);
    }
}

std::string Green(const std::string& text) {
    return EquipmentHelper::GetColorStr(GameModule::PropQuality::Green, text);
}

} // namespace

void SynthesisPreview::Show(int id, int level, GameModule::PropQuality from,
                            GameModule::PropQuality to) const {
    const LocalizationMgr& texts = LocalizationMgr::Instance();
    Set(levelDesc, texts.GetText("等级上限", TextSheet::UI));
    Set(levelBase, std::to_string(EquipmentHelper::GetUpperLevel(from)));
    Set(levelGet, Green(std::to_string(EquipmentHelper::GetUpperLevel(to))));
    const GameModule::EquipmentBaseAttribute base = EquipmentHelper::GetOneAttribute(id, level, from);
    const GameModule::EquipmentBaseAttribute next = EquipmentHelper::GetOneAttribute(id, level, to);
    // The old quality alone picks the attribute, so label, old value and new value stay on the
    // same one: HP 0 with DAMAGE 30 shows the attack label and 30.
    const bool hp = base.HP > 0.0f;
    Set(attrDesc, texts.GetText(hp ? "生命" : "攻击", TextSheet::UI));
    Set(attrBase, fmt::format("{}", hp ? base.HP : base.DAMAGE));
    Set(attrGet, Green(fmt::format("{}", hp ? next.HP : next.DAMAGE)));
    const auto unlocked = std::find_if(next.Entry.begin(), next.Entry.end(),
                                       [to](const auto& entry) { return entry.Quality == to; });
    // With no entry for `to`, or an entry id of 0 or less, the table isn't asked and the text is
    // emptied, so no earlier bonus stays visible.
    const auto* ext = unlocked == next.Entry.end() || unlocked->Entry <= 0
                          ? nullptr
                          : GameModule::LobbyTables().InSkillExt().GetOrDefault(unlocked->Entry);
    Set(entry, ext == nullptr ? std::string() : EquipmentHelper::GetShowEntryStr(true, ext->Desc));
}

} // namespace GameUI
