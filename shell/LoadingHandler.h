#pragma once

#include "engine/core/Lifetime.h"
#include "engine/core/Routine.h"

#include <functional>
#include <vector>

namespace GameLoading {

// A source of loading work.
class ILoadingTask {
public:
    virtual ~ILoadingTask() = default;
    // The steps in the order they run. Called once when the source is added and again when the run
    // starts; both calls must give the same number of steps.
    virtual std::vector<engine::Routine> CollectTask() = 0;
};

// Hears how a loading run goes. A listener destroyed during a run is no longer called.
class ILoadingListener {
public:
    virtual ~ILoadingListener() = default;
    virtual void OnTaskStart() = 0;
    // The shown progress, 0 to 1.
    virtual void OnTaskLoading(float progress) = 0;
    virtual void OnTaskFinish() = 0;

    engine::LifeToken ListenerToken() const { return listenerLifetime_.Token(); }

private:
    engine::Lifetime listenerLifetime_;
};

// Steps done out of the steps of one run.
struct LoadingProgress {
    int totalCount = 0;
    int finishCount = 0;

    // A run without steps counts as complete, so it still finishes.
    float Porgress() const;
    void OnFinish() { ++finishCount; }
};

// Runs the steps of its sources one after the other, each resumed once per frame, and reports a
// progress that rises by at most the frame time per frame. Used for one run; the run goes on by
// itself after Start and ends early when `owner` dies.
class LoadingHandler {
public:
    LoadingHandler() = default;

    // A source already added is ignored.
    void CollectTask(ILoadingTask& task);
    // A listener already added is ignored.
    void AddListener(ILoadingListener& listener);
    // The start notice, the first report and the first step's work happen before this returns.
    void Start(engine::LifeToken owner = {});

    int TotalCount() const { return totalCount; }

    struct Listener {
        ILoadingListener* listener;
        engine::LifeToken token;
    };

private:
    std::vector<Listener> loadingListener;
    std::vector<ILoadingTask*> allTask;
    std::vector<int> taskCounts;
    int totalCount = 0;
};

// A step that does `work` when first resumed and then waits one frame.
engine::Routine OneFrameStep(std::function<void()> work);

} // namespace GameLoading
