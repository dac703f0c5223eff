#pragma once

#include "engine/core/Singleton.h"
#include "engine/events/EventBus.h"
#include "shell/TimeLineEvent.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// What the milestone rule reads of the running battle: its kind, chapter and elapsed play time.
struct AdjustBattleInfo {
    bool mainLine = false;
    int chapter = 0;
    float realTime = 0.0f;
};

// Reports the account's creation and the survival milestones of the first main-line chapters to the
// attribution service, by event token.
class AdjustManager : public engine::Singleton<AdjustManager> {
public:
    using BattleSource = std::function<std::optional<AdjustBattleInfo>()>;

    void Init() override;
    void Release() override;

    // `eventName` must be one of the five names of the token table; another is logged and dropped.
    void TrackSimpleEvent(std::string_view eventName, bool flag);
    void TrackEventByToken(std::string_view eventToken);
    void OnTimeLineEvent(TimeLineEvent timeLineEvent);
    // 0, 1 or 2 for the windows around 300, 600 and 900 s (bounds included); -1 outside them.
    static int GetChapterEventRankByTime(float time);

    // The battle services answer for the running battle; no source, or no battle, reports nothing.
    static void SetBattleSource(BattleSource source);

private:
    friend class engine::Singleton<AdjustManager>;
    AdjustManager();

    std::map<std::string, std::string, std::less<>> EventNameToTokenMap;
    std::map<int, std::array<std::string, 3>> ChapterEventMap;
    engine::Subscription timeLineSubscription_;
};
