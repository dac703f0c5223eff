#pragma once

#include "ui/core/ItemCellParts.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindowWidget.h"

#include "engine/scene/Component.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {
class Animator;
class Button;
} // namespace engine

// Sits on a cell's click panel and runs the cell's one-shot callback when the open clip ends.
class itemEquipmentAnimEvent : public engine::ComponentOf<itemEquipmentAnimEvent> {
public:
    static constexpr const char* kEventName = "EndAnimation";

    static std::unique_ptr<engine::Component> FromSettings(const nlohmann::json& settings);

    void SetCallBack(std::function<void()> callBack) { _callBack = std::move(callBack); }
    void EndAnimation();
    void OnAwake() override;

private:
    std::function<void()> _callBack;
};

// The lobby's main item cell: an equipment piece or a prop with its frame, marks and tags, an open
// animation that reports its end, and the merge-screen states.
class ItemEquipWidget : public UIWindowWidget {
public:
    // The patrol dialogs' cell, the rewards popup's cell with its reveal glow, the task bars' cell.
    static constexpr const char* kPanelLayout =
        "Prefab/UI/Lobby/Widget/LobbyCenterWidget/Equipment/ItemPart_EquipPanel";
    static constexpr const char* kEffectLayout =
        "Prefab/UI/Lobby/Widget/LobbyCenterWidget/Equipment/ItemPart_EquipPanelEffect";
    static constexpr const char* kWidgetLayout =
        "Prefab/UI/Lobby/Widget/LobbyCenterWidget/Equipment/ItemEquipWidget";
    static constexpr const char* kOpenState = "ItemPart_EquipPanel_1_Open";
    static constexpr float kOpenSpeed = 2.5f;

    static const UIChildren<ItemEquipWidget>& BoundChildren();
    static void DeclareBindings();

    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnDestroy() override;

    void ShowItemData(int ID, int count, GameModule::PropQuality quality, int level, bool isPlayAnim);
    // The owned piece of that uid; nothing when it is not owned.
    void ShowItemData(int UID, bool isPlayAnim);
    // A newly granted piece: its id and quality at level 1.
    void ShowItemData(const GameModule::EquipmentStructInfo& info, bool isPlayAnim);
    void ShowEquipmentData(int ID, int level, GameModule::PropQuality quality);
    // Always plays the open animation.
    void ShowPropItemData(int ID, int Count);

    void SetGrade(bool active, std::string_view source, int grade);
    void SetPosBg(bool active, std::string_view bgSource);
    void SetMarker(bool active, GameModule::BackpackType type);
    void SetWearTag(bool state);
    void SetSynTag(bool state);
    // Off, the better-than-worn tag stays invisible whatever SetWearTag says.
    void SetWearTagEnable(bool state);
    void SetSynState(SynItemState state, bool withCount);

    void SetClickParam(int uid, EquipmentItemType type);
    std::uint64_t AddEvent(EquipmentItemClick click);
    // Removes the listener of that key, or every listener when given none.
    void ClearEvent(std::uint64_t key = 0);
    // Runs once, when the next open animation ends.
    void InitCallBack(std::function<void()> callBack);

    int UID() const { return uid; }
    EquipmentItemType ItemType() const { return itemType; }
    bool ShowEquip() const { return showEquip; }
    bool ShowGrade() const { return showGrade; }
    const ItemCellParts& Parts() const { return parts; }

    engine::Button* m_btn_ClickPanel = nullptr;
    engine::Text* m_text_count = nullptr;

private:
    void PlayOpen();

    ItemCellParts parts;
    engine::Handle<engine::Animator> animator;
    engine::Handle<itemEquipmentAnimEvent> relay;
    int uid = 0;
    EquipmentItemType itemType = EquipmentItemType::Equipment;
    bool showEquip = false;
    bool showGrade = false;
    bool _isPlayAnim = false;
    std::function<void()> _callBack;
    EquipmentItemClickEvent OnItemClickEvent;
};
