/*
 * Drives the tween system by hand and checks where it leaves entities, what it removes and when
 * completion actions run. Each test gives an entity a transform, adds a tween component, calls
 * Step with a chosen number of seconds, and reads the pools back. The steps are picked so that the
 * expected positions can be worked out on paper. Two tests deal with entity ids that are reused at
 * once after a deletion, where a tween that trusted a bare id would reach the wrong entity.
 */
#include "battle/world/feedback/TweenSystem.h"
#include "battle/world/render/sprite_fixture.h"
#include "battle/world/reused_ids.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using namespace GameComponents::Tween;
using GameSystems::TweenSystem;

class TweenTest : public SpriteFixture {
protected:
    // Fetches the system that host_ already registered; calling its Step directly lets a test
    // choose the elapsed time without running the frame loop.
    TweenSystem& Tweens() { return *System<TweenSystem>(host_.GetUpdateSystems()); }
    // The transform is what the tweens here move, so every entity in these tests is made with one.
    int Placed(glm::vec2 position) {
        const int e = World().NewEntity();
        Pools().TransformPool->Add(e).position = position;
        return e;
    }
    glm::vec2 Position(int e) { return Pools().TransformPool->Get(e).position; }
    template <typename T> T& Add(int e) { return World().GetPool<T>().Add(e); }
    template <typename T> bool Has(int e) { return World().GetPool<T>().Has(e); }
};

TEST_F(TweenTest, MoveToFollowsItsFractions) {
    const int e = Placed({0, 0});
    auto& move = Add<MoveToComponent>(e);
    move.from = {0, 0};
    move.to = {8, 0};
    move.duration = 0.8f;
    int completed = 0;
    move.onComplete = [&] { ++completed; };
    // 0.3 s of 0.8 s is 0.375 of the way, and 0.375 of 8 is 3; the second step doubles both.
    for (float x : {3.0f, 6.0f}) {
        Tweens().Step(0.3f);
        EXPECT_NEAR(Position(e).x, x, 1e-5f);
        EXPECT_TRUE(Has<MoveToComponent>(e));
    }
    EXPECT_FLOAT_EQ(World().GetPool<MoveToComponent>().Get(e).time, 0.6f);
    // The time would reach 0.9 s, past the duration, so the position is held at the goal and not
    // carried on to 9.
    Tweens().Step(0.3f);
    EXPECT_FLOAT_EQ(Position(e).x, 8.0f);
    EXPECT_FALSE(Has<MoveToComponent>(e));
    EXPECT_EQ(completed, 1);
    // autoDelete was not set, so finishing takes away the component and leaves the entity.
    EXPECT_TRUE(World().IsAlive(e));
}

TEST_F(TweenTest, EndingsJumpRunTheActionAndDelete) {
    const int jump = Placed({0, 0});
    auto& instant = Add<MoveToComponent>(jump);
    instant.to = {2, 3};
    instant.duration = 0.0f;
    bool ran = false;
    instant.onComplete = [&] { ran = true; };
    const int doomed = Placed({0, 0});
    auto& deleting = Add<MoveToComponent>(doomed);
    deleting.to = {1, 1};
    deleting.duration = 0.1f;
    deleting.autoDelete = true;
    bool aliveInAction = false;
    deleting.onComplete = [&] { aliveInAction = World().IsAlive(doomed); };
    // A step of zero seconds is the paused case: the tween without duration still ends, while the
    // one of 0.1 s has to wait.
    Tweens().Step(0.0f);
    EXPECT_TRUE(ran) << "a tween of no time ends in its first frame";
    EXPECT_EQ(Position(jump), glm::vec2(2, 3));
    EXPECT_TRUE(World().IsAlive(doomed)) << "paused: no tween advances";
    // 0.2 s exceeds the 0.1 s duration, so the second tween ends here. Its action still sees the
    // entity alive, which lets actions read the components of an entity about to be deleted.
    Tweens().Step(0.2f);
    EXPECT_TRUE(aliveInAction) << "the action runs before the deletion";
    EXPECT_FALSE(World().IsAlive(doomed));
}

TEST_F(TweenTest, LerpMovesHalveTheGapAndStopWithinMin) {
    const int e = Placed({0, 0});
    auto& lerp = Add<MoveLerpToComponent>(e);
    lerp.to = {1, 0};
    // Speed times step is 5 * 0.1 = 0.5, the share of the remaining gap covered in each step.
    lerp.speed = 5.0f;
    lerp.min = 0.01f;
    int frames = 0;
    // The bound of 20 steps ends the loop if the component is never removed, so that case fails on
    // the count below and does not hang.
    while (Has<MoveLerpToComponent>(e) && frames < 20) {
        Tweens().Step(0.1f);
        ++frames;
        if (frames == 1) {
            EXPECT_FLOAT_EQ(Position(e).x, 0.5f);
        }
    }
    // After six steps the gap is 1/64 = 0.0156, still too wide; after seven it is 0.0078.
    EXPECT_EQ(frames, 7) << "1/128 is the first gap within 0.01";
    const int target = Placed({4, 0});
    const int chaser = Placed({0, 0});
    auto& chase = Add<MoveLerpToTargetComponent>(chaser);
    chase.target = target;
    chase.speed = 5.0f;
    chase.min = 0.01f;
    Tweens().Step(0.1f);
    // The same halving toward another entity: half of the gap of 4.
    EXPECT_FLOAT_EQ(Position(chaser).x, 2.0f);
}

TEST_F(TweenTest, TargetMovesBendTowardTheTargetOfThisFrame) {
    const int hero = Placed({10, 0});
    const int item = Placed({0, 0});
    auto& flight = Add<MoveToTargetBezierComponent>(item);
    flight.target = hero;
    // The curve starts at p1, bends toward p2 and ends at the target's current position.
    flight.p1 = {0, 0};
    flight.p2 = {0, 4};
    flight.duration = 1.0f;
    const int follower = Placed({0, 0});
    auto& follow = Add<MoveToTargetComponent>(follower);
    follow.from = {0, 0};
    follow.target = hero;
    follow.duration = 1.0f;
    Tweens().Step(0.5f);
    // The weights at half time are 0.25, 0.5 and 0.25, giving (2.5, 2). These numbers are exact in
    // binary, so plain equality works.
    EXPECT_EQ(Position(item), glm::vec2(0.25f * 0 + 0.5f * 0 + 0.25f * 10, 0.5f * 4));
    EXPECT_FLOAT_EQ(Position(follower).x, 5.0f);
    // The target moves in mid-flight. Both tweens must end at 20, so the goal has to be read anew
    // in each step and not stored at the start.
    Pools().TransformPool->Get(hero).position = {20, 0};
    Tweens().Step(0.5f);
    EXPECT_EQ(Position(item), glm::vec2(20, 0));
    EXPECT_FALSE(Has<MoveToTargetBezierComponent>(item));
    EXPECT_FLOAT_EQ(Position(follower).x, 20.0f);
    EXPECT_FALSE(Has<MoveToTargetComponent>(follower));
}

TEST_F(TweenTest, NothingReachesALaterEntityOnADeletedTweensOrTargetsId) {
    // An action that deletes its own entity, whose id a new entity then takes.
    const int doomed = Placed({0, 0});
    auto& move = Add<MoveToComponent>(doomed);
    move.duration = 0.0f;
    move.autoDelete = true;
    int reborn = -1;
    move.onComplete = [&] {
        // Deleting first and creating straight after hands the same id to the new entity. With
        // autoDelete set, the system then still has a deletion pending for that id.
        World().DelEntity(doomed);
        reborn = Placed({5, 5});
    };
    Tweens().Step(0.1f);
    // Without the reuse of the id the next check would prove nothing, so the test stops here if it
    // did not happen.
    ASSERT_EQ(reborn, doomed);
    EXPECT_TRUE(World().IsAlive(reborn)) << "the new entity on the id is not deleted";

    const int target = Placed({10, 0});
    const int flyer = Placed({0, 0});
    auto& fly = Add<MoveToTargetComponent>(flyer);
    fly.target = target;
    fly.duration = 1.0f;
    World().DelEntity(target);
    const int stranger = Placed({-10, 0});
    ASSERT_EQ(stranger, target);
    Tweens().Step(0.5f);
    // Heading for the stranger at -10 would have put the flyer at -5 by half time.
    EXPECT_FLOAT_EQ(Position(flyer).x, 0.0f) << "a deleted target's goal is the origin";
}

// Entities made, sent flying toward each other and deleted every frame, ids reused at once, some
// completion actions deleting an entity and making a new one on its id: a tween only ever heads for
// the entity it was given (or, once that is gone, for nothing), and no entity the tweens were not
// meant to end is deleted or stripped.
TEST_F(TweenTest, ChurnOverReusedIdsReachesOnlyTheEntitiesMeant) {
    ReusedIds ids(20261228);
    // The serial number is kept beside the id because the id alone cannot tell the original target
    // from a later entity that took it over.
    std::map<int, std::pair<int, int>> flights; // flyer -> target and its number
    const auto make = [&] {
        ids.Made(
            Placed(glm::vec2(static_cast<float>(ids.random() % 20), static_cast<float>(ids.random() % 20))));
    };
    // World, id bookkeeping and flights must change together; an entity deleted only in the world
    // would look below as if a tween had ended it.
    const auto remove = [&](int victim) {
        World().DelEntity(victim);
        ids.Gone(victim);
        flights.erase(victim);
    };
    for (int frame = 0; frame < 240; ++frame) {
        for (int op = 0; op < 8; ++op) {
            // With fewer than four entities it always creates one, so Pick has something to choose
            // from; otherwise making, flying and removing are equally likely.
            const unsigned roll = ids.Count() < 4 ? 0 : ids.random() % 3;
            if (roll == 0) {
                make();
            } else if (roll == 1) {
                const int flyer = ids.Pick();
                const int target = ids.Pick();
                // Skips a flight to itself and a second flight on an entity that already has one.
                if (flyer == target || Has<MoveToTargetComponent>(flyer)) {
                    continue;
                }
                auto& flight = Add<MoveToTargetComponent>(flyer);
                flight.from = Position(flyer);
                flight.target = target;
                // Ranges from 0 to 0.45 s; a flight of 0 s ends in the very next Step, which puts
                // many completions among fresh deletions.
                flight.duration = 0.05f * static_cast<float>(ids.random() % 10);
                // Keeps every deletion inside remove, where the bookkeeping sees it.
                flight.autoDelete = false;
                if (ids.random() % 3 == 0) {
                    // flyer is captured by value because it is a local of this pass and the action
                    // runs later, inside Step. Everything captured by reference outlives the frame
                    // loop.
                    flight.onComplete = [&, flyer] {
                        flights.erase(flyer);
                        // Half the time the action deletes its own flyer, otherwise a picked
                        // entity, which may be the target of another flight; make then puts a new
                        // entity in the world at once.
                        remove(ids.random() % 2 == 0 || ids.Count() < 2 ? flyer : ids.Pick());
                        make();
                    };
                }
                flights[flyer] = {target, ids.SerialOf(target)};
            } else {
                remove(ids.Pick());
            }
        }
        Tweens().Step(1.0f / 60.0f);
        for (auto it = flights.begin(); it != flights.end();) {
            const auto& [flyer, target] = *it;
            // The flight ended in this step, so its entry goes. Erasing through the iterator keeps
            // the walk over the map valid.
            if (!Has<MoveToTargetComponent>(flyer)) {
                it = flights.erase(it);
                continue;
            }
            const int now = World().GetPool<MoveToTargetComponent>().Get(flyer).target;
            EXPECT_TRUE(now == engine::ecs::NoEntity || (now == target.first && ids.Is(now, target.second)))
                << "frame " << frame << ": flyer " << flyer << " heads for " << now;
            ++it;
        }
        for (const auto& [e, serial] : ids.Live()) {
            // Each entity was made with a transform and leaves only through remove, so a live
            // entry that lacks either was hit by a tween by mistake.
            ASSERT_TRUE(World().IsAlive(e) && Has<GameComponents::Common::TransformComponent>(e))
                << "frame " << frame << ": entity " << e << " (made as " << serial
                << ") was ended by a tween";
        }
    }
}

TEST_F(TweenTest, SquashFollowsTheCurveAndRestoresTheScale) {
    const int e = Placed({0, 0});
    auto& squash = Add<ExtrusionToComponent>(e);
    squash.duration = 0.5f;
    squash.curveId = static_cast<int>(Curve::DAMAGE_EXTRUSION);
    Tweens().Step(0.25f);
    const glm::vec2 mid = Pools().TransformPool->Get(e).scale;
    // At half time the curve takes 0.2 off the width and adds the same to the height.
    EXPECT_NEAR(mid.x, 0.8f, 1e-5f);
    EXPECT_NEAR(mid.y, 1.2f, 1e-5f);
    Tweens().Step(0.25f);
    // The end must give exactly 1, or repeated squashes would slowly deform the entity.
    EXPECT_EQ(Pools().TransformPool->Get(e).scale, glm::vec2(1, 1));
    EXPECT_FALSE(Has<ExtrusionToComponent>(e));
}

TEST_F(TweenTest, ColourFlashAndColourChange) {
    const int e = Placed({0, 0});
    Pools().ColorPool->Add(e);
    auto& flash = Add<ColorLerpComponent>(e);
    flash.color = {1, 0, 0};
    flash.duration = 0.5f;
    flash.time = 0.0f;
    flash.curveID = static_cast<int>(Curve::DAMAGE_COLOR_LERP);
    Tweens().Step(0.25f);
    // The flash colour sits in the first three parts and the curve's value in alpha, which acts as
    // the strength of the blend.
    const glm::vec4 lerp = Pools().ColorPool->Get(e).lerpColor;
    EXPECT_EQ(glm::vec3(lerp), glm::vec3(1, 0, 0));
    EXPECT_NEAR(lerp.a, 0.5f, 1e-5f);
    Tweens().Step(0.25f);
    EXPECT_FALSE(Has<ColorLerpComponent>(e));
    EXPECT_NEAR(Pools().ColorPool->Get(e).lerpColor.a, 1.0f, 1e-5f) << "keeps its last values";

    auto& change = Add<ColorChangeComponent>(e);
    change.destColor = {0, 0, 0, 1};
    change.duration = 1.0f;
    change.time = 0.0f;
    change.curveID = static_cast<int>(Curve::DAMAGE_COLOR_LERP);
    Tweens().Step(0.5f);
    // The same curve gives 0.5 at half time, so red has gone halfway from 1 to 0; at the end the
    // curve gives 1 and the destination is reached.
    EXPECT_NEAR(Pools().ColorPool->Get(e).mainColor.r, 0.5f, 1e-5f);
    Tweens().Step(0.5f);
    EXPECT_NEAR(Pools().ColorPool->Get(e).mainColor.r, 0.0f, 1e-5f);
    EXPECT_FALSE(Has<ColorChangeComponent>(e));
}

} // namespace
