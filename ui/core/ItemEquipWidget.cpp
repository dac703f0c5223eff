/*
 * Drives an item cell that shows either a piece of equipment or a counted prop, and plays its
 * opening animation. The ShowItemData overloads lead to ShowEquipmentData or ShowPropItemData,
 * which fill the same parts, so each also resets what the other sets. Both note in showEquip and
 * showGrade what the cell holds; SetSynState reads that, so it belongs after them. A completion
 * callback goes from InitCallBack through PlayOpen to the relay component, which runs it on the
 * animator's end event, so it has to be set before the data is shown.
 */
#include "ui/core/ItemEquipWidget.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "meta/EquipmentHelper.h"
#include "meta/ModuleCenter.h"
#include "ui/core/UIBindings.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {
constexpr const char* kEquipPanel = "m_btn_ClickPanel";
constexpr const char* kRed = "m_btn_ClickPanel/m_tf_red";
constexpr const char* kRedCount = "m_btn_ClickPanel/m_tf_red/RedotWidget/m_text_count";
// The name and grade members have no path here, so those two parts stay empty in this cell.
constexpr ItemCellPaths kEquipPaths{
    .bgQuality = "m_btn_ClickPanel/m_img_BgQuality",
    .itemIcon = "m_btn_ClickPanel/m_img_ItemIcon",
    .gradeFrame = "m_btn_ClickPanel/m_img_GradeFrame",
    .posBg = "m_btn_ClickPanel/m_img_PosBg",
    .posIcon = "m_btn_ClickPanel/m_img_PosIcon",
    .gradeValue = "m_btn_ClickPanel/m_text_GradeValue",
    .level = "m_btn_ClickPanel/m_text_Level",
    .count = "m_btn_ClickPanel/m_text_Count",
    .super = "m_btn_ClickPanel/m_tf_Super",
    .wearTag = "m_btn_ClickPanel/m_tf_WearTag",
    .synTag = "m_btn_ClickPanel/m_tf_SynTag",
    .mask = "m_btn_ClickPanel/m_tf_Mask",
    .maskGrade = "m_btn_ClickPanel/m_tf_MaskGrade",
    .maskPos = "m_btn_ClickPanel/m_tf_MaskPos",
    .selected = "m_btn_ClickPanel/m_tf_Selected",
    .locked = "m_btn_ClickPanel/m_tf_Locked",
};
} // namespace

std::unique_ptr<engine::Component> itemEquipmentAnimEvent::FromSettings(const nlohmann::json&) {
    return std::make_unique<itemEquipmentAnimEvent>();
}

void itemEquipmentAnimEvent::OnAwake() {
    if (auto* animator = Owner()->GetComponent<engine::Animator>()) {
        animator->OnEvent().AddListener([this](const std::string& name) {
            if (name == kEventName) {
                EndAnimation();
            }
        });
    }
}

void itemEquipmentAnimEvent::EndAnimation() {
    // Emptied before the call, so a repeated end event does nothing and a callback that sets the
    // next one does not lose it.
    if (auto callBack = std::exchange(_callBack, nullptr)) {
        callBack();
    }
}

const UIChildren<ItemEquipWidget>& ItemEquipWidget::BoundChildren() {
    static const UIChildren<ItemEquipWidget> children = [] {
        UIChildren<ItemEquipWidget> list =
            ItemCell::Children<ItemEquipWidget>(&ItemEquipWidget::parts, kEquipPaths);
        list.push_back({kEquipPanel, &ItemEquipWidget::m_btn_ClickPanel});
        list.push_back({kEquipPanel, &ItemEquipWidget::animator});
        list.push_back({kEquipPanel, &ItemEquipWidget::relay, BindKind::Object});
        // This entry names a node but no member, so the widget keeps no reference to it.
        list.push_back({kRed, BindKind::Rect});
        list.push_back({kRedCount, &ItemEquipWidget::m_text_count});
        return list;
    }();
    return children;
}

void ItemEquipWidget::DeclareBindings() {
    for (const char* layout : {kPanelLayout, kEffectLayout, kWidgetLayout}) {
        // The layout is part of the name, which keeps the three declarations of one table apart.
        UIBindings::Declare(
            {std::string("ItemEquipWidget:") + layout, layout, UIBindings::Paths<ItemEquipWidget>()});
    }
}

void ItemEquipWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void ItemEquipWidget::OnRegisterEvent() {
    if (m_btn_ClickPanel == nullptr) {
        return;
    }
    m_btn_ClickPanel->OnClick().AddListener(
        [this] {
            const glm::vec3 at = gameObject() == nullptr ? glm::vec3(0.0f) : gameObject()->Position();
            OnItemClickEvent.Invoke(uid, itemType, at);
        },
        Token());
}

void ItemEquipWidget::OnCreate() {
    if (itemEquipmentAnimEvent* end = relay.Get()) {
        // A callback given to InitCallBack before the relay was bound reaches it here.
        end->SetCallBack(_callBack);
    }
}

void ItemEquipWidget::OnDestroy() {
    OnItemClickEvent.RemoveAllListeners();
}

void ItemEquipWidget::ShowItemData(int ID, int count, GameModule::PropQuality quality, int level,
                                   bool isPlayAnim) {
    _isPlayAnim = isPlayAnim;
    if (ItemCell::IsEquipment(ID)) {
        ShowEquipmentData(ID, level, quality);
        // Without `isPlayAnim` equipment does not reach PlayOpen, so its callback is not run here.
        // Props ignore the flag, since ShowPropItemData itself ends in PlayOpen.
        if (isPlayAnim) {
            PlayOpen();
        }
    } else {
        ShowPropItemData(ID, count);
    }
}

void ItemEquipWidget::ShowItemData(int UID, bool isPlayAnim) {
    const auto* record =
        GameModule::ModuleCenter::Instance().EquipmentModule().GetEquipmentInfoDic().Find(UID);
    // A UID without a record leaves the cell as it was.
    if (record != nullptr) {
        ShowItemData(record->ID, 1, record->Quality, record->Level, isPlayAnim);
    }
}

void ItemEquipWidget::ShowItemData(const GameModule::EquipmentStructInfo& info, bool isPlayAnim) {
    ShowItemData(info.ID, 1, info.Quality, 1, isPlayAnim);
}

void ItemEquipWidget::ShowEquipmentData(int ID, int level, GameModule::PropQuality quality) {
    using namespace ItemCell;
    showEquip = true;
    const auto* row = GameModule::EquipmentHelper::GetItemConfigByID(ID);
    const auto* show = GameModule::EquipmentHelper::GetQualityShowInfo(quality);
    // A quality without show info, or with grade 0, has no grade frame, and SetSynState then
    // leaves the grade mask off as well.
    showGrade = show != nullptr && show->Grade > 0;
    ItemCell::SetSprite(parts.itemIcon, std::to_string(GameModule::EquipmentHelper::GetIconID(ID, quality)),
                        true);
    if (show != nullptr) {
        ItemCell::SetSprite(parts.bgQuality, show->BgSource);
    }
    SetActive(parts.super, row != nullptr && row->PropType == GameModule::PropType::EquipmentS);
    SetText(parts.level, "Lv." + std::to_string(level));
    SetText(parts.count, {});
    // These calls reach the widget's own SetGrade, SetPosBg and SetMarker, because class members
    // are found before names from `using namespace`; unlike ItemCell's versions they supply
    // `parts`.
    SetGrade(showGrade, show == nullptr ? std::string_view{} : std::string_view(show->GradeSource),
             show == nullptr ? 0 : show->Grade);
    SetPosBg(true, show == nullptr ? std::string_view{} : std::string_view(show->MarkerBgSource));
    // Weapons only fills the argument when there is no row; marker and wear tag are then off, so
    // it is not used.
    const GameModule::BackpackType slot = row == nullptr
                                              ? GameModule::BackpackType::Weapons
                                              : static_cast<GameModule::BackpackType>(row->BackpackType);
    SetMarker(row != nullptr, slot);
    SetWearTag(row != nullptr && GameModule::EquipmentHelper::ShowWearTag(slot, quality));
}

void ItemEquipWidget::ShowPropItemData(int ID, int Count) {
    using namespace ItemCell;
    showEquip = false;
    showGrade = false;
    ItemCell::SetSprite(
        parts.itemIcon,
        std::to_string(GameModule::EquipmentHelper::GetIconID(ID, GameModule::PropQuality::White)), true);
    if (const auto* row = GameModule::EquipmentHelper::GetItemConfigByID(ID)) {
        ItemCell::SetSprite(parts.bgQuality, row->BgSource);
    }
    // Apart from the count, the parts below belong to equipment and are cleared because the cell
    // may have shown some before.
    SetActive(parts.super, false);
    SetText(parts.level, {});
    SetText(parts.count, CountText(Count));
    SetGrade(false, {}, 0);
    SetPosBg(false, {});
    SetMarker(false, GameModule::BackpackType::Weapons);
    SetWearTag(false);
    PlayOpen();
}

void ItemEquipWidget::SetGrade(bool active, std::string_view source, int grade) {
    ItemCell::SetGrade(parts, active, source, grade);
}

void ItemEquipWidget::SetPosBg(bool active, std::string_view bgSource) {
    ItemCell::SetPosBg(parts, active, bgSource);
}

void ItemEquipWidget::SetMarker(bool active, GameModule::BackpackType type) {
    ItemCell::SetMarker(parts, active, type);
}

void ItemEquipWidget::SetWearTag(bool state) {
    ItemCell::SetActive(parts.wearTag, state);
}

void ItemEquipWidget::SetSynTag(bool state) {
    ItemCell::SetActive(parts.synTag, state);
}

void ItemEquipWidget::SetWearTagEnable(bool state) {
    // Works through scale while SetWearTag and SetSynState work through the active flag, so the
    // tag appears only when both allow it.
    if (engine::SceneObject* tag = parts.wearTag.Get()) {
        tag->SetLocalScale(glm::vec3(state ? 1.0f : 0.0f));
    }
}

void ItemEquipWidget::SetSynState(SynItemState state, bool withCount) {
    // The marker mask is for equipment only and the grade mask for a cell with a grade frame; both
    // flags come from the data shown last.
    ItemCell::SetSynState(parts, state, withCount, showEquip, showGrade);
}

void ItemEquipWidget::SetClickParam(int UID, EquipmentItemType type) {
    uid = UID;
    itemType = type;
}

std::uint64_t ItemEquipWidget::AddEvent(EquipmentItemClick click) {
    // An empty handler is not added and yields 0. ClearEvent reads 0 as a request to remove every
    // listener, so that result must not be passed on as a key.
    if (!click) {
        return 0;
    }
    return OnItemClickEvent.AddListener(
        [click = std::move(click)](int id, EquipmentItemType type, glm::vec3 at) { click(id, type, at); });
}

void ItemEquipWidget::ClearEvent(std::uint64_t key) {
    if (key == 0) {
        OnItemClickEvent.RemoveAllListeners();
    } else {
        OnItemClickEvent.RemoveListener(key);
    }
}

void ItemEquipWidget::InitCallBack(std::function<void()> callBack) {
    // Kept here as well as in the relay, because PlayOpen runs it directly when the opening cannot
    // be played.
    _callBack = std::move(callBack);
    if (itemEquipmentAnimEvent* end = relay.Get()) {
        end->SetCallBack(_callBack);
    }
}

// Without an animator the cell shows at once, so a reveal chain waiting on it goes on.
void ItemEquipWidget::PlayOpen() {
    engine::Animator* player = animator.Get();
    itemEquipmentAnimEvent* end = relay.Get();
    // The opening clip is taken from the second state, so fewer than two states also count as
    // having no animation.
    if (player == nullptr || end == nullptr || player->States().size() < 2) {
        if (auto callBack = std::exchange(_callBack, nullptr)) {
            callBack();
        }
        return;
    }
    const auto& clip = player->States()[1].clip;
    if (clip != nullptr) {
        // The relay waits for the end event, so a clip without one gets it, while a clip that has
        // it is left alone to avoid a second.
        const bool hasEnd =
            std::any_of(clip->events.begin(), clip->events.end(), [](const engine::AnimationEvent& e) {
                return e.name == itemEquipmentAnimEvent::kEventName;
            });
        if (!hasEnd) {
            player->AddClipEvent(*clip, {1.0f, itemEquipmentAnimEvent::kEventName, 0, {}});
        }
    }
    player->SetSpeed(kOpenSpeed);
    // Handed over before Play so that the end event finds it. The widget's copy becomes empty, so
    // another opening without a new InitCallBack replaces the relay's callback with an empty one.
    end->SetCallBack(std::exchange(_callBack, nullptr));
    player->Play(kOpenState);
}
