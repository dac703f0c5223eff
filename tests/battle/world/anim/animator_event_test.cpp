#include "battle/world/anim/AnimatorEvent.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(AnimatorEvents, CastsReachTheListenersUntilCleared) {
    AnimatorEvent events;
    events.DoCast(1);
    events.CastOver();
    std::vector<int> casts;
    int over = 0;
    events.OnCast.push_back([&](int index) { casts.push_back(index); });
    events.OnCastOver.push_back([&] { ++over; });
    events.DoCast(2);
    events.DoCastAll();
    events.CastOver();
    EXPECT_EQ(casts, (std::vector<int>{2, -1}));
    EXPECT_EQ(over, 1);
    events.ClearEvent();
    events.DoCast(3);
    events.CastOver();
    EXPECT_EQ(casts.size(), 2u);
    EXPECT_EQ(over, 1);
}

TEST(AnimatorEvents, ARememberedActionRunsOnceAndTheLatestWins) {
    AnimatorEvent events;
    int first = 0;
    int second = 0;
    events.RememberAction("hit", [&] { ++first; });
    events.RememberAction("hit", [&] { ++second; });
    events.OnRecieve("hit");
    events.OnRecieve("hit");
    events.OnRecieve("other");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(AnimatorEvents, ACopyStartsWithoutListeners) {
    AnimatorEvent events;
    int casts = 0;
    events.OnCast.push_back([&](int) { ++casts; });
    AnimatorEvent copy(events);
    copy.DoCast(0);
    EXPECT_EQ(casts, 0);
    engine::log::Capture capture;
    events.PlayOneShotSound("boom");
    EXPECT_TRUE(capture.Contains("动画事件-播放音效:boom"));
}

} // namespace
