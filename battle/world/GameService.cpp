/*
 * Builds the services of one battle from a table of makers indexed by slot and drives them through
 * loading, start, saving, settlement and teardown. InitService has to run before InitData, because
 * the later passes walk the list it fills. Load either restores saved states or calls OnNew on
 * every service. Game start and the SAVE_DATA timeline event both lead to Save, which writes into
 * the same outside record that Load reads.
 */
#include "battle/world/GameService.h"

#include "battle/world/feedback/TextService.h"
#include "engine/core/Log.h"
#include "shell/GameEvents.h"

namespace {

using ServiceMakers = std::array<GameService::Maker, static_cast<size_t>(GameService::Slot::Count)>;

// Slots not assigned here hold an empty function, which InitService and FirstRefusing test for
// before calling.
ServiceMakers DefaultServiceMakers() {
    ServiceMakers makers;
    makers[static_cast<size_t>(GameService::Slot::StatisticsService)] = [] {
        return std::make_unique<StatisticsService>();
    };
    makers[static_cast<size_t>(GameService::Slot::TextService)] = [] {
        return std::make_unique<TextService>();
    };
    return makers;
}

// Built on first use, so a maker can be set during static initialisation. One table serves all
// GameService objects.
ServiceMakers& TheServiceMakers() {
    static ServiceMakers makers = DefaultServiceMakers();
    return makers;
}

} // namespace

// The slot must be below Count, since the index is not checked. Services already created are not
// replaced; the new maker counts from the next InitService.
void GameService::SetMaker(Slot slot, Maker maker) {
    TheServiceMakers()[static_cast<size_t>(slot)] = std::move(maker);
}

void GameService::ResetMakers() {
    TheServiceMakers() = DefaultServiceMakers();
}

GameService::GameService(AttributeBridge::OutSideAttributeInfo outSide) {
    auto& bus = engine::EventBus::Instance();
    const auto& events = GameEvents::BattleEvent::Get();
    // Both handlers capture this, so the subscriptions must end before the object does; Destroy
    // resets them.
    timeLine_ = bus.Subscribe(events.OnTimeLineEvent, [this](TimeLineEvent e) { OnTimeLineEvent(e); });
    gameStart_ = bus.Subscribe(events.OnGameStart, [this] { OnGameStart(); });
    outSideAttributeInfo = std::move(outSide);
}

GameService::~GameService() {
    Destroy();
}

void GameService::InitService() {
    datas.clear();
    for (const Maker& maker : TheServiceMakers()) {
        if (!maker) {
            continue;
        }
        // A maker may return null. Its slot is then left out, so an index in datas is not a slot
        // number.
        if (std::unique_ptr<ServiceBase> service = maker()) {
            datas.push_back(std::move(service));
        }
    }
    // A plain pointer into datas, which owns the service. It is null when the list holds no
    // StatisticsService.
    statisticsService = GetService<StatisticsService>();
}

void GameService::InitData() {
    for (auto& service : datas) {
        service->OnInit();
    }
    Load();
}

void GameService::Load() {
    // A resume map with nothing in it has nothing to resume.
    if (!outSideAttributeInfo.userData || outSideAttributeInfo.userData->empty()) {
        StartFresh();
        return;
    }
    const auto& saved = *outSideAttributeInfo.userData;
    // This trial run comes before any live service is touched: if the state of the last slot is
    // bad, the earlier ones have not been loaded yet.
    if (const std::string refusing = FirstRefusing(saved); !refusing.empty()) {
        engine::log::Warning("battle resume state of {} cannot be read; the whole battle starts fresh",
                             refusing);
        // Without the reset, Save would keep the old entry of a service whose OnSave returns empty
        // text. The reference saved must not be used from here on.
        outSideAttributeInfo.userData.reset();
        StartFresh();
        return;
    }
    for (auto& service : datas) {
        auto it = saved.find(std::string(service->ClassName()));
        if (it == saved.end()) {
            continue;
        }
        // A live service can still refuse, as it has been through OnInit and the scratch one has
        // not. OnNew then also runs on services already loaded, so it must overwrite what OnLoad
        // set.
        if (!service->OnLoad(it->second)) {
            engine::log::Warning("battle resume state of {} cannot be read; starting a fresh battle",
                                 service->ClassName());
            outSideAttributeInfo.userData.reset();
            StartFresh();
            return;
        }
    }
}

// Scratch services get no OnInit and no OnDestroy, so OnLoad has to work on a newly constructed
// service.
std::string GameService::FirstRefusing(const std::map<std::string, std::string>& saved) const {
    for (const Maker& maker : TheServiceMakers()) {
        std::unique_ptr<ServiceBase> scratch = maker ? maker() : nullptr;
        if (!scratch) {
            continue;
        }
        const auto it = saved.find(std::string(scratch->ClassName()));
        if (it != saved.end() && !scratch->OnLoad(it->second)) {
            return std::string(scratch->ClassName());
        }
    }
    return {};
}

void GameService::StartFresh() {
    for (auto& service : datas) {
        service->OnNew();
    }
}

void GameService::OnGameStart() {
    for (auto& service : datas) {
        service->OnStart();
    }
    Save();
}

void GameService::OnTimeLineEvent(TimeLineEvent e) {
    if (e == TimeLineEvent::SAVE_DATA) {
        Save();
    }
}

void GameService::Save() {
    if (!outSideAttributeInfo.userData) {
        outSideAttributeInfo.userData.emplace();
    }
    for (auto& service : datas) {
        std::string text = service->OnSave();
        // Empty text leaves an entry already stored under that class name as it is.
        if (!text.empty()) {
            (*outSideAttributeInfo.userData)[std::string(service->ClassName())] = std::move(text);
        }
    }
    outSideAttributeInfo.Save();
}

AttributeBridge::SettleInfo GameService::Settle(bool isPass) const {
    AttributeBridge::SettleInfo info;
    info.EchoInfo = outSideAttributeInfo.EchoInfo;
    info.Pass = isPass;
    if (statisticsService != nullptr) {
        info.SurvivalTime = statisticsService->SurvivalTime();
        info.PropList = statisticsService->RewardItems();
        info.MonsterKills = statisticsService->MonsterKills();
        info.BossKills = statisticsService->BossKills();
        info.TaData.PickItems = statisticsService->RewardTAItems();
    }
    // Runs after the statistics are filled in, so OnSettle can read or change those fields.
    for (const auto& service : datas) {
        service->OnSettle(info);
    }
    return info;
}

void GameService::Destroy() {
    // Unsubscribing comes first so that no event reaches services being torn down. Every OnDestroy
    // runs before the list is cleared, while the other services still exist.
    timeLine_.Reset();
    gameStart_.Reset();
    for (auto& service : datas) {
        service->OnDestroy();
    }
    datas.clear();
    statisticsService = nullptr;
}
