#pragma once

#include "engine/assets/Atlas.h"
#include "engine/core/Singleton.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The nine sprite atlases every screen takes icons from, loaded once at start-up.
class IconMgr : public engine::Singleton<IconMgr> {
public:
    // One atlas, loaded from "SpriteAtlas/" + its path; a missing atlas has no sprites.
    class Atlas {
    public:
        explicit Atlas(std::string path) : path_(std::move(path)) {}
        void Load();
        const std::string& Path() const { return path_; }
        // Null when the atlas holds no sprite of that name.
        const engine::Sprite* Get(std::string_view name) const;
        // The sprite named by the id in decimal.
        const engine::Sprite* Get(std::int32_t id) const { return Get(std::to_string(id)); }

    private:
        std::string path_;
        std::shared_ptr<const engine::Atlas> spriteAtlas;
    };

    void Active() override;

    const Atlas& Skill() const { return skill; }
    const Atlas& Equip() const { return equip; }
    const Atlas& Chapter() const { return chapter; }
    const Atlas& Talent() const { return talent; }
    const Atlas& Shop() const { return shop; }
    const Atlas& FrameItem() const { return frameItem; }
    const Atlas& WeaponUI() const { return weaponUI; }
    const Atlas& Common() const { return common; }
    const Atlas& Lobby() const { return lobby; }

private:
    Atlas skill{"Icons/Skill"};
    Atlas equip{"Icons/Equip"};
    Atlas chapter{"Icons/Chapter"};
    Atlas talent{"Icons/Talent"};
    Atlas shop{"Icons/Shop"};
    Atlas frameItem{"Frame/Item"};
    Atlas weaponUI{"Others/UI_Weapon"};
    Atlas common{"Icons/Common"};
    Atlas lobby{"Others/UI_Lobby"};
};
