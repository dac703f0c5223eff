/*
 * Fills a battle world by hand and keeps it busy. The constructor sets up the camera, the host and
 * the sprite sheets, then uses Spawn to place a hero, a ring of monsters and a cloud of small
 * sprites. After that an Update hook calls Hit on every fifth frame. Spawn and Hit share the
 * component pools of GameMgr, where an entity number is the key, and monsters_ keeps the numbers
 * Hit may choose from.
 */
#include "app/BattleDrawDemo.h"

#include "battle/world/GameMgr.h"
#include "battle/world/anim/CurveMgr.h"
#include "battle/world/anim/FrameContent.h"
#include "battle/world/feedback/TextService.h"
#include "engine/scene/Scene.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

using namespace GameComponents;

BattleDrawDemo::BattleDrawDemo() {
    engine::SceneObject* eye = engine::Scene::Main().Create("Battle Camera");
    eye->SetLocalPosition({0, 0, -10});
    camera_ = eye->AddComponent<engine::Camera>();
    camera_->SetSize(6.4f);
    camera_->SetClearColor({0.16f, 0.2f, 0.16f, 1});
    host_.SetUp();
    FrameContentMgr::Instance().Active();
    CurveMgr::Instance().Active();
    FrameContentMgr::Instance().LoadSpriteContent(std::vector<std::string>{
        "Hero/hero", "Monster/bat", "Monster/slime", "Monster/skeleton", "Monster/mage", "Monster/golem",
        "Monster/charger", "Bullet/bullet_pistol", "Bullet/bullet_orb", "Bullet/bullet_flame",
        "Bullet/bullet_shard", "Item/exp_small", "Item/exp_medium", "Item/exp_large", "Item/coin",
        "Text/ratio_5", "Text/ratio_10", "Text/crit", "Text/cure"});

    Spawn("Hero/hero", {0, 0}, true);
    const std::array<const char*, 6> monsters = {"Monster/bat",  "Monster/slime", "Monster/skeleton",
                                                 "Monster/mage", "Monster/golem", "Monster/charger"};
    // 0.5236 radians is 30 degrees, so twelve steps close the ring, an ellipse 2.6 wide and 3.2
    // high from the centre. At i = 3 the monster stands at about (2.6, 0). With six visuals, i and
    // i + 6 look alike and face each other across the ring.
    for (int i = 0; i < 12; ++i) {
        const float angle = static_cast<float>(i) * 0.5236f;
        monsters_.push_back(Spawn(monsters[static_cast<size_t>(i) % monsters.size()],
                                  {2.6f * std::sin(angle), 3.2f * std::cos(angle)}, true));
    }
    const std::array<const char*, 8> bits = {
        "Bullet/bullet_pistol", "Bullet/bullet_orb", "Bullet/bullet_flame", "Item/exp_small", "Item/coin",
        "Item/exp_medium",      "Item/exp_large",    "Bullet/bullet_shard"};
    // The step of 2.39996 radians is the golden angle, about 137.5 degrees, which keeps neighbours
    // from lining up in spokes. The radius climbs from 1.0 to 5.4 over 23 sprites and then starts
    // again.
    for (int i = 0; i < 160; ++i) {
        const float r = 1.0f + static_cast<float>(i % 23) * 0.2f;
        const float angle = static_cast<float>(i) * 2.39996f;
        Spawn(bits[static_cast<size_t>(i) % bits.size()],
              {r * std::sin(angle) * 0.8f, r * std::cos(angle) * 1.2f}, false);
    }
    update_ = engine::FrameLoop::Instance().AddHook(engine::FramePhase::Update, [this] {
        if (++frame_ % 5 == 0) {
            Hit();
        }
    });
}

BattleDrawDemo::~BattleDrawDemo() {
    // The hook captures `this` and reads the pools, so it goes before the host is cleared.
    update_ = {};
    host_.Clear();
    FrameContentMgr::Instance().Release();
}

// Returns the new entity's number. `single` chooses the drawing components: SpritePool with a
// colour of its own, or SpriteInstancePool without one. Hit flashes only entities spawned as
// single.
int BattleDrawDemo::Spawn(const char* visual, glm::vec2 position, bool single) {
    GameMgr& mgr = GameMgr::Instance();
    auto& pools = mgr.Pool();
    const int e = mgr.World().NewEntity();
    auto& transform = pools.TransformPool->Add(e);
    transform.position = position;
    int index = 0;
    FrameContentMgr::Instance().GetFrameConent(visual, index);
    pools.SpriteIndexPool->Add(e).index = index;
    pools.SpriteAnimPool->Add(e);
    auto& request = pools.SpriteNewStatePool->Add(e);
    request.state = 0;
    request.force = true;
    if (single) {
        pools.SpritePool->Add(e);
        pools.ColorPool->Add(e);
    } else {
        pools.SpriteInstancePool->Add(e);
    }
    return e;
}

void BattleDrawDemo::Hit() {
    // A xorshift step. It maps zero to zero and never reaches zero from another value, so seed_
    // has to start non-zero.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    GameMgr& mgr = GameMgr::Instance();
    auto& pools = mgr.Pool();
    const int monster = monsters_[seed_ % monsters_.size()];
    const glm::vec2 at = pools.TransformPool->Get(monster).position + glm::vec2(0.0f, 0.6f);
    static const std::array<const char*, 4> sheets = {"Text/ratio_5", "Text/ratio_10", "Text/crit",
                                                      "Text/cure"};
    int sheet = 0;
    FrameContentMgr::Instance().GetFrameConent(sheets[(seed_ >> 8) % sheets.size()], sheet);
    if (auto* text = mgr.Service()->GetService<TextService>()) {
        text->CalAddMoveText(static_cast<float>(seed_ % 30000), at, sheet);
    }
    // A monster that still holds a ColorLerp component gets another number but no second flash.
    // The squash hangs on the same test, so both effects are added as a pair.
    if (!pools.ColorLerpPool->Has(monster)) {
        auto& flash = pools.ColorLerpPool->Add(monster);
        flash.color = {1, 1, 1};
        flash.time = 0.0f;
        flash.duration = 0.5f;
        flash.curveID = static_cast<int>(Curve::DAMAGE_COLOR_LERP);
        auto& squash = pools.ExtrustionToPool->Add(monster);
        squash.duration = 0.5f;
        squash.curveId = static_cast<int>(Curve::DAMAGE_EXTRUSION);
    }
}
