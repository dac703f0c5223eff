/*
 * Loads the icon atlases through the shared icon manager, once from the test assets and once from
 * a folder that doesn't exist, and looks up sprites in them. The asset root has to be set before
 * Active.
 */
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "shell/IconMgr.h"

#include <gtest/gtest.h>

namespace {

TEST(IconMgr, LoadsTheNineAtlasesAndFindsSpritesByNameOrNumber) {
    engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
    engine::log::Capture capture;
    IconMgr& icons = IconMgr::Instance();
    icons.Active();
    EXPECT_EQ(capture.Count(engine::log::Level::Error, ""), 0);
    const engine::Sprite* byName = icons.Skill().Get("201");
    ASSERT_NE(byName, nullptr);
    // The number finds the very same sprite as its name written in digits.
    EXPECT_EQ(icons.Skill().Get(201), byName);
    EXPECT_NE(icons.WeaponUI().Get("aim_pistol"), nullptr);
    EXPECT_EQ(icons.Skill().Get("no such sprite"), nullptr);
    EXPECT_EQ(icons.Lobby().Path(), "Others/UI_Lobby");
    // Released so that the next Active starts again, under another root.
    icons.Release();
}

TEST(IconMgr, AMissingAtlasHasNoSprites) {
    engine::Assets::Instance().SetRoot("/nonexistent-assets");
    IconMgr& icons = IconMgr::Instance();
    icons.Active();
    EXPECT_EQ(icons.Skill().Get(201), nullptr);
    EXPECT_EQ(icons.Common().Get("anything"), nullptr);
    icons.Release();
    // The root is shared by the whole process, so later tests need it put back.
    engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
}

} // namespace
