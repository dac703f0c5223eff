/*
 * Builds the relative resource paths of battle objects: a folder per kind with an optional ID
 * behind it, and fixed names for damage and cure texts.
 */
#include "shell/GameDefine.h"

namespace GameDefine {

std::string ResourcePathDefine::GetResourcePath(ResourcePath type) {
    switch (type) {
    case ResourcePath::Bullet:
        return "Bullet/";
    case ResourcePath::Effect:
        return "Effect/";
    case ResourcePath::Follower:
        return "Follower/";
    case ResourcePath::Hero:
        return "Hero/";
    case ResourcePath::Monster:
        return "Monster/";
    case ResourcePath::Text:
        return "Text/";
    case ResourcePath::Item:
        return "Item/";
    case ResourcePath::Weapon:
        return "Weapon/";
    }
    // Reached when a number outside the enumeration was cast to it; the overload with an ID then
    // returns the ID alone.
    return {};
}

std::string ResourcePathDefine::GetResourcePath(ResourcePath type, std::string_view ID) {
    return GetResourcePath(type).append(ID);
}

std::string ResourcePathDefine::GetDamageTextResoucePath(float damageRatio, bool cirt, bool superrCrit) {
    if (cirt) {
        return "Text/crit";
    }
    if (superrCrit) {
        return "Text/super_crit";
    }
    // Written so that a ratio that is not a number falls through to the largest sheet.
    if (damageRatio <= 5.0f) {
        // The limits are inclusive: 5.0 stays here, 5.1 takes ratio_5_10 and 10.1 the last sheet.
        return "Text/ratio_5";
    }
    if (damageRatio <= 10.0f) {
        return "Text/ratio_5_10";
    }
    return "Text/ratio_10";
}

std::string ResourcePathDefine::GetCureTextResoucePath() {
    return "Text/cure";
}

} // namespace GameDefine
