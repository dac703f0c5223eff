/*
 * Runs the single effect kinds against real services and checks what they leave behind in the
 * battle. A test creates an effect from a row id, steps the battle frame by frame where the kind
 * needs time, and then reads transforms, bodies, attribute sets, service state or published
 * events. The rows come from the JSON below, which is merged into the fixture's assets before the
 * tests run, so the expected numbers follow from those rows. Timings count 60 frames to a second.
 */
#include "rules_fixture.h"

#include "battle/rules/BulletService.h"
#include "battle/rules/MonsterService.h"
#include "battle/rules/SkillService.h"
#include "battle/world/GameProcedureDefine.h"
#include "battle/world/StatisticsService.h"
#include "battle/world/camera/CameraService.h"
#include "battle/world/physics/PhysicsComponents.h"
#include "engine/events/EventBus.h"
#include "shell/GameEvents.h"
#include "shell/ScreenEffect.h"
#include "shell/math/MathHelper.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using GameComponents::Physic2D::RigBodyComponent;
using GameConfig::Enum::Attribute;
using GameConfig::Enum::EffectParamType;
using GameConfig::Enum::EffectType;
using GameConfig::Struct::EffetInfo;
using GameConfig::Struct::EffetParam;

// Rows of the effect kinds, on top of the rules' own. Bullet 990001 stands still and never ends.
const char* KindRows = R"({
 "inbullet": [{"ID": 990001, "Name": "probe", "Type": 0, "Res": {"Type": 0, "ID": "bullet_pistol"}, "Shape": 0,
   "Scale": 1, "Mass": 1, "ShapeSize": {"x": 0, "y": 0}, "CollistionType": 1, "HitEffects": [], "DestroyEffects": [],
   "Skills": [], "EffectDelayTime": 0, "IsFlipX": false, "Moment": false, "BlockBullet": false, "BeBlocked": false,
   "EnterAnim": "", "SubType": 0, "EnterSound": "", "HitSound": "", "RemoveSound": "", "MoveType": 0,
   "MoveParams": [], "AutoWarnSize": false, "Speed": 0, "RotateSpeed": 0, "MaxDistance": 0, "MaxEffectTimes": -1,
   "EffectInterval": 0, "MaxDuration": 0, "RefType": 0, "Reflect": 0, "Transmit": 0}],
 "ineffectemittercircle": [
   {"ID": 990001, "BulletID": 990001, "Count": 8, "Interval": 0, "Delay": 0, "Angle": {"x": 0, "y": 360},
    "Radius": 1, "Clockwise": true, "EmitterDir": 4},
   {"ID": 990002, "BulletID": 990001, "Count": 2, "Interval": 0, "Delay": 0, "Angle": {"x": 0, "y": 90},
    "Radius": 1, "Clockwise": false, "EmitterDir": 1}],
 "ineffectemitterline": [{"ID": 990001, "BulletID": 990001, "Count": 3, "Interval": 0.2, "Delay": 1,
   "DisOffset": {"x": 0, "y": 0}, "AngelOffset": {"x": 0, "y": 0}, "EmitterDir": 4}],
 "ineffectbulletsplit": [{"ID": 990001, "Value": 0, "SplitTimes": 1, "SplitCount": 2, "Angle": {"x": -30, "y": 30}}],
 "ineffectmodifyattribute": [
   {"ID": 990001, "AttrType": 1, "Method": 0, "Value": 20, "IgnorClamp": true, "Min": 0, "Max": 0},
   {"ID": 990002, "AttrType": 1, "Method": 1, "Value": 1.5, "IgnorClamp": true, "Min": 0, "Max": 0},
   {"ID": 990003, "AttrType": 25, "Method": 0, "Value": 0.2, "IgnorClamp": true, "Min": 0, "Max": 0},
   {"ID": 990004, "AttrType": 25, "Method": 0, "Value": 50, "IgnorClamp": false, "Min": 0, "Max": 30},
   {"ID": 990005, "AttrType": 25, "Method": 0, "Value": 50, "IgnorClamp": true, "Min": 0, "Max": 30}],
 "ineffectmodifyattributeglobal": [
   {"ID": 990001, "AttrType": 3, "Method": 1, "Value": 0.5, "IgnorClamp": false, "Min": 0, "Max": 10}],
 "ineffectjump": [{"ID": 990001, "EmitterDir": 0, "Duration": 0.5, "Height": 2},
                  {"ID": 990002, "EmitterDir": 0, "Duration": 0, "Height": 2}],
 "ineffectrush": [{"ID": 990001, "EmitterDir": 4, "Duration": 0.25, "Distance": 5},
                  {"ID": 990002, "EmitterDir": 4, "Duration": 0, "Distance": 5}],
 "ineffectskillwarning": [{"ID": 990001, "ResrouceID": "warn_line", "Duration": 1, "Size": {"x": 1, "y": 6}}],
 "ineffectmodifyskill": [{"ID": 990001, "Group": [1001], "Array": [{"Type": 1, "ID": 990001}]}],
 "inmodifyskillcd": [{"ID": 990001, "Value": 0.5, "Method": 1}],
 "ineffectmonsterdie": [{"ID": 990001, "Effects": [{"Type": 17, "ID": 5, "Params": []},
                                                   {"Type": 17, "ID": 6, "Params": []}]}]
})";

// The tests use it directly as a bullet id; Probe + 1 serves as a bullet that no modification
// lists.
constexpr int Probe = 990001;

// Adds the extra rows, the services the effect kinds work with, and helpers to place entities and
// read bullets back. The helpers return entity ids or references into the battle's pools, so they
// are useful only within the running test.
class EffectKinds : public RulesBattle {
protected:
    static void SetUpTestSuite() {
        // The static local builds the merged asset folder once per process; later calls only
        // select it again.
        static const std::filesystem::path root =
            RulesAssetsWith("effect_kinds_assets", nlohmann::json::parse(KindRows));
        UseAssetsOf(root);
    }
    // Each maker hands out a new object through a unique_ptr, so the caller owns the service and
    // no state is shared through the maker itself.
    void AddMakers() override {
        GameService::SetMaker(GameService::Slot::BulletService,
                              [] { return std::make_unique<BulletService>(); });
        GameService::SetMaker(GameService::Slot::MonsterService,
                              [] { return std::make_unique<MonsterService>(); });
        GameService::SetMaker(GameService::Slot::CameraService,
                              [] { return std::make_unique<CameraService>(); });
        GameService::SetMaker(GameService::Slot::SkillService,
                              [] { return std::make_unique<SkillService>(); });
    }
    void SetUp() override {
        RulesBattle::SetUp();
        // The generator is shared by all users of MathHelper, so it is seeded again for each test.
        // Doing it after the base set-up means that draws made there do not shift the sequence a
        // test sees.
        MathHelper::random.InitState(11);
    }
    // The result is dereferenced without a check, so S must be a service that the host really
    // holds.
    template <typename S> S& Service() { return *host.GetGameService()->GetService<S>(); }

    int Placed(glm::vec2 position, float hp = 10.0f) {
        const int e = Caster(hp);
        Pools().TransformPool->Add(e).position = position;
        return e;
    }
    // The caster fills all three entity arguments. A test that needs another target passes it in
    // params, as the knock-back test does with TargetInfo. The configured values, such as VALUE,
    // travel with the effect's own description instead and are moved into it.
    int Effect(EffectType type, int id, int caster, const EffectParamList& params = {},
               std::vector<EffetParam> configured = {}) {
        return Mgr().CreateEffect({type, id, std::move(configured)}, caster, caster, caster, 1.0f, params);
    }
    // The live bullets: where each stands and its flight angle in degrees, in creation order.
    struct Shot {
        glm::vec2 position;
        // 0 points up and 90 points right, so a positive angle turns clockwise.
        float degrees;
    };
    // Takes a snapshot, so bullets made later do not show up in an earlier result. The order is by
    // entity id; once bullets have been deleted and ids come back, match by position or angle
    // instead.
    std::vector<Shot> Shots() {
        std::vector<int> bullets;
        for (int e : Mgr().World().GetFilter<GameComponents::Skill::BulletComponent>().Entities())
            bullets.push_back(e);
        std::sort(bullets.begin(), bullets.end());
        std::vector<Shot> shots;
        for (int e : bullets) {
            const auto& transform = Pools().TransformPool->Get(e);
            shots.push_back({transform.position, transform.rotation * MathHelper::Rad2Deg});
        }
        return shots;
    }
    // Returns the pool's own component, so a test can set it up and later read what an effect did
    // to it.
    RigBodyComponent& Body(int entity, int level = 1) {
        auto& body = Mgr().World().GetPool<RigBodyComponent>().Add(entity);
        body.CollistionLevel = level;
        return body;
    }
};

TEST_F(EffectKinds, CircleEmittersSweepTheirArcFromTheStartDirection) {
    struct Case {
        const char* name;
        int row;
        glm::vec2 facing;
        std::vector<float> degrees;
    };
    // The arc is divided by the count and its end is left out: 360 / 8 gives steps of 45 that stop
    // at 315, so no bullet doubles the one at 0. In the second row 90 / 2 gives 45 again, counted
    // down from 90.
    const Case cases[] = {
        {"clockwise from up", 990001, {0.0f, 1.0f}, {0, 45, 90, 135, 180, 225, 270, 315}},
        // The other way round from the same start: a fan aimed right begins on the right.
        {"counter-clockwise from right", 990002, {1.0f, 0.0f}, {90, 45}},
    };
    for (const Case& c : cases) {
        const int owner = Placed({2.0f, 3.0f});
        Set(owner).AddAttribute<glm::vec2>(AttrCharMap::DIRECTION, c.facing);
        Effect(EffectType::EMI_CIRLCE, c.row, owner);
        Frames(1);
        const auto shots = Shots();
        // Checking the count first makes the position checks below enough: the expected places all
        // differ, so each one must have its own bullet.
        ASSERT_EQ(shots.size(), c.degrees.size()) << c.name;
        // Entity ids are reused, so the shots are matched by where they are.
        for (float degrees : c.degrees) {
            // The row's Radius is 1, so a unit direction is the whole offset from the owner; 90
            // degrees, for instance, gives (3, 3).
            const glm::vec2 expected =
                glm::vec2(2.0f, 3.0f) + MathHelper::Direction(degrees * MathHelper::Deg2Rad);
            EXPECT_TRUE(
                std::any_of(shots.begin(), shots.end(),
                            [&](const Shot& s) { return glm::length(s.position - expected) < 1e-4f; }))
                << c.name << " " << degrees;
        }
        // The ids are copied out first so that deleting does not change the filter while it is
        // being walked. The probe bullets do not end by themselves, and the eight of the first
        // case would spoil the count of the second.
        std::vector<int> fired;
        for (int e : Mgr().World().GetFilter<GameComponents::Skill::BulletComponent>().Entities())
            fired.push_back(e);
        for (int e : fired)
            Mgr().Delete(e);
    }
}

TEST_F(EffectKinds, ALineEmitterWaitsItsDelayThenFiresOnePerInterval) {
    const int owner = Placed({});
    const int emitter = Effect(EffectType::EMI_LINE, 990001, owner);
    std::vector<int> firedAt;
    // The limit of 120 frames, 2 s, keeps the test finite if a shot is missing. Stopping at the
    // third shot also makes the single frame after the loop the one that follows the last shot.
    for (int frame = 1; frame <= 120 && firedAt.size() < 3; ++frame) {
        const std::size_t before = Shots().size();
        Frames(1);
        if (Shots().size() > before)
            firedAt.push_back(frame);
    }
    // 60 frames a second: about 1.2, 1.4 and 1.6 s after the start.
    ASSERT_EQ(firedAt.size(), 3u);
    // The first shot waits for the delay and one interval: 1 + 0.2 s is 72 frames, and the
    // tolerance covers where the start and the float sums fall.
    EXPECT_NEAR(firedAt[0], 73, 2);
    // An interval of 0.2 s is 12 frames; the spacing expected here is one frame more.
    EXPECT_EQ(firedAt[1] - firedAt[0], 13);
    EXPECT_EQ(firedAt[2] - firedAt[1], 13);
    Frames(1);
    // Either state counts as ended: the emitter may be marked dirty or may already have left the
    // effect pool.
    EXPECT_TRUE(Mgr().IsDirty(emitter) || !Pools().EffectPool->Has(emitter));
}

TEST_F(EffectKinds, ASplitMakesAFanInsideItsRangeForItsGenerationsOnly) {
    const int owner = Placed({});
    // The row allows one split, so a bullet of generation 0 splits and one of generation 1 does
    // not. Both effects are created, yet only the first pair of shots may appear.
    for (const int generation : {0, 1}) {
        auto bullet = std::make_shared<EffectParmas::BulletInfo>();
        bullet->id = Probe;
        bullet->attributes.position = {1.0f, 1.0f};
        bullet->attributes.direction = {0.0f, 1.0f};
        bullet->attributes.splitTimes = generation;
        Effect(EffectType::BULLET_SPLIT, 990001, owner, {bullet});
    }
    Frames(1);
    auto shots = Shots();
    ASSERT_EQ(shots.size(), 2u);
    // Both shots start at the same point, so the angle is what tells them apart.
    std::sort(shots.begin(), shots.end(), [](const Shot& a, const Shot& b) { return a.degrees < b.degrees; });
    // The range from -30 to 30 is cut into count + 1 = 3 parts of 20 degrees, and the shots take
    // the inner borders: -30 + 20 = -10 and -10 + 20 = 10. The bullet flew straight up, so the fan
    // is centred on 0.
    EXPECT_NEAR(shots[0].degrees, -10.0f, 1e-3f);
    EXPECT_NEAR(shots[1].degrees, 10.0f, 1e-3f);
    EXPECT_EQ(shots[0].position, glm::vec2(1.0f, 1.0f));
}

TEST_F(EffectKinds, ASummonedBulletLeavesOneFrameLaterFromWhereTheOwnerStood) {
    const int owner = Placed({4.0f, 5.0f});
    Effect(EffectType::SUMMON_BULLET, Probe, owner);
    Frames(1);
    // Moving the owner between the two frames separates the moment the position is taken from the
    // moment the bullet appears.
    Pools().TransformPool->Get(owner).position = {9.0f, 9.0f};
    EXPECT_TRUE(Shots().empty());
    Frames(1);
    const auto shots = Shots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].position, glm::vec2(4.0f, 5.0f));
    EXPECT_FLOAT_EQ(shots[0].degrees, 0.0f);
}

TEST_F(EffectKinds, AttributeModifiersComposeInCreationOrderAndGoWithTheirEffect) {
    struct Case {
        const char* name;
        std::vector<int> rows;
        float value;
    };
    // The first row adds 20 and the second multiplies by 1.5: (100 + 20) * 1.5 = 180, but 100 *
    // 1.5 + 20 = 170.
    const Case cases[] = {
        {"add then multiply", {990001, 990002}, 180.0f},
        {"multiply then add", {990002, 990001}, 170.0f},
    };
    for (const Case& c : cases) {
        const int hero = Hero();
        Set(hero).SetValue(Attribute::DAMAGE, 100.0f);
        std::vector<int> effects;
        for (int row : c.rows)
            effects.push_back(Effect(EffectType::MOD_ATTR, row, hero));
        EXPECT_FLOAT_EQ(Set(hero).GetValue(Attribute::DAMAGE), c.value) << c.name;
        for (int e : effects)
            Mgr().RemoveEffect(e);
        // The value returns to exactly 100 because the modifiers are applied over the base value
        // and do not overwrite it. No frame runs in between, so both creating and removing an
        // effect act at once.
        EXPECT_FLOAT_EQ(Set(hero).GetValue(Attribute::DAMAGE), 100.0f) << c.name;
    }
}

TEST_F(EffectKinds, PassiveModifiersFollowThePassiveBonusAndClampsHoldUnlessIgnored) {
    const int hero = Hero();
    Set(hero).AddAttribute(Attribute::PRE_PASSIVE, 0.5f);
    // The SkillInfo marks the effect as coming from a passive skill, which brings PRE_PASSIVE into
    // play: 0.2 * (1 + 0.5) = 0.3.
    Effect(EffectType::MOD_ATTR, 990003, hero,
           {std::make_shared<EffectParmas::SkillInfo>(GameConfig::Enum::SkillType::PASSIVE)});
    EXPECT_FLOAT_EQ(Set(hero).GetValue(Attribute::EXT_PRE_DAMAGE), 0.3f);
    Set(hero).SetValue(Attribute::PRE_PASSIVE, 1.0f);
    // The modified attribute is worked out again after the bonus it depends on has changed: 0.2 *
    // (1 + 1.0) = 0.4. This holds only if the modifier reads the bonus at that time and does not
    // keep the earlier 0.3.
    Set(hero).UpdateValue(Attribute::EXT_PRE_DAMAGE);
    EXPECT_FLOAT_EQ(Set(hero).GetValue(Attribute::EXT_PRE_DAMAGE), 0.4f);

    // Both rows add 50 with a Max of 30 and differ only in IgnorClamp: false cuts the result to
    // 30, true lets 50 through.
    for (const auto& [row, value] : {std::pair{990004, 30.0f}, std::pair{990005, 50.0f}}) {
        const int other = Caster();
        const int effect = Effect(EffectType::MOD_ATTR, row, other);
        EXPECT_FLOAT_EQ(Set(other).GetValue(Attribute::EXT_PRE_DAMAGE), value) << row;
        Mgr().RemoveEffect(effect);
    }
    // The configured VALUE replaces the row's.
    const int valued = Caster();
    Effect(EffectType::MOD_ATTR, 990005, valued, {}, {EffetParam(EffectParamType::VALUE, 7.0f)});
    EXPECT_FLOAT_EQ(Set(valued).GetValue(Attribute::EXT_PRE_DAMAGE), 7.0f);
}

TEST_F(EffectKinds, AGlobalModifierScalesTheBattleSetWhileItLives) {
    Attributes& global = *Service<GlobalService>().attributes;
    // The starting value is read and not assumed, so the test follows changes to the global
    // defaults as long as half of the value stays within the row's 0 to 10.
    const float before = global.GetValue(GameConfig::Enum::AttributeGlobal::PRE_MONSTER_HP);
    const int caster = Caster();
    const int effect = Effect(EffectType::MOD_ATTR_GLOBAL, 990001, caster);
    EXPECT_FLOAT_EQ(global.GetValue(GameConfig::Enum::AttributeGlobal::PRE_MONSTER_HP), before * 0.5f);
    Mgr().RemoveEffect(effect);
    EXPECT_FLOAT_EQ(global.GetValue(GameConfig::Enum::AttributeGlobal::PRE_MONSTER_HP), before);
}

TEST_F(EffectKinds, RewardsCountWholeValuesAndTheCoinItemTakesTheHerosBonus) {
    const int hero = Hero();
    Set(hero).AddAttribute(Attribute::EXT_PRE_COIN, 0.5f);
    // The bonus is supplied as a function, so it is looked up through the hero's attributes when
    // it is needed. The function refers to locals of this test and must not be called after it
    // ends.
    Service<StatisticsService>().SetCoinBonusSource(
        [&] { return Set(hero).GetValue(Attribute::EXT_PRE_COIN); });
    std::vector<int> coinEvents;
    // The handler writes to coinEvents by reference; the vector is declared first and so outlives
    // the subscription handle.
    auto coins = engine::EventBus::Instance().Subscribe(GameEvents::BattleEvent::Get().OnCoinChange,
                                                        [&](int total) { coinEvents.push_back(total); });
    const auto value = [](float v) { return std::vector<EffetParam>{EffetParam(EffectParamType::VALUE, v)}; };
    Effect(EffectType::ITEM, StatisticsService::COIN, hero, {}, value(10.0f));
    // 10 coins with a bonus of 0.5 give 10 * (1 + 0.5) = 15, and the event carries the new total.
    EXPECT_EQ(Service<StatisticsService>().Coin(), 15);
    EXPECT_EQ(coinEvents, std::vector<int>{15});
    Effect(EffectType::ITEM, 1003, hero, {}, value(0.5f));
    Effect(EffectType::ITEM, 1004, hero);
    Effect(EffectType::COIN, 1, hero, {}, value(0.5f));
    Effect(EffectType::COIN, 1, hero, {}, value(2.9f));
    const auto& items = *Service<StatisticsService>().RewardItems();
    // A VALUE of 0.5 still counts as one item, the same as giving no VALUE.
    EXPECT_EQ(items.at(1003), 1);
    EXPECT_EQ(items.at(1004), 1);
    // The COIN effects drop fractions and take no bonus: 0.5 adds 0 and 2.9 adds 2, so 15 becomes
    // 17.
    EXPECT_EQ(Service<StatisticsService>().Coin(), 17);
}

TEST_F(EffectKinds, EveryLuckyBoxPushesItsOwnRewardProcedure) {
    using Define = GameProcedure::GameProcedureDefine;
    std::vector<Define> pushed;
    auto push = engine::EventBus::Instance().Subscribe(GameEvents::BattleEvent::Get().PushProcedure,
                                                       [&](Define d) { pushed.push_back(d); });
    const int hero = Hero();
    Effect(EffectType::LUCKY, 1, hero);
    Effect(EffectType::LUCKY, 1, hero);
    Effect(EffectType::LUCKY_MONEY, 1, hero);
    // Two boxes with the same id give two entries, so equal requests are not merged, and the order
    // of creation is kept.
    EXPECT_EQ(pushed, (std::vector<Define>{Define::RewardSkill, Define::RewardSkill, Define::RewardCoin}));
}

TEST_F(EffectKinds, AKnockBackPushesOnlyTargetsItMayMove) {
    struct Case {
        const char* name;
        int targetLevel;
        bool immune;
        float impulse;
    };
    // The hero's body has level 1. An equal level may be pushed and a higher one may not, while
    // the immunity flag blocks the push even at an equal level.
    const Case cases[] = {
        {"same level", 1, false, 3.0f},
        {"heavier target", 2, false, 0.0f},
        {"immune boss", 1, true, 0.0f},
    };
    for (const Case& c : cases) {
        const int hero = Placed({0.0f, 0.0f});
        Body(hero, 1);
        const int monster = Placed({0.0f, 2.0f});
        auto& body = Body(monster, c.targetLevel);
        // Cleared so that whatever is read afterwards comes from the strike alone.
        body.Impulse = glm::vec2(0.0f);
        Set(monster).AddAttribute<bool>(AttrCharMap::IMMUNE_CTRL, c.immune);
        // The hero is the caster, so the monster to be pushed has to come in as TargetInfo.
        Effect(EffectType::STRIKE, 30, hero, {std::make_shared<EffectParmas::TargetInfo>(monster)});
        EXPECT_NEAR(glm::length(body.Impulse), c.impulse, 1e-5f) << c.name;
        if (c.impulse > 0.0f) {
            // The monster stands at (0, 2), above the hero, so a push away from the hero points
            // up.
            EXPECT_GT(body.Impulse.y, 0.0f) << c.name;
        }
    }
}

TEST_F(EffectKinds, AMonsterLeapsOverAnArcOntoTheHero) {
    const int hero = Placed({4.0f, 0.0f});
    Service<HeroService>().heroEntity = hero;
    const int monster = Placed({0.0f, 0.0f});
    // The camp decides whom a leap aims at: a monster goes for the entity set as heroEntity above.
    Pools().CasterPool->Get(monster).camp = GameComponents::Element::CharacterCamp::MONSTER;
    Effect(EffectType::JUMP, 990001, monster);
    // The row's Duration of 0.5 s is 30 frames, so 15 frames are half of the leap. There the
    // monster is halfway along x and 1 above the ground line, which is half of the row's Height of
    // 2.
    Frames(15);
    const glm::vec2 middle = Pools().TransformPool->Get(monster).position;
    EXPECT_NEAR(middle.x, 2.0f, 1e-3f);
    EXPECT_NEAR(middle.y, 1.0f, 1e-3f);
    Frames(15);
    const glm::vec2 landed = Pools().TransformPool->Get(monster).position;
    EXPECT_NEAR(landed.x, 4.0f, 1e-3f);
    EXPECT_NEAR(landed.y, 0.0f, 1e-3f);
}

TEST_F(EffectKinds, TheHeroDoesNotLeapWithoutAMonsterInViewAndNoMotionTakesNoTime) {
    const int hero = Placed({3.0f, 3.0f});
    Service<HeroService>().heroEntity = hero;
    Effect(EffectType::JUMP, 990001, hero);
    // Longer than the 30 frames of a full leap, so one that had wrongly started would have carried
    // the hero away by now.
    Frames(40);
    EXPECT_EQ(Pools().TransformPool->Get(hero).position, glm::vec2(3.0f, 3.0f));

    const int monster = Placed({0.0f, 0.0f});
    auto& body = Body(monster);
    engine::log::Capture capture;
    Effect(EffectType::JUMP, 990002, monster);
    Effect(EffectType::RUSH, 990002, monster);
    Frames(2);
    // The jump and the dash each report their own row once. With no duration there is no speed to
    // work out, as distance over 0 has no usable value, so the body must stay at rest.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Duration 0 is not above 0"), 2);
    EXPECT_EQ(Pools().TransformPool->Get(monster).position, glm::vec2(0.0f));
    EXPECT_EQ(body.Velocity, glm::vec2(0.0f));
}

TEST_F(EffectKinds, ADashRunsAtDistanceOverDurationThenStops) {
    const int monster = Placed({});
    auto& body = Body(monster);
    Effect(EffectType::RUSH, 990001, monster);
    // 5 units in 0.25 s make a speed of 20, and the velocity is already set when the effect is
    // created.
    EXPECT_NEAR(glm::length(body.Velocity), 20.0f, 1e-4f);
    // The dash lasts 15 frames; looking after 14 and after 16 brackets its end without depending
    // on the exact frame.
    Frames(14);
    EXPECT_NEAR(glm::length(body.Velocity), 20.0f, 1e-4f);
    Frames(2);
    EXPECT_EQ(body.Velocity, glm::vec2(0.0f));
}

TEST_F(EffectKinds, AWarningMarkerGoesAfterItsDuration) {
    const int monster = Placed({});
    const int before = Mgr().World().AliveCount();
    Effect(EffectType::SKILL_WARNING, 990001, monster);
    const int shown = Mgr().World().AliveCount();
    // The effect takes one entity itself, so more than one extra means that the marker is there
    // too.
    EXPECT_GT(shown, before + 1);
    // The Duration of 1 s is 60 frames: after 58 everything still stands, and after 62 both the
    // effect and its marker must be gone.
    Frames(58);
    EXPECT_EQ(Mgr().World().AliveCount(), shown);
    Frames(4);
    EXPECT_LE(Mgr().World().AliveCount(), before);
}

TEST_F(EffectKinds, ADeathReactionStartsItsEffectsWhereEachMonsterDies) {
    const int hero = Hero();
    const int reaction = Effect(EffectType::MONSTER_DIE, 990001, hero);
    Frames(1);
    const int monster = Placed({5.0f, 6.0f});
    // The event is raised directly, so the test does not depend on how a monster comes to die.
    Service<MonsterService>().OnMonsterDieEvent(monster);
    Frames(1);
    // One death starts both of the row's effects, in the order they are listed.
    EXPECT_EQ(probes.ids, (std::vector<int>{5, 6}));
    Mgr().RemoveEffect(reaction);
    Service<MonsterService>().OnMonsterDieEvent(monster);
    Frames(1);
    // The same death after the reaction is removed adds nothing, so the two ids from before
    // remain.
    EXPECT_EQ(probes.ids.size(), 2u);
}

TEST_F(EffectKinds, ABombFlashesAndArmsTheMonsterAndBulletPasses) {
    std::vector<int> flashes;
    auto flash = engine::EventBus::Instance().Subscribe(
        GameEvents::BattleEvent::Get().ShowScreenEffect,
        [&](ScreenEffect e) { flashes.push_back(static_cast<int>(e)); });
    Effect(EffectType::SECKILL, 1, Hero());
    Frames(1);
    EXPECT_EQ(flashes, std::vector<int>{0});
    EXPECT_TRUE(Service<MonsterService>().IsBomb);
    EXPECT_FALSE(Service<MonsterService>().IsSeckill) << "a bomb spares the bomb-immune";
    EXPECT_TRUE(Service<BulletService>().IsBomb);
}

TEST_F(EffectKinds, SkillModifiersStayAfterTheirEffectEnds) {
    using GameConfig::Enum::SkillModifyType;
    const SkillService& skills = Service<SkillService>();
    const float plain = skills.DoModify(10.0f, SkillModifyType::SKILL_MODIFY_CD, 1001);
    const int effect = Effect(EffectType::MOD_SKILL, 990001, Hero());
    const float modified = skills.DoModify(10.0f, SkillModifyType::SKILL_MODIFY_CD, 1001);
    // Only a change is asked for here; the later comparison with this value shows that it survives
    // the removal of the effect.
    EXPECT_NE(modified, plain);
    // The row's Group lists 1001 alone, so skill 1002 must still give the unmodified result.
    EXPECT_EQ(skills.DoModify(10.0f, SkillModifyType::SKILL_MODIFY_CD, 1002), plain);
    Mgr().RemoveEffect(effect);
    EXPECT_EQ(skills.DoModify(10.0f, SkillModifyType::SKILL_MODIFY_CD, 1001), modified);
}

TEST_F(EffectKinds, BulletModificationsOnlyGrowAndTheLaterScaleWins) {
    BulletService& bullets = Service<BulletService>();
    const EffetInfo hit(EffectType::DAMAGE, 1, {});
    const GameConfig::Internal::EffectModifyBulletCfg first(1, {Probe}, std::nullopt, 2.0f, {}, {}, {hit}, {},
                                                            {});
    // Differs from the first in its scale and in carrying an extra hit effect, so the merged
    // record shows how each field combines.
    const GameConfig::Internal::EffectModifyBulletCfg second(2, {Probe}, std::nullopt, 0.0f, {}, {}, {hit},
                                                             {hit}, {});
    bullets.AddModData(first);
    bullets.AddModData(second);
    const BulletAttribute record = bullets.NewAttributes(Probe);
    ASSERT_NE(record.modData, nullptr);
    // Effect lists are appended, even when the same effect comes twice: one from each modification
    // makes 2.
    EXPECT_EQ(record.modData->modHitEffects.size(), 2u);
    EXPECT_EQ(record.modData->modExtraHitEffects.size(), 1u);
    // The scale is replaced and not combined, and a later 0 counts as a value: it overrides the
    // earlier 2.
    EXPECT_EQ(record.modData->modScale, 0.0f);
    EXPECT_EQ(bullets.NewAttributes(Probe + 1).modData, nullptr);
}

} // namespace
