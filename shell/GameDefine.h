#pragma once

#include <array>
#include <string>
#include <string_view>

namespace GameDefine {

// Kinds of battle resources, each with its own folder; stored as a number.
enum class ResourcePath : int {
    Bullet = 0,
    Effect = 1,
    Follower = 2,
    Hero = 3,
    Monster = 4,
    Text = 5,
    Item = 6,
    Weapon = 7
};

struct ResourcePathDefine {
    // Empty for a value outside the enumeration.
    static std::string GetResourcePath(ResourcePath type);
    static std::string GetResourcePath(ResourcePath type, std::string_view ID);
    static std::string GetDamageTextResoucePath(float damageRatio, bool cirt, bool superrCrit);
    static std::string GetCureTextResoucePath();
};

struct ModuleDefine {
    // The wear slots in display order, as BackpackType values: Weapons, Clothes, Necklace, Belt,
    // Glove, Shose. Plain numbers, so shared definitions need not include the lobby tables.
    static constexpr std::array<int, 6> EquipmentPosType{0, 1, 2, 3, 4, 5};
};

struct SettingDefine {
    // Preferences; both default to 1 (on).
    static constexpr const char* MusicEnable = "MusicEnable";
    static constexpr const char* SoundEnable = "SoundEnable";
    // Preference holding the inverse of the switch: 0, the default, means vibration on.
    static constexpr const char* VibrationEnable = "VibrationEnable";
    // Settings-store entries of the cloud archive's change counter (low and high part).
    static constexpr const char* FlagID = "FlagID";
    static constexpr const char* FlagIDBig = "FlagIDBig";
};

struct LobbyDefine {
    static constexpr const char* ViewPath = "Lobby/View/";
    // {0} is the widget name.
    static constexpr const char* WidgetPath = "UI/Lobby/Widget/{0}";
    static constexpr const char* RedotWidgetPath = "UI/Lobby/Widget/RedotWidget";
    static constexpr const char* DrawCardBtnWidgetPath =
        "UI/Lobby/Widget/LobbyCenterWidget/Shop/DrawCardBtnWidget";
    static constexpr const char* EquipmentItemPath =
        "UI/Lobby/Widget/LobbyCenterWidget/Equipment/EquipmentItemWidget";
    static constexpr const char* ItemEquipWidgetPath =
        "UI/Lobby/Widget/LobbyCenterWidget/Equipment/ItemEquipWidget";
    static constexpr const char* ItemPartEquipWidgetPath =
        "UI/Lobby/Widget/LobbyCenterWidget/Equipment/ItemPart_EquipPanel";
    static constexpr const char* ItemPartEquipWidgetEffectPath =
        "UI/Lobby/Widget/LobbyCenterWidget/Equipment/ItemPart_EquipPanelEffect";
    static constexpr const char* GuidePath = "Lobby/GuideView/";
    // Seconds a lobby tab panel takes to slide in.
    static constexpr float PalenSlideTime = 0.4f;
};

} // namespace GameDefine
