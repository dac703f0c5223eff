/*
 * Checks what components do when they leave an entity and their slot is used again. A pool resets
 * a component on removal, but some fields survive by design, so the tests fill a component, remove
 * it, add one again and look at both kinds. The reset also has effects outside the component: it
 * fires remove handlers, releases behaviours and gives up scene objects. Whatever these reach has
 * to outlive the removal.
 */
#include "battle/world/Components.h"
#include "engine/assets/SceneObjectPool.h"
#include "engine/ecs/World.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using namespace GameComponents;

// Counts the two calls apart, since leaving and releasing are separate steps. Release only counts
// here, as the object lives on the test's stack.
class CountingBehaviour : public IMonsterBehaviour {
public:
    void OnExit() override { ++exits; }
    void Release() override { ++releases; }
    int exits = 0;
    int releases = 0;
};

TEST(Components, ResetsSetWhatTheyResetAndKeepTheRest) {
    engine::ecs::World world;
    const int e = world.NewEntity();
    auto& transform = world.GetPool<Common::TransformComponent>().Add(e);
    EXPECT_EQ(transform.scale, glm::vec2(1.0f));
    EXPECT_EQ(transform.matrix, glm::mat4(1.0f));
    EXPECT_EQ(world.GetPool<Rendering::ColorComponent>().Add(e).lerpColor, glm::vec4(1, 1, 1, 0));
    // This is the most negative float; the limit named min would be the smallest positive one.
    EXPECT_EQ(world.GetPool<Tween::MoveLerpToComponent>().Add(e).min, std::numeric_limits<float>::lowest());

    auto& caster = world.GetPool<Element::CasterComponent>().Add(e);
    EXPECT_EQ(caster.parent, -1);
    caster.camp = Element::CharacterCamp::MONSTER;
    // Indexing the map is enough to insert an empty entry for 7, which is looked for after the
    // reset.
    caster.buffs[7];
    caster.parent = 3;
    caster.destroyTime = 2.0f;
    auto& index = world.GetPool<Rendering::SpriteIndexComponent>().Add(e);
    index = {4, 2, 9};
    world.DelEntity(e);

    const int again = world.NewEntity();
    // The checks below mean something only if the same entity comes back, so the test stops here
    // otherwise.
    ASSERT_EQ(again, e);
    const auto& reused = world.GetPool<Element::CasterComponent>().Add(again);
    EXPECT_EQ(reused.camp, Element::CharacterCamp::MONSTER) << "camp survives the reset";
    EXPECT_EQ(reused.buffs.count(7), 1u) << "so does the buff map";
    EXPECT_EQ(reused.parent, -1);
    EXPECT_EQ(reused.destroyTime, 0.0f);
    const auto& sprite = world.GetPool<Rendering::SpriteIndexComponent>().Add(again);
    // The three fields were 4, 2 and 9: the index survives, while the state and its frame go back
    // to 0.
    EXPECT_EQ(sprite.index, 4);
    EXPECT_EQ(sprite.state, 0);
    EXPECT_EQ(sprite.stateIndex, 0);
}

TEST(Components, RemoveEventFiresEverySubscriberOnceWhenItLeaves) {
    // Declared outside the block because the world's end still calls a handler that writes to it.
    int calls = 0;
    {
        engine::ecs::World world;
        auto& pool = world.GetPool<Common::RemoveEventComponent>();
        const int a = world.NewEntity();
        auto& event = pool.Add(a);
        event.AddHandler([&] { ++calls; });
        // Adds 100 so that a handler wrongly left in place would stand out from the two that add
        // 1.
        const int dropped = event.AddHandler([&] { calls += 100; });
        event.AddHandler([&] { ++calls; });
        event.RemoveHandler(dropped);
        world.DelEntity(a);
        EXPECT_EQ(calls, 2);
        pool.Add(world.NewEntity());
        EXPECT_EQ(calls, 2) << "a fresh slot calls nothing";
        pool.Add(world.NewEntity()).AddHandler([&] { ++calls; });
    }
    EXPECT_EQ(calls, 3) << "the world going fires the rest";
}

TEST(Components, BehavioursGoBackToTheirPoolsWhenTheComponentLeaves) {
    engine::ecs::World world;
    // Declared after the world and so destroyed before it; the component pointing here has to go
    // before the test ends.
    CountingBehaviour monster;
    const int e = world.NewEntity();
    world.GetPool<Element::MonsterComponent>().Add(e).behaviour = &monster;
    // A second component keeps the entity from being empty once the monster component is removed,
    // as it is used again below.
    world.GetPool<Common::RefComponent>().Add(e);
    world.GetPool<Element::MonsterComponent>().Del(e);
    EXPECT_EQ(monster.releases, 1);
    EXPECT_EQ(monster.exits, 0) << "exit is the removal's business, not the reset's";

    struct SkillDouble : ISkillBehaviour {
        void OnExit() override { ++exits; }
        void Release() override { ++releases; }
        int exits = 0;
        int releases = 0;
    } skillBehaviour;
    auto& skill = world.GetPool<Skill::SKillComponent>().Add(e);
    skill.behaviour = &skillBehaviour;
    skill.damage = 50.0;
    skill.isDirty = true;
    // The exit is called by hand before the removal, which then adds only the release: one of
    // each.
    skill.OnExit();
    world.GetPool<Skill::SKillComponent>().Del(e);
    EXPECT_EQ(skillBehaviour.exits, 1);
    EXPECT_EQ(skillBehaviour.releases, 1);
    const auto& fresh = world.GetPool<Skill::SKillComponent>().Add(e);
    EXPECT_EQ(fresh.damage, 0.0);
    EXPECT_FALSE(fresh.isDirty);
    EXPECT_EQ(fresh.behaviour, nullptr);
}

TEST(Components, SceneObjectsGoBackToThePoolOrAreDestroyed) {
    engine::Scene scene;
    engine::SceneObjectPool objectPool(scene);
    // A static pointer to a local, so it is cleared at the end of the test, before the pool it
    // points to is gone.
    Common::GameObjectComponent::ObjectPool = &objectPool;
    engine::ecs::World world;
    auto& pool = world.GetPool<Common::GameObjectComponent>();
    engine::SceneObject* own = scene.Create("own");
    const int a = world.NewEntity();
    auto& object = pool.Add(a);
    object.gameObject = own;
    object.layer = 5;
    // With pooling off, the scene object is marked for destruction instead of being given back; it
    // can still be asked about that mark.
    object.usePool = false;
    object.isAttach = true;
    world.DelEntity(a);
    EXPECT_TRUE(own->Destroying());
    const auto& reused = pool.Add(world.NewEntity());
    EXPECT_EQ(reused.layer, 5) << "the layer stays";
    EXPECT_FALSE(reused.isAttach);
    EXPECT_FALSE(reused.gameObject);
    Common::GameObjectComponent::ObjectPool = nullptr;
}

TEST(Components, MonsterKinds) {
    Element::MonsterComponent monster{};
    // Each pair is the special flag, then the neutral one. The types sit on both sides of the
    // limits: 5 to 8 are special, 4 is not, and 9 is neutral.
    const std::vector<std::pair<int, std::pair<bool, bool>>> kinds{
        {0, {false, false}}, {4, {false, false}}, {5, {true, false}}, {8, {true, false}}, {9, {false, true}}};
    for (const auto& [type, expected] : kinds) {
        monster.type = static_cast<GameConfig::Enum::MonsterType>(type);
        EXPECT_EQ(monster.IsSpecial(), expected.first) << type;
        EXPECT_EQ(monster.IsNeutral(), expected.second) << type;
    }
}

} // namespace
