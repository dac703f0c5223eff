/*
 * Loads the shipped tables through the ConfigMgr singleton and checks that loading logs no error.
 */
#include "config/lobby/ShopTables.h"
#include "config/lobby/TaskTables.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "shell/ConfigMgr.h"

#include <gtest/gtest.h>

namespace {

TEST(ShippedLobbyData, EveryTableLoadsThroughTheRegistryWithoutError) {
    // Capturing starts before the load so that errors logged during it are counted, and the asset
    // root has to be set before Active() reads from it.
    engine::log::Capture capture;
    engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
    ConfigMgr::Instance().Active();
    EXPECT_TRUE(ConfigMgr::Instance().IsLoaded()) << ConfigMgr::Instance().LoadError();
    EXPECT_EQ(capture.Count(engine::log::Level::Error, ""), 0);
    ASSERT_EQ(GameConfig::Tables::LoadOrder.size(), 90u);
    EXPECT_EQ(GameConfig::Tables::LoadOrder[48], "TbExternalPropItem");
    EXPECT_EQ(GameConfig::Tables::LoadOrder.back(), "TbSevenDay");
    const auto& tables = ConfigMgr::Instance().Tables();
    EXPECT_FALSE(tables.TbSevenDay().DataList().empty());
    EXPECT_FALSE(tables.TbShopGoldCoin().DataList().empty());
    // The manager is shared by the whole process, so the loaded tables are released for later
    // tests.
    ConfigMgr::Instance().Release();
}

} // namespace
