/*
 * Pins the folder prefix for each kind of resource and the choice of text sheet for damage
 * numbers, including values outside the expected range.
 */
#include "shell/GameDefine.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using GameDefine::ResourcePath;
using GameDefine::ResourcePathDefine;

TEST(ResourcePathDefine, FoldersByKindAndEmptyOutsideTheEnumeration) {
    EXPECT_EQ(ResourcePathDefine::GetResourcePath(ResourcePath::Bullet), "Bullet/");
    EXPECT_EQ(ResourcePathDefine::GetResourcePath(ResourcePath::Weapon), "Weapon/");
    EXPECT_EQ(ResourcePathDefine::GetResourcePath(ResourcePath::Monster, "10001"), "Monster/10001");
    // Values that name no kind give an empty path, without even a slash.
    for (int outside : {-1, 8, 100}) {
        EXPECT_EQ(ResourcePathDefine::GetResourcePath(static_cast<ResourcePath>(outside)), "") << outside;
    }
}

TEST(ResourcePathDefine, DamageTextSheetByCritAndRatio) {
    struct Case {
        float ratio;
        bool crit;
        bool superCrit;
        const char* path;
    };
    // The crit flag wins over super crit, and both win over the ratio. The upper bounds are
    // inclusive: 5 stays in the lowest sheet and 10 in the middle one. Negative ratios use the
    // lowest, and NaN, which fails each comparison, ends in the highest.
    const Case cases[] = {
        {20.0f, true, true, "Text/crit"},
        {1.0f, false, true, "Text/super_crit"},
        {5.0f, false, false, "Text/ratio_5"},
        {-3.0f, false, false, "Text/ratio_5"},
        {5.01f, false, false, "Text/ratio_5_10"},
        {10.0f, false, false, "Text/ratio_5_10"},
        {10.5f, false, false, "Text/ratio_10"},
        {std::numeric_limits<float>::quiet_NaN(), false, false, "Text/ratio_10"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResourcePathDefine::GetDamageTextResoucePath(c.ratio, c.crit, c.superCrit), c.path)
            << c.ratio;
    }
    EXPECT_EQ(ResourcePathDefine::GetCureTextResoucePath(), "Text/cure");
}

} // namespace
