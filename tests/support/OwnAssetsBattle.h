#pragma once

#include "battle/world/battle_fixture.h"

#include "battle/rules/GlobalService.h"
#include "battle/rules/HeroService.h"
#include "shell/ConfigMgr.h"

#include <filesystem>
#include <memory>

// A battle over an assets folder of the suite's own, made once per process by `MakeAssets`: its
// tables are loaded for the suite, the shipped ones again after it, and every test starts with
// the global and hero services.
template <std::filesystem::path (*MakeAssets)()> class OwnAssetsBattle : public BattleFixture {
protected:
    static void SetUpTestSuite() {
        static const std::filesystem::path root = MakeAssets();
        UseAssetsOf(root);
    }
    static void TearDownTestSuite() { UseShippedAssets(); }
    void SetUp() override {
        BattleFixture::SetUp();
        ASSERT_TRUE(ConfigMgr::Instance().IsLoaded()) << ConfigMgr::Instance().LoadError();
        GameService::SetMaker(GameService::Slot::GlobalService,
                              [] { return std::make_unique<GlobalService>(); });
        GameService::SetMaker(GameService::Slot::HeroService, [] { return std::make_unique<HeroService>(); });
    }
};
