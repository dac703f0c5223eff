#pragma once

#include "battle/bridge/BattleRecords.h"
#include "battle/world/ServiceBase.h"
#include "battle/world/StatisticsService.h"
#include "engine/events/EventBus.h"
#include "shell/TimeLineEvent.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The eleven battle services of one battle, their life cycle, the resume data and the settlement.
class GameService {
public:
    // Creation order, which is also the order of every life-cycle pass.
    enum class Slot : int {
        MapService,
        GlobalService,
        CameraService,
        SkillGroupService,
        HeroService,
        MonsterService,
        SkillService,
        EffectService,
        BulletService,
        TextService,
        StatisticsService,
        Count
    };
    using Maker = std::function<std::unique_ptr<ServiceBase>()>;

    // What each slot creates; a slot without a maker stays empty. The statistics slot makes a
    // StatisticsService; the others are registered by the parts that implement them.
    static void SetMaker(Slot slot, Maker maker);
    static void ResetMakers();

    // Subscribes to the timeline and game-start events and takes the battle's outside record.
    explicit GameService(
        AttributeBridge::OutSideAttributeInfo outSide = AttributeBridge::OutSideAttributeInfo::LoadStored());
    ~GameService();
    GameService(const GameService&) = delete;
    GameService& operator=(const GameService&) = delete;

    void InitService();
    template <typename T> T* AddService() {
        auto service = std::make_unique<T>();
        T* added = service.get();
        datas.push_back(std::move(service));
        return added;
    }
    // The first service that is a T, or null.
    template <typename T> T* GetService() const {
        for (const auto& service : datas) {
            if (auto* found = dynamic_cast<T*>(service.get())) {
                return found;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<ServiceBase>>& Services() const { return datas; }
    StatisticsService* GetStatisticsService() const { return statisticsService; }
    const AttributeBridge::OutSideAttributeInfo& OutSideAttributeInfo() const { return outSideAttributeInfo; }

    // OnInit of every service, then Load.
    void InitData();
    // Restores every service that has a saved state, all or nothing: each state is first read by a
    // scratch service of its kind, and when one refuses, or the record holds no state, every
    // service starts a fresh battle instead.
    void Load();
    void OnGameStart();
    void OnTimeLineEvent(TimeLineEvent e);
    void Save();
    AttributeBridge::SettleInfo Settle(bool isPass) const;
    // Unsubscribes, OnDestroy of every service in order, then drops them; later calls do nothing.
    void Destroy();

private:
    void StartFresh();
    // The first service whose saved state a scratch service of its kind refuses; empty when all read.
    std::string FirstRefusing(const std::map<std::string, std::string>& saved) const;

    std::vector<std::unique_ptr<ServiceBase>> datas;
    StatisticsService* statisticsService = nullptr;
    AttributeBridge::OutSideAttributeInfo outSideAttributeInfo;
    engine::Subscription timeLine_;
    engine::Subscription gameStart_;
};
