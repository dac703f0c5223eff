#pragma once

#include "meta/EquipmentData.h"
#include "ui/core/UIBindings.h"

#include "engine/scene/Handle.h"
#include "engine/ui/UiEvent.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SceneObject;
struct Sprite;
class Text;
class UiImage;
} // namespace engine

// What a click on an item cell reports besides its position.
enum class EquipmentItemType { Equipment = 0, Material = 1, OneMat = 2 };
// The look of a cell on the merge screen.
enum class SynItemState { SynTip = 0, Normal = 1, Locked = 2, Selected = 3, Mask = 4 };

using EquipmentItemClick = std::function<void(int UID, EquipmentItemType type, glm::vec3 position)>;
using EquipmentItemClickEvent = engine::UiEvent<int, EquipmentItemType, glm::vec3>;

// The parts the three item cell kinds share; a part the layout lacks stays empty and is skipped.
struct ItemCellParts {
    engine::Handle<engine::UiImage> bgQuality;
    engine::Handle<engine::UiImage> itemIcon;
    engine::Handle<engine::UiImage> gradeFrame;
    engine::Handle<engine::UiImage> posBg;
    engine::Handle<engine::UiImage> posIcon;
    engine::Handle<engine::Text> gradeValue;
    engine::Handle<engine::Text> level;
    engine::Handle<engine::Text> count;
    engine::Handle<engine::Text> name;
    engine::Handle<engine::SceneObject> super;
    engine::Handle<engine::SceneObject> grade;
    engine::Handle<engine::SceneObject> wearTag;
    engine::Handle<engine::SceneObject> synTag;
    engine::Handle<engine::SceneObject> mask;
    engine::Handle<engine::SceneObject> maskGrade;
    engine::Handle<engine::SceneObject> maskPos;
    engine::Handle<engine::SceneObject> selected;
    engine::Handle<engine::SceneObject> locked;
};

// Where a cell layout keeps each part, relative to the cell's root; an empty path has no part.
struct ItemCellPaths {
    const char* bgQuality = "";
    const char* itemIcon = "";
    const char* gradeFrame = "";
    const char* posBg = "";
    const char* posIcon = "";
    const char* gradeValue = "";
    const char* level = "";
    const char* count = "";
    const char* name = "";
    const char* super = "";
    const char* grade = "";
    const char* wearTag = "";
    const char* synTag = "";
    const char* mask = "";
    const char* maskGrade = "";
    const char* maskPos = "";
    const char* selected = "";
    const char* locked = "";
};

namespace ItemCell {

// The table entries of a cell's shared parts, held in its member `parts`, at the paths its layout
// gives them; a part without a path has no entry.
template <typename W, typename B>
UIChildren<W> Children(ItemCellParts B::*parts, const ItemCellPaths& paths) {
    using P = ItemCellParts;
    const std::pair<const char*, engine::Handle<engine::UiImage> P::*> images[] = {
        {paths.bgQuality, &P::bgQuality},
        {paths.itemIcon, &P::itemIcon},
        {paths.gradeFrame, &P::gradeFrame},
        {paths.posBg, &P::posBg},
        {paths.posIcon, &P::posIcon}};
    const std::pair<const char*, engine::Handle<engine::Text> P::*> texts[] = {
        {paths.gradeValue, &P::gradeValue},
        {paths.level, &P::level},
        {paths.count, &P::count},
        {paths.name, &P::name}};
    const std::pair<const char*, engine::Handle<engine::SceneObject> P::*> objects[] = {
        {paths.super, &P::super},     {paths.grade, &P::grade},       {paths.wearTag, &P::wearTag},
        {paths.synTag, &P::synTag},   {paths.mask, &P::mask},         {paths.maskGrade, &P::maskGrade},
        {paths.maskPos, &P::maskPos}, {paths.selected, &P::selected}, {paths.locked, &P::locked}};
    UIChildren<W> children;
    const auto add = [&](const auto& list) {
        for (const auto& [path, field] : list) {
            if (*path != '\0')
                children.push_back({path, parts, field});
        }
    };
    add(images);
    add(texts);
    add(objects);
    return children;
}

inline constexpr const char* kEquipAtlas = "SpriteAtlas/Icons/Equip";

// A sprite of the equipment icon atlas; null, without an error, when the atlas has no such sprite.
std::shared_ptr<const engine::Sprite> EquipSprite(std::string_view name);
bool IsEquipment(int id);

void SetActive(const engine::Handle<engine::SceneObject>& part, bool active);
void SetActive(const engine::Handle<engine::UiImage>& part, bool active);
void SetActive(const engine::Handle<engine::Text>& part, bool active);
void SetText(const engine::Handle<engine::Text>& part, std::string text);
// Sets the sprite of the equipment atlas by name; a name the atlas lacks leaves the image as it was.
void SetSprite(const engine::Handle<engine::UiImage>& part, std::string_view name, bool nativeSize = false);
// The item row's name in the current language; empty when the item has no row.
void SetName(const engine::Handle<engine::Text>& part, int id);
// "x 12.3K": the short form of the count, as every reward cell shows it.
std::string CountText(int count);

// Shows or hides a grade frame with its number; without a frame the number is emptied.
void SetGrade(ItemCellParts& parts, bool active, std::string_view source, int grade);
void SetPosBg(ItemCellParts& parts, bool active, std::string_view bgSource);
void SetMarker(ItemCellParts& parts, bool active, GameModule::BackpackType type);

// The merge-screen look: tags and masks off, the count kept only `withCount`, then the state's own
// marks; the marker and grade masks join a masked equipment cell as `maskPos` / `maskGrade` say.
void SetSynState(ItemCellParts& parts, SynItemState state, bool withCount, bool maskPos, bool maskGrade);

} // namespace ItemCell
