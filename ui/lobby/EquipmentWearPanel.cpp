/*
 * Fills the worn-equipment panel and keeps it in step with the equipment module. The equipment tab
 * calls Init on a newly added panel, which binds the parts, creates the slot cells and hooks up
 * the buttons, then calls Refresh whenever the list asks for that row. In between, the panel
 * follows wear changes through the event bus and redraws the changed slot, the tags, the stats and
 * the hero. Slot numbers double as BackpackType values and as indexes into the cell and tag lists.
 */
#include "ui/lobby/EquipmentWearPanel.h"

#include "engine/anim/Standins.h"
#include "engine/core/Routine.h"
#include "engine/events/EventBus.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "meta/AttributeBridgeManager.h"
#include "meta/EquipmentHelper.h"
#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "meta/ShowPropMgr.h"
#include "shell/GameDefine.h"
#include "shell/GameEvents.h"
#include "shell/LocalizationMgr.h"
#include "shell/LocalizationText.h"
#include "ui/core/ItemEquipWidget.h"
#include "ui/core/LobbyRedot.h"
#include "ui/core/UIMgr.h"
#include "ui/lobby/EquipmentWidget.h"

#include "config/lobby/EquipmentLookup.h"

#include <cmath>

namespace GameUI {

namespace {

using GameModule::BackpackType;
using GameModule::EquipmentHelper;

GameModule::EquipmentModule& Equipment() {
    return GameModule::ModuleCenter::Instance().EquipmentModule();
}

// Rounds down, so 12.9 shows as 12. A missing text part is skipped.
void SetNumber(engine::Text* text, float value) {
    if (text != nullptr) {
        text->SetText(std::to_string(static_cast<long long>(std::floor(value))));
    }
}

} // namespace

const UIChildren<EquipmentWearPanel>& EquipmentWearPanel::BoundChildren() {
    using Panel = EquipmentWearPanel;
    // Paths are relative to the panel, because EquipmentWidget nests this table under its own path
    // to the top panel.
    static const UIChildren<Panel> parts{
        {UIIndexed{"Slots/Slot{}/Cell"}, &Panel::slotCells},
        {UIIndexed{"Slots/Slot{}/Cell/m_btn_ClickPanel"}, kSlotCount, BindKind::Button},
        {UIIndexed{"Slots/Slot{}/UpTag"}, &Panel::upgradeTagList, BindKind::Image},
        {"Stats/HP/HPTxt", &Panel::HPTxt},
        {"Stats/DAMAGE/DAMAGETxt", &Panel::DAMAGETxt},
        {"m_btn_Sort", &Panel::sortBtn},
        {"m_btn_Sort/SortNameTxt", &Panel::SortNameTxt},
        {"m_btn_Synthetic", &Panel::syntheticBtn, BindKind::Button},
        {"m_btn_Synthetic/RedotRoot", BindKind::Rect},
        {"Hero", &Panel::hero},
        {"Hero/HeroAnm", &Panel::HeroAnm},
        {"Hero/HeroAnm/Weapon", &Panel::heroWeapon, BindKind::Image},
    };
    return parts;
}

// Must run before Refresh: until then there are no cells, and weight is null, which Inited reports
// as not initialised. A second call would append another set of cells and listeners.
void EquipmentWearPanel::Init(EquipmentItemClick sortClick, EquipmentWidget& equipmentWeight,
                              UIWindowBase& parent) {
    weight = &equipmentWeight;
    if (sortClick) {
        OnSortClickEvent.AddListener(
            [sortClick = std::move(sortClick)](int uid, EquipmentItemType type, glm::vec3 at) {
                sortClick(uid, type, at);
            });
    }
    // Has to come before the loop, which reads the slot cells that binding fills in.
    UIBindings::Bind(*this, Owner());
    for (engine::SceneObject* cell : slotCells) {
        ItemEquipWidget* widget =
            cell == nullptr ? nullptr : parent.CreateWidget<ItemEquipWidget>(cell, true);
        if (widget != nullptr) {
            widget->AddEvent([](int UID, EquipmentItemType, glm::vec3) {
                GameModule::ShowPropMgr::Instance().ShowProp(GameModule::ShowPropType::Equipment, UID);
            });
        }
        // A null is stored too, so that the index in itemList stays equal to the slot number;
        // SetItem skips such entries.
        itemList.push_back(widget);
    }
    if (HeroAnm != nullptr) {
        HeroAnm->OnComplete().AddListener(
            [this](const std::string&) {
                // enterPlay marks a one-shot weapon clip. Clearing it before the switch to the
                // looping stand clip means later completions don't restart that loop.
                if (enterPlay) {
                    enterPlay = false;
                    HeroAnm->SetAnimation(kStandClip, true);
                }
            },
            lifetime.Token());
    }
    if (sortBtn != nullptr) {
        sortBtn->OnClick().AddListener([this] { OnSortBtnClick(); }, lifetime.Token());
    }
    if (auto* merge = syntheticBtn == nullptr ? nullptr : syntheticBtn->GetComponent<engine::Button>()) {
        merge->OnClick().AddListener([this] { OnSyntheticBtnClick(); }, lifetime.Token());
    }
    CreatRedPoint(parent, syntheticBtn, kEquipMergeRedot);
    engine::EventBus::Instance().Subscribe(
        GameEvents::ModuleEvent::Get().EquipmentOnItemChange, lifetime.Token(),
        [this](GameModule::EquipmentChange type, int uid, BackpackType backpackType) {
            OnEquipmentChange(type, uid, backpackType);
        });
    const int weaponUID = WornUID(static_cast<int>(BackpackType::Weapons));
    // The panel and uid are passed as parameters because the coroutine outlives this temporary
    // lambda: parameters are copied into the coroutine frame, while captures would be lost with
    // the lambda.
    engine::Routines::Start(
        [](EquipmentWearPanel* self, int uid) -> engine::Routine {
            co_await engine::WaitSeconds(GameDefine::LobbyDefine::PalenSlideTime);
            // The handle is resolved after the wait, and a hero that no longer resolves is left
            // alone.
            if (engine::SceneObject* hero = self->hero.Get()) {
                hero->SetActive(true);
            }
            // True keeps the hero in the stand clip, so the weapon is in hand on entry but its
            // action clip isn't played.
            self->SetHeroAnm(uid, true);
        }(this, weaponUID),
        lifetime.Token());
}

// Returns 0 for a slot with nothing worn; the callers treat 0 as "no item" and don't look it up.
int EquipmentWearPanel::WornUID(int slot) const {
    const auto& worn = Equipment().GetWearEquipmentDic();
    const auto it = worn.find(static_cast<BackpackType>(slot));
    return it == worn.end() ? 0 : it->second;
}

void EquipmentWearPanel::Refresh() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        SetItem(slot);
    }
    SetUpgradeTag();
    ShowAttribute();
    SetSortBtnName();
}

void EquipmentWearPanel::SetItem(int slot) {
    if (slot < 0 || slot >= static_cast<int>(itemList.size()) || itemList[slot] == nullptr) {
        return;
    }
    ItemEquipWidget* cell = itemList[slot];
    const int uid = WornUID(slot);
    // An empty slot hides its cell and leaves the old data in it, which is overwritten before the
    // cell is shown with another item.
    cell->gameObject()->SetActive(uid != 0);
    if (uid != 0) {
        cell->ShowItemData(uid, false);
        cell->SetClickParam(uid, EquipmentItemType::Equipment);
    }
}

// Compares each worn item's level with the level the helper returns for the current gold. At level
// 5, a result of 7 shows the tag and a result of 5 hides it. Empty slots and uids missing from the
// module hide it as well.
void EquipmentWearPanel::SetUpgradeTag() {
    const float gold = GameModule::ModuleCenter::Instance().PlayerModule().GoldCoin().Value();
    for (int slot = 0; slot < static_cast<int>(upgradeTagList.size()); ++slot) {
        engine::SceneObject* tag = upgradeTagList[static_cast<std::size_t>(slot)];
        if (tag == nullptr) {
            continue;
        }
        const int uid = WornUID(slot);
        const GameModule::EquipmentStructInfo* item =
            uid == 0 ? nullptr : Equipment().GetEquipmentInfoDic().Find(uid);
        tag->SetActive(item != nullptr &&
                       item->Level < EquipmentHelper::GetUpgradeableLevel(static_cast<BackpackType>(slot),
                                                                          item->Quality, item->Level, gold));
    }
}

void EquipmentWearPanel::ShowAttribute() {
    auto& bridge = AttributeBridge::AttributeBridgeManager::Instance();
    // The bridge is updated before the two reads so that they reflect the gear worn now.
    bridge.UpdateAttribute();
    SetNumber(HPTxt, bridge.GetAttrbuteValue(AttrCharMap::MAX_HP));
    SetNumber(DAMAGETxt, bridge.GetAttrbuteValue(static_cast<int>(GameConfig::Enum::Attribute::DAMAGE)));
}

void EquipmentWearPanel::SetSortBtnName() {
    if (SortNameTxt != nullptr && weight != nullptr) {
        // The sort name is translated first, then put into the translated "sort by {0}" pattern.
        const std::string name =
            LocalizationMgr::Instance().GetText(weight->GetSortName(), GameConfig::Enum::TextSheet::UI);
        LocalizationExtensoin::SetLocalTextFormat(*SortNameTxt, "按{0}排序", GameConfig::Enum::TextSheet::UI,
                                                  {name});
    }
}

void EquipmentWearPanel::OnSortBtnClick() {
    // The listener advances the tab's sort mode, so the label is set afterwards to show the new
    // one. The tab ignores the three arguments.
    OnSortClickEvent.Invoke(0, EquipmentItemType::Equipment, glm::vec3(0.0f));
    SetSortBtnName();
}

void EquipmentWearPanel::OnSyntheticBtnClick() {
    UIMgr::Instance().ShowWindow("EquipmentSyntheticView");
}

void EquipmentWearPanel::OnEquipmentChange(GameModule::EquipmentChange type, int, BackpackType backpackType) {
    const int slot = static_cast<int>(backpackType);
    // Other kinds of change are left to EquipmentWidget, which refreshes the shown rows in its
    // late update. The range check also drops backpack types that have no slot here.
    if (type != GameModule::EquipmentChange::WearChange || slot < 0 ||
        slot >= static_cast<int>(itemList.size())) {
        return;
    }
    SetItem(slot);
    SetUpgradeTag();
    ShowAttribute();
    SetHeroAnm(WornUID(static_cast<int>(BackpackType::Weapons)), false);
}

// Sets the weapon in the hero's hand and picks the clip. With uid 0, an unknown uid or no action
// row for the weapon, the default skin and stand clip remain, and the hand is hidden.
void EquipmentWearPanel::SetHeroAnm(int uid, bool NotShow) {
    std::string skin = kDefaultSkin;
    std::string clip = kStandClip;
    const GameModule::EquipmentStructInfo* weapon =
        uid == 0 ? nullptr : Equipment().GetEquipmentInfoDic().Find(uid);
    const auto* action =
        weapon == nullptr ? nullptr : GameConfig::GetWeaponAction(GameModule::LobbyTables(), weapon->ID);
    if (action != nullptr) {
        clip = action->ClipName;
        skin = std::to_string(EquipmentHelper::GetIconID(weapon->ID, weapon->Quality));
    }
    heroSkin = skin;
    // The skin is the weapon in the hero's hand: the weapon's icon, none for the default skin.
    if (engine::SceneObject* hand = heroWeapon) {
        auto* image = hand->GetComponent<engine::UiImage>();
        const auto sprite = skin == kDefaultSkin ? nullptr : ItemCell::EquipSprite(skin);
        hand->SetActive(sprite != nullptr);
        if (image != nullptr && sprite != nullptr) {
            image->SetSprite(sprite);
        }
    }
    if (HeroAnm == nullptr) {
        return;
    }
    // The weapon clip plays once, and the completion listener then returns to standing. A skeleton
    // without that clip goes straight to the stand loop, with enterPlay cleared so that an
    // interrupted clip leaves no pending switch.
    if (action != nullptr && !NotShow && HeroAnm->HasAnimation(clip)) {
        enterPlay = true;
        HeroAnm->SetAnimation(clip, false);
    } else {
        enterPlay = false;
        HeroAnm->SetAnimation(kStandClip, true);
    }
}

void EquipmentWearPanel::OnDestroy() {
    OnSortClickEvent.RemoveAllListeners();
    // Ends what was registered with the lifetime's token: the button and animation listeners, the
    // bus subscription and the hero routine, which all use this panel.
    lifetime.Reset();
}

} // namespace GameUI
