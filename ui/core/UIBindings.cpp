/*
 * Keeps a register of the child paths that UI classes expect in their layouts and the component
 * required at each, and checks a scene object against such a list. DeclareCoreBindings fills the
 * register with the shared tables. Check looks up each path and uses the kKinds row for its kind
 * both to test the object and to word the problem.
 */
#include "ui/core/UIBindings.h"

#include "ui/core/EquipmentItem.h"
#include "ui/core/EquipmentItemWidget.h"
#include "ui/core/InfoBubbleWidget.h"
#include "ui/core/InfoPropBubbleWidget.h"
#include "ui/core/ItemEquipWidget.h"
#include "ui/core/RedotWidget.h"
#include "ui/core/UIEffectItem.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Standins.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>

namespace {
// Built on first use, so a declaration made during static initialisation works whatever the order
// of the source files.
std::vector<UIBindingTable>& Tables() {
    static std::vector<UIBindingTable> tables;
    return tables;
}

std::vector<UICellTable>& CellTables() {
    static std::vector<UICellTable> tables;
    return tables;
}

// Declaring again replaces: start-up and tests may both declare.
template <typename T> void Replace(std::vector<T>& tables, T table) {
    // The owner is the key: at most one table for each owner remains, and a replaced one moves to
    // the end of the list.
    std::erase_if(tables, [&](const T& known) { return known.owner == table.owner; });
    tables.push_back(std::move(table));
}

template <typename T> bool Has(const engine::SceneObject& object) {
    return object.GetComponent<T>() != nullptr;
}

// A plain function pointer keeps the table constexpr; the Has instances and the captureless lambda
// both convert to it.
struct KindInfo {
    BindKind kind;
    std::string_view name;
    bool (*carries)(const engine::SceneObject&);
};

constexpr KindInfo kKinds[] = {
    {BindKind::Object, "object", [](const engine::SceneObject&) { return true; }},
    {BindKind::Rect, "rectangle", Has<engine::RectTransform>},
    {BindKind::Text, "text", Has<engine::Text>},
    {BindKind::Image, "image", Has<engine::UiImage>},
    {BindKind::Button, "button", Has<engine::Button>},
    {BindKind::Toggle, "toggle", Has<engine::Toggle>},
    {BindKind::InputField, "input field", Has<engine::InputField>},
    {BindKind::ScrollRect, "scroll rect", Has<engine::ScrollRect>},
    {BindKind::ListView, "list view", Has<engine::ListView>},
    {BindKind::CanvasGroup, "canvas group", Has<engine::CanvasGroup>},
    {BindKind::Animator, "animator", Has<engine::Animator>},
    {BindKind::Animation, "clip player", Has<engine::Animation>},
    {BindKind::Skeleton, "skeleton", Has<engine::SkeletonAnimation>},
};

// A kind without a row falls back to the first one, "object", which accepts anything. A new
// BindKind therefore needs its own row in kKinds for Check to test it.
const KindInfo& InfoOf(BindKind kind) {
    for (const KindInfo& info : kKinds) {
        if (info.kind == kind) {
            return info;
        }
    }
    return kKinds[0];
}
} // namespace

void UIBindings::Declare(UIBindingTable table) {
    Replace(Tables(), std::move(table));
}

// Refers to the live list, so a later Declare may move or remove the tables a caller is still
// holding.
const std::vector<UIBindingTable>& UIBindings::All() {
    return Tables();
}

void UIBindings::DeclareCell(UICellTable table) {
    Replace(CellTables(), std::move(table));
}

const std::vector<UICellTable>& UIBindings::Cells() {
    return CellTables();
}

std::string_view UIBindings::KindName(BindKind kind) {
    return InfoOf(kind).name;
}

// Collects all problems instead of stopping at the first; an empty result means that everything
// matched. For {"Canvas", Rect}, a missing child gives "Canvas: no such child", and one without
// the component gives "Canvas: has no rectangle".
std::vector<std::string> UIBindings::Check(const engine::SceneObject& root,
                                           const std::vector<UIBinding>& bindings) {
    std::vector<std::string> problems;
    for (const UIBinding& binding : bindings) {
        // An empty path stands for the root itself.
        const engine::SceneObject* child = binding.path.empty() ? &root : root.Find(binding.path);
        if (child == nullptr) {
            problems.push_back(binding.path + ": no such child");
        } else if (!InfoOf(binding.kind).carries(*child)) {
            problems.push_back(binding.path + ": has no " + std::string(KindName(binding.kind)));
        }
    }
    return problems;
}

void DeclareCoreBindings() {
    UIBindings::Declare({"UIMgr", "UIRoot", {{"Camera", BindKind::Object}, {"Canvas", BindKind::Rect}}});
    // Needs an owner name different from "UIMgr", because a second table under the same name would
    // replace the first.
    UIBindings::Declare({"UIMgr.Layers",
                         "Prefab/UI/Lobby/View/UILayer",
                         {{"LowTipLayer", BindKind::Rect},
                          {"MidTipLayer", BindKind::Rect},
                          {"HighTipLayer", BindKind::Rect}}});
    // The empty path requires the rectangle on the prefab's root, not on a child.
    UIBindings::Declare({"UIWindow.Modal", "ModalSprite", {{"", BindKind::Rect}}});
    RedotWidget::DeclareBindings();
    InfoBubbleWidget::DeclareBindings();
    InfoPropBubbleWidget::DeclareBindings();
    ItemEquipWidget::DeclareBindings();
    EquipmentItem::DeclareBindings();
    EquipmentItemWidget::DeclareBindings();
    UIEffectItem::DeclareBindings();
}
