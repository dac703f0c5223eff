/*
 * Sends named events to the attribution service by token, and turns the battle's report signal
 * into milestone events. The constructor fills the name and chapter tables and Init subscribes to
 * the time line; a TA_REPORT event then passes from the battle source through the chapter and time
 * checks to TrackSimpleEvent. The battle source is static, not part of the instance, so it can be
 * set before the manager exists.
 */
#include "shell/AdjustManager.h"

#include "engine/core/Log.h"
#include "shell/AdjustApi.h"
#include "shell/GameEvents.h"
#include "shell/PlatformManager.h"
#include "shell/ServiceSetting.h"

namespace {

AdjustManager::BattleSource& Source() {
    static AdjustManager::BattleSource source;
    return source;
}

} // namespace

// The index in a row is the slot GetChapterEventRankByTime returns, and an empty name means no
// event: chapter 2 reports only in slot 2, around 900 s.
AdjustManager::AdjustManager()
    : ChapterEventMap{
          {1, {"passlevel1of5", "passlevel1of10", "passlevel1of15"}},
          {2, {"", "", "passleve2"}},
      } {
    const auto& tokens = GameDefine::ServiceSetting::Get().attributionEventTokens;
    for (const char* name : {"register", "passlevel1of5", "passlevel1of10", "passlevel1of15", "passleve2"}) {
        auto found = tokens.find(name);
        // A name with no configured token still gets an entry, with an empty token;
        // TrackEventByToken then logs and drops it.
        EventNameToTokenMap[name] = found != tokens.end() ? found->second : std::string();
    }
}

void AdjustManager::Init() {
    Varnel::AdjustApi::AddSessionCallbackParameter(Varnel::AdjustApi::KEY_DISTINCT_ID,
                                                   Varnel::PlatformManager::GetDeviceID());
    timeLineSubscription_ = engine::EventBus::Instance().Subscribe(
        GameEvents::BattleEvent::Get().OnTimeLineEvent, [this](TimeLineEvent e) { OnTimeLineEvent(e); });
}

void AdjustManager::Release() {
    // The handler captures `this`, so the subscription ends before the singleton is released.
    timeLineSubscription_.Reset();
    Singleton::Release();
}

void AdjustManager::TrackSimpleEvent(std::string_view eventName, bool) {
    auto found = EventNameToTokenMap.find(eventName);
    if (found == EventNameToTokenMap.end()) {
        engine::log::Error("[TrackSimpleEvent] no token for event {}", eventName);
        return;
    }
    TrackEventByToken(found->second);
}

void AdjustManager::TrackEventByToken(std::string_view eventToken) {
    if (eventToken.empty()) {
        engine::log::Error("[TrackEventByToken] error");
        return;
    }
    Varnel::AdjustApi::TrackRichEvent(eventToken, {});
}

void AdjustManager::OnTimeLineEvent(TimeLineEvent timeLineEvent) {
    if (timeLineEvent != TimeLineEvent::TA_REPORT || !Source()) {
        return;
    }
    std::optional<AdjustBattleInfo> battle = Source()();
    if (!battle || !battle->mainLine) {
        return;
    }
    auto chapter = ChapterEventMap.find(battle->chapter);
    if (chapter == ChapterEventMap.end()) {
        return;
    }
    int slot = GetChapterEventRankByTime(battle->realTime);
    if (slot < 0) {
        return;
    }
    const std::string& name = chapter->second[static_cast<std::size_t>(slot)];
    if (!name.empty()) {
        TrackSimpleEvent(name, false);
    }
}

int AdjustManager::GetChapterEventRankByTime(float time) {
    for (int slot = 0; slot < 3; ++slot) {
        // Slot 1 gives a mark of 600, so 598 to 602 match and 602.5 falls through to -1.
        float mark = 300.0f * static_cast<float>(slot + 1);
        if (time >= mark - 2.0f && time <= mark + 2.0f) {
            return slot;
        }
    }
    return -1;
}

void AdjustManager::SetBattleSource(BattleSource source) {
    Source() = std::move(source);
}
