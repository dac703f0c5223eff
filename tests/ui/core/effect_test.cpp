/*
 * Plays reward flights, in which icons leave a point and end at a counter, and follows them by
 * frame time. EffectMgr takes icons from a pool for each layer, and the tests compare the layer's
 * children with that pool to see how many are in use. Counters are registered with a Lifetime,
 * whose end withdraws them. A silent audio device counts the sounds.
 */
#include "DialogFixture.h"

#include "engine/anim/Tween.h"
#include "engine/audio/Audio.h"
#include "ui/core/EffectMgr.h"
#include "ui/core/UIEffectItem.h"

#include <memory>

namespace {

using GameUI::EffectCounter;
using GameUI::EffectMgr;
using Layer = EffectMgr::EffectLayer;

// Gives 0 when no counting device is installed; the tests compare two readings, so sounds played
// earlier do not matter.
int SoundsPlayed() {
    const auto* device = dynamic_cast<const engine::NullAudioDevice*>(engine::Audio::Instance().Device());
    return device == nullptr ? 0 : device->PlayCount();
}

class EffectTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        engine::Audio::Instance().Start(std::make_unique<engine::NullAudioDevice>());
        Frames(2);
    }
    void TearDown() override {
        // Audio stops before the base TearDown, which releases the singletons.
        engine::Audio::Instance().Stop();
        DialogTest::TearDown();
    }
    // Icons of the layer taken from the pool; the layer holds nothing else.
    static int Flying(Layer layer) { return LayerOf(layer)->ChildCount() - EffectMgr::PoolSize(layer); }
    static int Visible(Layer layer) {
        int count = 0;
        for (int i = 0; i < LayerOf(layer)->ChildCount(); ++i) {
            // An icon shrunk to zero is still a child of the layer and not yet back in the pool,
            // so this can be lower than Flying.
            count += LayerOf(layer)->Child(i)->LocalScale().x > 0.0f ? 1 : 0;
        }
        return count;
    }
    static engine::SceneObject* LayerOf(Layer layer) {
        return layer == Layer::MidLayer ? UIMgr::Instance().MidTipLayer() : UIMgr::Instance().HighTipLayer();
    }
};

TEST_F(EffectTest, EachKindOfPropFliesItsOwnNumberOfIconsAndAnEmptyFlightStillCallsBack) {
    struct Case {
        int propId;
        float count;
        int icons;
    };
    // For some ids the amount decides: 1001003 flies 1, 2 or 10 icons for 3, 12 or 50. For 1001002
    // it does not: 99999 gives 6 here, as 300 does in the next test.
    const Case cases[] = {
        {1001003, 12.0f, 2},  {1001003, 3.0f, 1}, {1001003, 50.0f, 10},   {2002003, 25.0f, 10},
        {2002003, 0.5f, 0},   {1001004, 5.0f, 0}, {2001002, 1.0f, 0},     {2005008, 1.0f, 6},
        {2005007, 1.0f, 0},   {1001001, 1.0f, 6}, {1001002, 99999.0f, 6}, {1001005, 30.0f, 1},
        {1001006, 500.0f, 4},
    };
    for (const Case& c : cases) {
        int calls = 0;
        engine::Sequence* flight = EffectMgr::PlayEffect(
            c.propId, c.count, {0, 0, 0}, {100, 100, 0}, [&calls] { ++calls; }, true, Layer::MidLayer, false);
        EXPECT_EQ(flight != nullptr, c.icons > 0) << c.propId << " x" << c.count;
        Frames(1);
        EXPECT_EQ(Flying(Layer::MidLayer), c.icons) << c.propId << " x" << c.count;
        EXPECT_EQ(calls, c.icons == 0 ? 1 : 0) << c.propId << ": nothing flies, the caller goes on at once";
        // Longer than the longest flight: with the timing checked in the next test, ten icons need
        // 1.4 + 9 x 0.1 = 2.3 s.
        Seconds(3.0);
        EXPECT_EQ(calls, 1) << c.propId;
        EXPECT_EQ(Flying(Layer::MidLayer), 0);
    }
    // The cases fly 46 icons in all, yet the pool ends at 10, the largest single flight.
    EXPECT_EQ(EffectMgr::PoolSize(Layer::MidLayer), 10)
        << "icons are reused, never more than the largest flight";
}

TEST_F(EffectTest, IconsScatterThenFlyIntoTheCounterAndComeBackToThePoolWhenTheFlightEnds) {
    engine::Lifetime lobby;
    const glm::vec3 counter(-200.0f, 500.0f, 0.0f);
    EffectMgr::SetCounter(
        EffectCounter::Coin, [counter] { return counter; }, lobby.Token());
    bool done = false;
    engine::Sequence* flight = EffectMgr::PlayEffect(
        1001002, 300.0f, {0, 0, 0}, {0, 0, 0}, [&done] { done = true; }, true, Layer::MidLayer, false);
    ASSERT_NE(flight, nullptr);
    EXPECT_NEAR(flight->TotalDuration(), 1.9f, 1e-4f) << "six icons: 1.4 s and 0.1 s per further icon";
    // Six icons take 1.4 + 5 x 0.1 = 1.9 s, so the callback must still be waiting at 1.8 s and be
    // done at 1.95 s.
    Seconds(1.8);
    EXPECT_FALSE(done);
    Seconds(0.15);
    EXPECT_TRUE(done);
    EXPECT_EQ(EffectMgr::PoolSize(Layer::MidLayer), 6);

    // The same flight once the counter's window is gone: the icons pop out and vanish where they are.
    lobby.Reset();
    done = false;
    EffectMgr::PlayEffect(
        1001002, 300.0f, {0, 0, 0}, {0, 0, 0}, [&done] { done = true; }, true, Layer::MidLayer, false);
    Seconds(1.0);
    EXPECT_EQ(Visible(Layer::MidLayer), 6);
    // Rounds to four frames, which puts the time at about 1.067 s, just past the first departure.
    Seconds(0.07);
    EXPECT_EQ(Visible(Layer::MidLayer), 5) << "the first icon vanishes at its departure, 1.05 s";
    // Fifteen more frames reach about 1.32 s, when the last icon is gone; the callback follows
    // within another 0.1 s, well before the 1.9 s of a flight with a counter.
    Seconds(0.25);
    EXPECT_EQ(Visible(Layer::MidLayer), 0);
    Seconds(0.1);
    EXPECT_TRUE(done);
}

TEST_F(EffectTest, TaskPointsFlyToTheTaskWindowOnlyWhileItIsOpenAndABatchSoundsOnce) {
    EXPECT_EQ(EffectMgr::CounterPos(2006001), glm::vec3(0.0f));
    {
        // The inner scope stands for the open window: when it ends, the Lifetime is destroyed and
        // the counter position falls back to zero.
        engine::Lifetime taskWindow;
        EffectMgr::SetCounter(
            EffectCounter::TaskPoint, [] { return glm::vec3(10.0f, 20.0f, 0.0f); }, taskWindow.Token());
        EXPECT_EQ(EffectMgr::CounterPos(2006001), glm::vec3(10.0f, 20.0f, 0.0f));
        EXPECT_EQ(EffectMgr::CounterPos(2006003), glm::vec3(0.0f))
            << "the seven-day counter is another window's";
    }
    EXPECT_EQ(EffectMgr::CounterPos(2006001), glm::vec3(0.0f));

    const int before = SoundsPlayed();
    const auto flights =
        EffectMgr::PlayEffect({{1001001, 20.0f}, {1001004, 1.0f}, {1001002, 50.0f}},
                              EffectMgr::GetCenterPos(), {0, 0, 0}, nullptr, true, Layer::MidLayer);
    EXPECT_EQ(flights.size(), 2u) << "the revive coin is left out";
    // Two flights start together but the batch plays a single sound.
    EXPECT_EQ(SoundsPlayed() - before, 1);
    EXPECT_TRUE(EffectMgr::PlayEffect({}, {0, 0, 0}, {0, 0, 0}, nullptr, true, Layer::MidLayer).empty());
    EXPECT_EQ(SoundsPlayed() - before, 1) << "nothing to fly, no sound";
}

TEST_F(EffectTest, TheModulesFlyTheirGrantsThroughTheInstalledLink) {
    // Installed here because the fixture's SetUp has just reset the links.
    EffectMgr::Install();
    ASSERT_TRUE(GameModule::Links().flyProps);
    GameModule::Links().flyProps({{1001003, 10.0f}}, true);
    Frames(1);
    // An amount of 10 gives two icons, the same number as 12 in the table of cases.
    EXPECT_EQ(Flying(Layer::MidLayer), 2);
    Seconds(3.0);
    EXPECT_EQ(Flying(Layer::MidLayer), 0);
}

} // namespace
