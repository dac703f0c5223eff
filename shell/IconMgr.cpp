/*
 * Active loads the nine atlases in one pass from the SpriteAtlas folder; until an atlas is loaded,
 * every lookup in it returns null.
 */
#include "shell/IconMgr.h"

#include "engine/assets/Assets.h"

void IconMgr::Atlas::Load() {
    spriteAtlas = engine::Assets::Instance().LoadAtlas("SpriteAtlas/" + path_);
}

const engine::Sprite* IconMgr::Atlas::Get(std::string_view name) const {
    return spriteAtlas != nullptr ? spriteAtlas->Find(name) : nullptr;
}

void IconMgr::Active() {
    for (Atlas* atlas : {&skill, &equip, &chapter, &talent, &shop, &frameItem, &weaponUI, &common, &lobby}) {
        atlas->Load();
    }
}
