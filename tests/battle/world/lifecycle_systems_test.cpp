/*
 * Steps a running battle frame by frame and checks how it handles delayed actions, followers,
 * parent transforms, removal and stored settings. The tests create entities through the world and
 * its pools, make requests through the game manager and then run frames, since most requests only
 * take effect there. Entity ids are handed out again after a deletion, so several tests put a new
 * entity on an old id and check that nothing meant for the old one reaches it. Each test gets a
 * freshly set-up host.
 */
#include "battle_fixture.h"
#include "reused_ids.h"

#include "battle/rules/Buff.h"
#include "battle/world/EcsComponent.h"
#include "battle/world/GameStatus.h"
#include "engine/audio/Audio.h"
#include "engine/events/EventBus.h"
#include "engine/storage/Preferences.h"
#include "shell/GameDefine.h"
#include "shell/GameEvents.h"

#include <glm/vec4.hpp>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

using namespace GameComponents::Common;

// A running battle with only the lifecycle systems in its schedules.
class LifecycleTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        host_.SetUp();
    }
    void TearDown() override {
        // The host goes first, while everything the base fixture provides is still in place.
        host_.Clear();
        BattleFixture::TearDown();
    }
    GameMgr& Mgr() { return GameMgr::Instance(); }
    // Looked up on each call and not kept, so it stays right when a test clears the host and sets
    // it up again.
    engine::ecs::World& World() { return Mgr().World(); }
    GameMgr::EcsPools& Pools() { return Mgr().Pool(); }
    static void Pause() { engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnGamePause); }
    static void Resume() { engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnGameResume); }
    // Makes an entity with only a transform. Other components are added by the tests that need
    // them.
    int Placed(glm::vec2 position) {
        const int e = World().NewEntity();
        Pools().TransformPool->Add(e).position = position;
        return e;
    }

    EcsComponent host_;
};

TEST_F(LifecycleTest, DelayedActionsCountBattleTimeOnly) {
    int zero = 0;
    int two = 0;
    Pause();
    Mgr().DelayExecute([&] { ++zero; }, 0.0f);
    // Two seconds are 120 frames of 1/60 second. The paused frames don't count, so the action has
    // seen 60 + 59 = 119 when it is first checked, and the two frames after that carry it past the
    // limit.
    Mgr().DelayExecute([&] { ++two; }, 2.0f);
    Frames(1);
    EXPECT_EQ(zero, 1) << "delay 0 runs on the next pass, also while paused";
    Resume();
    Frames(60);
    Pause();
    Frames(60);
    Resume();
    Frames(59);
    EXPECT_EQ(two, 0);
    Frames(2);
    EXPECT_EQ(two, 1);
    Frames(5);
    EXPECT_EQ(two, 1);
    // The flag is set only while the two requests are made and is taken back before the frames
    // run. A request that had merely been held back would therefore still run and raise the
    // counter.
    GameStatus::IsOver = true;
    Mgr().DelayExecute([&] { ++zero; }, 0.0f);
    Mgr().FrameExecute([&] { ++zero; });
    GameStatus::IsOver = false;
    Frames(2);
    EXPECT_EQ(zero, 1) << "requests after the battle is over are dropped";
}

TEST_F(LifecycleTest, NextFrameActionsAreNeverLostAndFailuresRetry) {
    std::vector<int> ran;
    Mgr().FrameExecute([&] {
        ran.push_back(1);
        // An action queued from within a running action must wait for the next frame: it neither
        // runs in the same pass nor gets lost when the pass ends.
        Mgr().FrameExecute([&] { ran.push_back(2); });
    });
    Frames(1);
    EXPECT_EQ(ran, (std::vector<int>{1}));
    Frames(1);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));

    int attempts = 0;
    Mgr().DelayExecute(
        [&] {
            // A throwing action stays queued and is tried again on the next frame, and its
            // exception doesn't leave the frame loop. The second attempt succeeds, which removes
            // it, so the count stays at 2.
            if (++attempts == 1) {
                throw std::runtime_error("first try fails");
            }
        },
        0.0f);
    Frames(2);
    EXPECT_EQ(attempts, 2);
    Frames(1);
    EXPECT_EQ(attempts, 2);
}

TEST_F(LifecycleTest, FollowersApproachOrSitOnTheirTarget) {
    const int target = Placed({10, 0});
    const int slow = Placed({0, 0});
    // The values are target, offset and speed. With a speed above 0 the follower covers speed
    // times frame time of the remaining gap: 10 * 5 / 60 = 0.83 in the first frame.
    Pools().FollowPool->Add(slow) = FollowComponent{target, {0, 0}, 5.0f};
    const int snap = Placed({0, 0});
    // A speed of 0 puts the follower straight on the target plus its offset: (10, 0) + (1, 2) =
    // (11, 2).
    Pools().FollowPool->Add(snap) = FollowComponent{target, {1, 2}, 0.0f};
    Frames(1);
    EXPECT_NEAR(Pools().TransformPool->Get(slow).position.x, 10.0f * 5.0f / 60.0f, 1e-4f);
    EXPECT_EQ(Pools().TransformPool->Get(snap).position, glm::vec2(11, 2));
    Pause();
    Frames(1);
    EXPECT_NEAR(Pools().TransformPool->Get(slow).position.x, 10.0f * 5.0f / 60.0f, 1e-4f);
    Resume();
    // Marked without automatic deletion, so the entity stays alive and its position can still be
    // checked.
    Mgr().SetDirty(snap, false);
    Pools().TransformPool->Get(target).position = glm::vec2(-4, 0);
    Frames(1);
    EXPECT_EQ(Pools().TransformPool->Get(snap).position, glm::vec2(11, 2)) << "dirty followers stay";
    World().DelEntity(target);
    // The link is cut by the deletion itself, before any frame has run.
    EXPECT_EQ(Pools().FollowPool->Get(slow).target, -1) << "a reused id is never followed";
    const glm::vec2 before = Pools().TransformPool->Get(slow).position;
    // Gives the world a chance to hand the target's id to another entity far away. A follower that
    // still held the id would set off towards it.
    Placed({50, 50});
    Frames(1);
    EXPECT_EQ(Pools().TransformPool->Get(slow).position, before);
}

TEST_F(LifecycleTest, SyncingChildrenAreDrawnWithTheirParentsTransform) {
    const int parent = Placed({3, 4});
    Pools().TransformPool->Get(parent).scale = glm::vec2(2, 2);
    const int child = Placed({0.2f, 0});
    const int plain = Placed({0.2f, 0});
    // The last argument chooses whether the child takes over its parent's transform. The second
    // child is the counter-example without it.
    Mgr().SetParent(parent, child, true);
    Mgr().SetParent(parent, plain, false);
    Frames(1);
    // Applies the child's matrix to its own position, with a fourth component of 1 so that the
    // translation counts.
    auto drawn = [&] {
        const auto& t = Pools().TransformPool->Get(child);
        return glm::vec2(t.matrix * glm::vec4(t.position, 0, 1));
    };
    EXPECT_TRUE(Pools().TransformPool->Get(child).useMatrix);
    EXPECT_FALSE(Pools().TransformPool->Get(plain).useMatrix);
    // 3 + 0.2 * 2 = 3.4: the parent's scale stretches the child's local position before the
    // parent's position is added.
    EXPECT_NEAR(drawn().x, 3.4f, 1e-5f);
    EXPECT_NEAR(drawn().y, 4.0f, 1e-5f);
    Pools().TransformPool->Get(parent).isFlipX = true;
    Frames(1);
    // The flip mirrors the child's offset about the parent: 3 - 0.4 = 2.6.
    EXPECT_NEAR(drawn().x, 2.6f, 1e-5f);
    EXPECT_NEAR(drawn().y, 4.0f, 1e-5f);

    // A parent that stands still leaves the matrix as it is: a marked one survives the frame.
    const std::uint64_t revision = Pools().TransformPool->Get(child).matrixRevision;
    // This entry is 0 in any matrix built from position, rotation and scale, so a 7 still there
    // after a frame proves that the matrix was not rebuilt.
    Pools().TransformPool->Get(child).matrix[0].w = 7.0f;
    // Writes the value that is already there: what counts is a changed value, not the write.
    Pools().TransformPool->Get(parent).scale = glm::vec2(2, 2);
    Frames(1);
    EXPECT_EQ(Pools().TransformPool->Get(child).matrix[0].w, 7.0f);
    EXPECT_EQ(Pools().TransformPool->Get(child).matrixRevision, revision);
    // Each property of the parent that shapes the matrix is changed alone, so one left out of the
    // comparison shows up under its own name. The move of 1e-4 shows that even tiny steps count.
    const struct {
        const char* what;
        std::function<void(GameComponents::Common::TransformComponent&)> change;
    } moves[] = {
        {"moved", [](auto& t) { t.position.y += 1e-4f; }},
        {"scaled", [](auto& t) { t.scale.x = 2.5f; }},
        {"turned", [](auto& t) { t.rotation = 0.5f; }},
        {"flipped", [](auto& t) { t.isFlipY = true; }},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.what);
        // Set again in each round, because the rebuild of the round before has wiped it.
        Pools().TransformPool->Get(child).matrix[0].w = 7.0f;
        move.change(Pools().TransformPool->Get(parent));
        Frames(1);
        EXPECT_EQ(Pools().TransformPool->Get(child).matrix[0].w, 0.0f);
        EXPECT_GT(Pools().TransformPool->Get(child).matrixRevision, revision);
    }
}

TEST_F(LifecycleTest, TimedDisplaysAndAutoDeleteDirtyEntitiesGoAtTheEndOfTheLateFrame) {
    const int display = Placed({0, 0});
    Pools().DelayDeletePool->Add(display).time = 0.8f;
    const int marked = Placed({0, 0});
    // The second argument asks for deletion at the end of the frame, not just for the mark.
    Mgr().SetDirty(marked, true);
    Frames(1);
    EXPECT_FALSE(World().IsAlive(marked));
    Frames(23);
    Pause();
    // 100 frames are about 1.7 seconds, twice the display's lifetime, so it survives only if
    // paused time is not counted.
    Frames(100);
    Resume();
    Frames(24);
    EXPECT_TRUE(World().IsAlive(display)) << "47 frames of battle time";
    Frames(1);
    EXPECT_FALSE(World().IsAlive(display)) << "48 frames = 0.8 s";
}

TEST_F(LifecycleTest, RemovalReachesDirectChildrenOnTheNextFrameAndParentsGoLast) {
    const int parent = Placed({0, 0});
    const int a = Placed({0, 0});
    const int b = Placed({0, 0});
    const int grandchild = Placed({0, 0});
    Mgr().AddRef(parent, a);
    Mgr().AddRef(parent, b);
    Mgr().AddRef(a, grandchild);
    // A parent of -1 means none, and the call must leave the existing link alone: b still counts
    // for its parent below.
    Mgr().AddRef(-1, b);
    EXPECT_EQ(Pools().RefPool->Get(parent).count, 2);
    Mgr().SetDirty(parent, false);
    Mgr().SetAllChildDirty(parent, false);
    // The mark takes over the number of linked children, here a and b. The grandchild counts for a
    // alone.
    EXPECT_EQ(Pools().DirtyPool->Get(parent).refCount, 2);
    EXPECT_FALSE(Mgr().IsDirty(a)) << "children are marked at the start of the next frame";
    Frames(1);
    EXPECT_TRUE(Mgr().IsDirty(a));
    EXPECT_TRUE(Mgr().IsDirty(b));
    EXPECT_FALSE(Mgr().IsDirty(grandchild)) << "only direct children";
    // Each child that is unlinked lowers the count held in the parent's mark. At 0 no child is
    // left for the parent to wait for.
    Mgr().RemoveRef(parent, a);
    Mgr().RemoveRef(parent, b);
    EXPECT_EQ(Pools().DirtyPool->Get(parent).refCount, 0);

    // A request for an entity without children has nothing to mark, yet it must not stay in the
    // pool.
    const int lonely = Placed({0, 0});
    Mgr().SetAllChildDirty(lonely, false);
    Frames(1);
    EXPECT_EQ(Pools().SetDirtyPool->Count(), 0) << "requests are served and deleted";
}

TEST_F(LifecycleTest, ADeletedParentsChildrenAreUnlinkedSoAReusedIdAdoptsNone) {
    const int parent = Placed({0, 0});
    const int child = Placed({0, 0});
    Mgr().AddRef(parent, child);
    Mgr().Delete(parent);
    // Checked before any frame runs: deleting the parent unlinks its children at once.
    EXPECT_EQ(Pools().ParentPool->Get(child).parent, -1);
    const int reused = Placed({0, 0});
    // Without a reused id the rest would prove nothing, so the test stops here if the world hands
    // out another one.
    ASSERT_EQ(reused, parent);
    Mgr().SetAllChildDirty(reused, false);
    Frames(1);
    EXPECT_FALSE(Mgr().IsDirty(child));
}

TEST_F(LifecycleTest, ARemovalRequestNeverReachesTheChildrenOfAnEntityOnItsParentsReusedId) {
    const int parent = Placed({0, 0});
    const int child = Placed({0, 0});
    Mgr().AddRef(parent, child);
    // The request is still waiting when its parent is deleted and the id changes hands. It
    // therefore has to know which entity it was made for, as the id alone would lead it to the new
    // child.
    Mgr().SetAllChildDirty(parent, false);
    Mgr().Delete(parent);
    const int reused = Placed({0, 0});
    ASSERT_EQ(reused, parent);
    const int newChild = Placed({0, 0});
    Mgr().AddRef(reused, newChild);
    Frames(1);
    EXPECT_FALSE(Mgr().IsDirty(newChild));
    // The old child is spared too, because it lost its link when its parent was deleted.
    EXPECT_FALSE(Mgr().IsDirty(child));
    EXPECT_EQ(Pools().SetDirtyPool->Count(), 0) << "the request is served and deleted all the same";
}

TEST_F(LifecycleTest, ACasterDeletedByItsRemovalMarkTakesItsBuffsWithIt) {
    const int caster = Placed({0, 0});
    Pools().CasterPool->Add(caster);
    Buff* buff = Buff::New();
    // The buff owns a visible entity of its own, which makes its end observable from outside. The
    // test never frees the buff: that is left to the caster's removal.
    buff->effectEntity = Placed({0, 0});
    const int display = buff->effectEntity;
    Pools().CasterPool->Get(caster).buffs[7].push_back(buff);
    // As a follower goes with its parent: marked, then deleted at the end of the frame.
    Mgr().SetDirty(caster, true);
    Frames(1);
    ASSERT_FALSE(World().IsAlive(caster));
    EXPECT_FALSE(World().IsAlive(display)) << "the buff ended with its caster";
    const int next = Placed({0, 0});
    // The display's id is free as well by now, so this also relies on the caster's id being handed
    // out first.
    ASSERT_EQ(next, caster);
    // A component added on the reused id must not bring back the buff list of its predecessor.
    EXPECT_TRUE(Pools().CasterPool->Add(next).buffs.empty());
}

// Entities made, linked, followed, asked about and deleted every frame, their ids reused at once:
// a removal request marks exactly the children its parent had when it was served, a follower
// never follows a later entity on its target's id, and no caster starts with buffs.
TEST_F(LifecycleTest, ChurnOverReusedIdsReachesOnlyTheEntitiesMeant) {
    // Keeps a number for each living entity besides its id, so that two entities that used the
    // same id one after the other can be told apart.
    ReusedIds ids(20261228);
    std::map<int, std::pair<int, int>> following; // follower -> target and its number
    const auto make = [&] {
        const int e = Placed({0, 0});
        ids.Made(e);
        EXPECT_TRUE(Pools().CasterPool->Add(e).buffs.empty()) << "entity " << e << " starts with buffs";
        // Each entity gets a buff, so a list that outlives its caster is noticed by the check
        // above when the id is used again.
        Pools().CasterPool->Get(e).buffs[ids.SerialOf(e)].push_back(Buff::New());
    };
    for (int frame = 0; frame < 300; ++frame) {
        std::vector<std::pair<int, int>> requests;
        for (int op = 0; op < 12; ++op) {
            // With fewer than four entities alive it makes another one, so the other operations
            // have something to pick from. Otherwise the remainder picks one of the five
            // operations.
            const unsigned roll = ids.Count() < 4 ? 0 : ids.random() % 5;
            if (roll == 0) {
                make();
            } else if (roll == 1) {
                const int parent = ids.Pick();
                const int child = ids.Pick();
                // The two picks may be the same entity, which must not become its own parent.
                if (parent != child) {
                    Mgr().SetParent(parent, child, false);
                }
            } else if (roll == 2) {
                const int victim = ids.Pick();
                Mgr().Delete(victim);
                ids.Gone(victim);
                // Only the victim's own entry goes. Entries that have the victim as their target
                // stay, so the check at the end of the frame can see that those links were cut.
                following.erase(victim);
            } else if (roll == 3) {
                const int parent = ids.Pick();
                Mgr().SetAllChildDirty(parent, false);
                // Stored with the number the parent has now. If the parent is deleted before the
                // frame, the check below no longer matches and expects no marks from this request.
                requests.emplace_back(parent, ids.SerialOf(parent));
            } else {
                const int follower = ids.Pick();
                const int target = ids.Pick();
                if (!Pools().FollowPool->Has(follower)) {
                    Pools().FollowPool->Add(follower) = {target, glm::vec2(0.0f), 0.0f};
                    following[follower] = {target, ids.SerialOf(target)};
                }
            }
        }
        // Worked out just before the frame from the links as they are now. A child linked after
        // the request therefore counts, and one that has moved to another parent does not.
        std::set<int> expected;
        for (const auto& [parent, serial] : requests) {
            if (ids.Is(parent, serial)) {
                for (const auto& [e, made] : ids.Live()) {
                    if (Pools().ParentPool->Has(e) && Pools().ParentPool->Get(e).parent == parent) {
                        expected.insert(e);
                    }
                }
            }
        }
        Frames(1);
        std::set<int> marked;
        for (const auto& [e, made] : ids.Live()) {
            if (Mgr().IsDirty(e)) {
                marked.insert(e);
            }
        }
        ASSERT_EQ(marked, expected) << "frame " << frame;
        // Takes the marks off again, so the next frame's set holds only what that frame has
        // marked.
        for (int e : marked) {
            Pools().DirtyPool->Del(e);
        }
        for (const auto& [follower, target] : following) {
            const int now = Pools().FollowPool->Get(follower).target;
            // A follower either has no target or still has the very entity it was given. The same
            // id with another number would be a later entity.
            EXPECT_TRUE(now == -1 || (now == target.first && ids.Is(now, target.second)))
                << "frame " << frame << ": follower " << follower << " follows " << now;
        }
    }
}

TEST_F(LifecycleTest, VibrationIsStoredInverted) {
    engine::Preferences::Shared().DeleteKey(GameDefine::SettingDefine::VibrationEnable);
    // The host is set up anew after the key is deleted, so the check below sees a battle that
    // started without a stored value.
    host_.Clear();
    host_.SetUp();
    EXPECT_TRUE(GameMgr::Vibration()) << "missing means on";
    GameMgr::SetVibration(false);
    // The stored number means "off": switching vibration off writes 1 and switching it on writes
    // 0.
    EXPECT_EQ(engine::Preferences::Shared().GetInt(GameDefine::SettingDefine::VibrationEnable), 1);
    GameMgr::SetVibration(true);
    EXPECT_EQ(engine::Preferences::Shared().GetInt(GameDefine::SettingDefine::VibrationEnable), 0);
    auto& audio = engine::Audio::Instance();
    // The two channels are set differently to show that Music() can be true while the music
    // channel is off.
    audio.SetEnabled(engine::AudioChannel::Music, false);
    audio.SetEnabled(engine::AudioChannel::Sound, true);
    EXPECT_TRUE(GameMgr::Music());
    GameMgr::SetMusic(false);
    EXPECT_FALSE(GameMgr::Music());
    EXPECT_FALSE(audio.Enabled(engine::AudioChannel::Voice));
    // Unlike vibration this is stored directly, with 0 for off. The fallback of 1 makes the check
    // fail if nothing was written.
    EXPECT_EQ(engine::Preferences::Shared().GetInt(GameDefine::SettingDefine::SoundEnable, 1), 0);
    GameMgr::SetMusic(true);
    // An empty name must not create a clip, so the one counted below comes from the second call.
    Mgr().PlaySound("");
    Mgr().PlaySound("hit");
    EXPECT_EQ(Pools().SoundClipPool->Count(), 1);
}

} // namespace
