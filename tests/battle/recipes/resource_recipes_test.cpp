/*
 * Checks how resource rows become entities: frame assets turn into single or instanced sprites,
 * templates into pooled scene objects, and displays delete themselves when their content has run
 * out. The fixture writes a small assets folder, loads the shipped tables first and then points
 * the asset root at that folder. Tests call a recipe, get back the entity and a content pointer,
 * and compare border, duration, layer and pool membership with the numbers written into the files.
 * The object pool belongs to the fixture and is reached through a static pointer, so it must be
 * set before the battle starts and unset after it ends.
 */
#include "battle/world/EcsComponent.h"
#include "battle/world/anim/FrameContent.h"
#include "battle/world/anim/PrefabContent.h"
#include "battle/world/battle_fixture.h"
#include "battle/world/physics/PhysicsComponents.h"
#include "battle/world/render/RenderLayer.h"
#include "engine/anim/Standins.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneObjectPool.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "shell/ConfigMgr.h"

#include <filesystem>
#include <string>

namespace {

using namespace GameComponents::Common;
using namespace GameComponents::Rendering;
using GameConfig::Enum::ResourceType;
using GameDefine::ResourcePath;

// A running battle over its own assets: frame assets "Default" (20 x 20), "Monster/m1" and
// "Bullet/b1" (40 x 20, 0.5 s), the glyph sheet "Text/glyphs"; templates "Effect/boom" (a PrefabContent on
// the Effect layer with a box and particles of 1.5 s and 3 s, also as "Monster/boom"), "Effect/timed" (0.75 s
// authored over particles of 3 s) and "Effect/plain" (nothing).
class ResourceRecipesTest : public BattleFixture {
protected:
    // The order matters. The folder is written and the tables are read once per process, the root
    // then moves to the test's folder, and the object pool is in place before the battle starts.
    // The frame contents are activated last, when the root already names the folder they come
    // from.
    void SetUp() override {
        BattleFixture::SetUp();
        static const std::filesystem::path root = [] {
            const TestAssetFolder folder("resource_test_assets");
            folder.Put("Art/Frame/Default.json", PlainFrames(20, 20, "1"));
            folder.Put("Art/Frame/Monster/m1.json", PlainFrames(40, 20, "0.5"));
            folder.Put("Art/Frame/Bullet/b1.json", PlainFrames(40, 20, "0.5"));
            std::string glyphs;
            // Writes 13 equal clips. The comma goes in front of all but the first, so the joined
            // text stays a valid JSON array.
            for (int i = 0; i < 13; ++i)
                glyphs +=
                    (i ? "," : "") +
                    std::string(
                        R"({"name": "g", "during": 0, "frames": [{"shape": "rect", "size": [20, 30]}]})");
            folder.Put("Art/Frame/Text/glyphs.json", R"({"rendererLayer": 9, "clips": [)" + glyphs + "]}");
            folder.Put("Setting/FrameSetting.json", "{}");
            const std::string boom =
                R"({"name": "boom", "components": [{"type": "PrefabContent", "settings":)"
                R"( {"rendererLayer": 8, "box": {"size": [2, 1], "offset": [0.5, 0]}}}],)"
                R"( "children": [{"name": "a", "components": [{"type": "ParticleSystem", "settings": {"duration": 1.5}}]},)"
                R"( {"name": "b", "components": [{"type": "ParticleSystem", "settings": {"duration": 3}}]}]})";
            folder.Put("Templates/Effect/boom.json", boom);
            folder.Put("Templates/Monster/boom.json", boom);
            folder.Put(
                "Templates/Effect/timed.json",
                R"({"name": "timed", "components": [{"type": "PrefabContent", "settings": {"druation": 0.75}}],)"
                R"( "children": [{"name": "a", "components": [{"type": "ParticleSystem", "settings": {"duration": 3}}]}]})");
            folder.Put("Templates/Effect/plain.json", R"({"name": "plain"})");
            return folder.root;
        }();
        // The shipped tables, read once before the assets move to the test's own folder.
        static const bool config = [] {
            // The root is set here because the tables are not in the test's folder. The outcome is
            // kept in the static, so that the assertion below can fail each test and not just the
            // first.
            engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
            ConfigMgr::Instance().Active();
            return ConfigMgr::Instance().IsLoaded();
        }();
        ASSERT_TRUE(config);
        engine::Assets::Instance().SetRoot(root);
        PrefabContent::Register();
        // A static pointer to a member of this fixture: it has to be unset before the fixture
        // goes, or the next battle would reach a dead pool.
        GameObjectComponent::ObjectPool = &objects;
        host.SetUp();
        FrameContentMgr::Instance().Active();
    }
    // The battle is cleared first, while the object pool can still take its instances back. Only
    // then is the pointer unset and the pool emptied. The root returns to the shipped assets for
    // whatever test runs next.
    void TearDown() override {
        host.Clear();
        FrameContentMgr::Instance().Release();
        GameObjectComponent::ObjectPool = nullptr;
        objects.Clear();
        engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
        BattleFixture::TearDown();
    }
    GameMgr& Mgr() { return GameMgr::Instance(); }
    GameMgr::EcsPools& Pools() { return Mgr().Pool(); }

    engine::SceneObjectPool objects;
    EcsComponent host;
};

TEST_F(ResourceRecipesTest, FrameResourcesAreSingleSpritesOnlyForUnits) {
    struct Case {
        ResourcePath path;
        const char* id;
        bool single;
    };
    // Files exist for Monster/m1 and Bullet/b1 alone. The other labels fall back to the default
    // frames, which does not disturb the test: the kind of sprite depends on the path, and the
    // expected content comes from the same lookup.
    const Case cases[] = {
        {ResourcePath::Monster, "m1", true},  {ResourcePath::Hero, "m1", true},
        {ResourcePath::Follower, "m1", true}, {ResourcePath::Bullet, "b1", false},
        {ResourcePath::Effect, "b1", false},  {ResourcePath::Item, "b1", false},
        {ResourcePath::Text, "b1", false},    {ResourcePath::Weapon, "b1", false},
    };
    for (const Case& c : cases) {
        const IResourceContent* content = nullptr;
        const int e = Mgr().CreateResourceContent(ResourceType::FRAME, c.id, c.path, {3.0f, -2.0f}, content);
        const std::string label = GameDefine::ResourcePathDefine::GetResourcePath(c.path, c.id);
        EXPECT_EQ(Pools().SpritePool->Has(e), c.single) << label;
        EXPECT_EQ(Pools().ColorPool->Has(e), c.single) << label;
        // Exactly one of the two holds: an entity has an instance component when it is not a
        // single sprite.
        EXPECT_NE(Pools().SpriteInstancePool->Has(e), c.single) << label;
        EXPECT_EQ(Pools().TransformPool->Get(e).position, glm::vec2(3.0f, -2.0f)) << label;
        EXPECT_EQ(Pools().TransformPool->Get(e).scale, glm::vec2(1.0f)) << label;
        EXPECT_EQ(Pools().SpriteNewStatePool->Get(e).state, 0) << label;
        EXPECT_TRUE(Pools().SpriteNewStatePool->Get(e).force) << label;
        ASSERT_NE(content, nullptr) << label;
        // Filled in by the lookup on the next line, which returns the content and its index
        // together.
        int index = -1;
        EXPECT_EQ(content, FrameContentMgr::Instance().GetFrameConent(label, index)) << label;
        EXPECT_EQ(Pools().SpriteIndexPool->Get(e).index, index) << label;
    }
}

TEST_F(ResourceRecipesTest, FrameContentGivesBorderAndDurationAndTheShortFormForwards) {
    const IResourceContent* content = nullptr;
    // The short form takes type and id together in one struct in place of two arguments.
    const GameConfig::Struct::Resource res(ResourceType::FRAME, "m1");
    const int e = Mgr().CreateResourceContent(res, ResourcePath::Monster, {0.0f, 0.0f}, content);
    EXPECT_TRUE(Pools().SpritePool->Has(e));
    ASSERT_NE(content, nullptr);
    // The border's first column is half the size in world units at 100 pixels a unit: 40 x 20
    // pixels give 0.2 x 0.1.
    EXPECT_EQ(content->GetBorder()[0], glm::vec2(0.2f, 0.1f));
    EXPECT_FLOAT_EQ(content->GetDuration(), 0.5f);
}

TEST_F(ResourceRecipesTest, MissingFrameAssetShowsTheDefault) {
    const IResourceContent* content = nullptr;
    const int e =
        Mgr().CreateResourceContent(ResourceType::FRAME, "nowhere", ResourcePath::Bullet, {}, content);
    // The default frames sit at index 0, so an unknown name still gives an entity that can be
    // drawn and a content that is not null.
    EXPECT_EQ(Pools().SpriteIndexPool->Get(e).index, 0);
    EXPECT_EQ(content, FrameContentMgr::Instance().GetFrameConent(0));
    // Half of 20 pixels at 100 a unit.
    EXPECT_EQ(content->GetBorder()[0], glm::vec2(0.1f));
}

TEST_F(ResourceRecipesTest, PrefabResourceIsAPooledSceneObjectAtItsLayersDrawOrder) {
    // Units too: only frame resources tell single from instanced sprites.
    for (const ResourcePath path : {ResourcePath::Effect, ResourcePath::Monster}) {
        const IResourceContent* content = nullptr;
        const int e = Mgr().CreateResourceContent(ResourceType::PREFAB, "boom", path, {1.0f, 2.0f}, content);
        ASSERT_TRUE(Pools().GameObjectPool->Has(e));
        EXPECT_FALSE(Pools().SpritePool->Has(e));
        EXPECT_FALSE(Pools().SpriteInstancePool->Has(e));
        const auto& object = Pools().GameObjectPool->Get(e);
        EXPECT_TRUE(object.usePool);
        // The template names layer 8, and the object gets that layer's draw order, not the bare
        // number.
        EXPECT_EQ(object.layer, RenderLayer::GetLayerValue(RendererLayer::Effect));
        EXPECT_EQ(Pools().TransformPool->Get(e).position, glm::vec2(1.0f, 2.0f));
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content, object.gameObject.Get()->GetComponent<PrefabContent>());
        // The authored box of 2 x 1 comes back as half sizes 1 x 0.5 in the first column, its
        // offset unchanged in the second.
        EXPECT_EQ(content->GetBorder(), glm::mat2(glm::vec2(1.0f, 0.5f), glm::vec2(0.5f, 0.0f)));
        // No time is authored, so the longest particle system counts: 3 s out of 1.5 s and 3 s.
        EXPECT_FLOAT_EQ(content->GetDuration(), 3.0f);
        // Read after GetDuration on purpose: the template leaves this field unset, so the 3 s in
        // it were stored from the particles.
        EXPECT_FLOAT_EQ(static_cast<const PrefabContent*>(content)->druation, 3.0f) << "kept";
        // Deleted within the loop, so each path's template has its one instance back before the
        // idle count is read.
        Mgr().Delete(e);
        // Deleting the entity gave the instance back to the pool.
        EXPECT_EQ(objects.IdleCount(GameDefine::ResourcePathDefine::GetResourcePath(path, "boom")), 1);
    }
}

TEST_F(ResourceRecipesTest, PrefabContentFallbacks) {
    engine::log::Capture capture;
    const IResourceContent* content = nullptr;
    // An authored time wins over the particles.
    Mgr().CreateResourceContent(ResourceType::PREFAB, "timed", ResourcePath::Effect, {}, content);
    // The particles last 3 s, so 0.75 s can only be the authored time.
    EXPECT_FLOAT_EQ(content->GetDuration(), 0.75f);

    // A template without the component gets one: no box, no particles.
    const int plain =
        Mgr().CreateResourceContent(ResourceType::PREFAB, "plain", ResourcePath::Effect, {}, content);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content, Pools().GameObjectPool->Get(plain).gameObject.Get()->GetComponent<PrefabContent>());
    // The added component has no settings to read, so the layer, the half size of 0.5 and the zero
    // offset are its defaults.
    EXPECT_EQ(Pools().GameObjectPool->Get(plain).layer, RenderLayer::GetLayerValue(RendererLayer::BackGroud));
    EXPECT_EQ(content->GetBorder(), glm::mat2(glm::vec2(0.5f), glm::vec2(0.0f)));
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "plain该预制体未添加PrefabContent组件"), 1);
    EXPECT_FLOAT_EQ(content->GetDuration(), 0.0f);

    // A template that cannot be made shows as its frame asset instead.
    const int missing =
        Mgr().CreateResourceContent(ResourceType::PREFAB, "b1", ResourcePath::Bullet, {}, content);
    // No template exists for Bullet/b1 but a frame asset does. The result is the instanced sprite
    // a frame resource gives on this path, with that asset's 0.5 s.
    EXPECT_TRUE(Pools().SpriteInstancePool->Has(missing));
    EXPECT_FALSE(Pools().GameObjectPool->Has(missing));
    EXPECT_FLOAT_EQ(content->GetDuration(), 0.5f);
}

TEST_F(ResourceRecipesTest, DisplaysGoWhenTheirContentHasRunItsTime) {
    struct Case {
        ResourceType type;
        ResourcePath path;
        const char* id;
        float duration;
    };
    // One display of each type, since their durations come from different places: the clip's
    // length and the longest particle system.
    for (const Case& c : {Case{ResourceType::FRAME, ResourcePath::Bullet, "b1", 0.5f},
                          Case{ResourceType::PREFAB, ResourcePath::Effect, "boom", 3.0f}}) {
        const int e = Mgr().CreateDisplay(c.type, c.id, c.path, {1.0f, 1.0f});
        EXPECT_FLOAT_EQ(Pools().DelayDeletePool->Get(e).time, c.duration) << c.id;
        EXPECT_EQ(Pools().TransformPool->Get(e).position, glm::vec2(1.0f)) << c.id;
        // Stops two frames short of the end: 28 of 30 frames for 0.5 s, 178 of 180 for 3 s. The
        // margin absorbs rounding in the summed frame times.
        Frames(static_cast<int>(c.duration * 60.0f) - 2);
        EXPECT_TRUE(Pools().DelayDeletePool->Has(e)) << c.id;
        // Two frames past the end, at frame 32 or 182, the entity must be gone.
        Frames(4);
        EXPECT_FALSE(Pools().DelayDeletePool->Has(e)) << c.id;
    }
    EXPECT_EQ(objects.IdleCount("Effect/boom"), 1) << "the template went back to the pool";
}

TEST_F(ResourceRecipesTest, EffectDisplaySitsOnItsCasterAnchoredOnTheCollider) {
    using GameComponents::Physic2D::ColliderComponent;
    engine::log::Capture capture;
    const int caster = Mgr().CreateSprite({2.0f, 3.0f}, 0, 0);
    // The half height of 0.3 is what the anchor works on below.
    Mgr().World().GetPool<ColliderComponent>().Add(caster).SetSize({0.5f, 0.3f});
    const int bare = Mgr().CreateSprite({-2.0f, 0.0f}, 0, 0);

    // Row 2 of the shipped table: offset (0, 0.2), anchor (0, 1).
    const int shown = Mgr().CreateEffectDisplay(2, caster);
    const int centred = Mgr().CreateEffectDisplay(2, bare);
    const auto& follow = Pools().FollowPool->Get(shown);
    EXPECT_EQ(follow.target, caster);
    // Speed 0 does not hold the display back: after one frame it stands at the target plus the
    // offset.
    EXPECT_FLOAT_EQ(follow.speed, 0.0f);
    EXPECT_NEAR(follow.offset.x, 0.0f, 1e-6f);
    // The anchor of 1 adds the collider's whole half height to the row's offset: 0.2 + 1 * 0.3 =
    // 0.5.
    EXPECT_NEAR(follow.offset.y, 0.5f, 1e-6f);
    EXPECT_NEAR(Pools().FollowPool->Get(centred).offset.y, 0.2f, 1e-6f) << "no collider: the row's offset";
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "has no collider"), 1);
    Frames(1);
    // The caster's y of 3 plus the offset of 0.5.
    EXPECT_NEAR(Pools().TransformPool->Get(shown).position.y, 3.5f, 1e-5f);
    EXPECT_NEAR(Pools().TransformPool->Get(shown).position.x, 2.0f, 1e-5f);

    // An id without a row gives -1 and one error, and no entity to look after.
    EXPECT_EQ(Mgr().CreateEffectDisplay(999, caster), -1);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "effect display 999"), 1);
}

TEST_F(ResourceRecipesTest, TextAndAnimatorObjects) {
    // The glyph sheet is passed on by index, so its name is looked up first.
    int sheet = 0;
    FrameContentMgr::Instance().GetFrameConent("Text/glyphs", sheet);
    const int before = Pools().TextPool->Count();
    Mgr().CreateText(42.0f, {1.0f, 2.0f}, sheet);
    EXPECT_EQ(Pools().TextPool->Count(), before + 1);

    engine::SceneObject* object = objects.Get("Effect/plain");
    // The object was fetched by the caller, so the entity holds that same pointer with usePool
    // off, unlike the objects made from prefab resources.
    const int e = Mgr().AddAnimatorObject({4.0f, 5.0f}, object, 7, "attack");
    EXPECT_TRUE(Pools().AnimPool->Has(e));
    EXPECT_EQ(Pools().AnimeNewStatePool->Get(e).state, "attack");
    const auto& held = Pools().GameObjectPool->Get(e);
    EXPECT_EQ(held.gameObject.Get(), object);
    EXPECT_EQ(held.layer, 7);
    EXPECT_FALSE(held.usePool);
    EXPECT_EQ(Pools().TransformPool->Get(e).position, glm::vec2(4.0f, 5.0f));
}

// Needs no battle, as FromSettings works on the settings alone. The values lie on both sides of
// the range's edges: -1 and 13 give null, 12 still makes a component.
TEST(PrefabContentSettings, RefuseAnUnknownLayer) {
    engine::log::Capture capture;
    EXPECT_EQ(PrefabContent::FromSettings({{"rendererLayer", 13}}), nullptr);
    EXPECT_EQ(PrefabContent::FromSettings({{"rendererLayer", -1}}), nullptr);
    EXPECT_NE(PrefabContent::FromSettings({{"rendererLayer", 12}}), nullptr);
}

} // namespace
