/*
 * Runs loading steps source by source while a second routine eases the displayed progress towards
 * the share of steps done. Start copies the listeners, sources and counts into a shared Run, so
 * later additions to the handler do not reach a run under way. Execute advances the counters and
 * Smooth reads them each frame. Sources are held by plain pointer and asked for their steps again
 * during the run, so they must outlive it.
 */
#include "shell/LoadingHandler.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace GameLoading {

namespace {

struct Run {
    std::vector<LoadingHandler::Listener> listeners;
    std::vector<std::pair<ILoadingTask*, int>> tasks;
    LoadingProgress progress;

    template <typename F> void Notify(F&& call) const {
        // The token is tested before the pointer is used, since a listener may die between two
        // frames.
        for (const LoadingHandler::Listener& entry : listeners)
            if (!entry.token.Expired())
                call(*entry.listener);
    }
};

engine::Routine Smooth(std::shared_ptr<Run> run) {
    float shown = 0.0f;
    while (shown < 1.0f) {
        const float target = run->progress.Porgress();
        const float step = engine::Time::DeltaTime();
        // Snapping to a target within one step lands exactly on 1.0, which ends the loop; stepping
        // alone would swing around the target.
        if (std::abs(target - shown) <= step)
            shown = target;
        else
            shown += target > shown ? step : -step;
        run->Notify([shown](ILoadingListener& listener) { listener.OnTaskLoading(shown); });
        co_await engine::WaitFrame();
    }
    run->Notify([](ILoadingListener& listener) { listener.OnTaskLoading(1.0f); });
    co_await engine::WaitFrame();
    run->Notify([](ILoadingListener& listener) { listener.OnTaskFinish(); });
}

engine::Routine Execute(std::shared_ptr<Run> run, engine::LifeToken owner) {
    run->Notify([](ILoadingListener& listener) { listener.OnTaskStart(); });
    engine::Routines::Start(Smooth(run), owner);
    for (auto [task, counted] : run->tasks) {
        std::vector<engine::Routine> steps = task->CollectTask();
        if (static_cast<int>(steps.size()) != counted) {
            // The share is fixed per run: follow the steps that will really run so the run can end.
            engine::log::Error("loading source gave {} steps, {} when it was added", steps.size(), counted);
            // With 5 steps counted and a source giving 2 instead of 3, the total drops to 4; left
            // at 5, progress would stop at 0.8 and Smooth would never finish.
            run->progress.totalCount += static_cast<int>(steps.size()) - counted;
        }
        for (engine::Routine& step : steps) {
            co_await std::move(step);
            run->progress.OnFinish();
        }
    }
    co_await engine::WaitFrame();
}

} // namespace

engine::Routine OneFrameStep(std::function<void()> work) {
    if (work)
        work();
    co_await engine::WaitFrame();
}

float LoadingProgress::Porgress() const {
    if (totalCount <= 0)
        return 1.0f;
    return std::clamp(static_cast<float>(finishCount) / static_cast<float>(totalCount), 0.0f, 1.0f);
}

void LoadingHandler::CollectTask(ILoadingTask& task) {
    if (std::find(allTask.begin(), allTask.end(), &task) != allTask.end())
        return;
    // Only the number is kept here; Execute collects the routines it really runs.
    const int count = static_cast<int>(task.CollectTask().size());
    totalCount += count;
    allTask.push_back(&task);
    taskCounts.push_back(count);
}

void LoadingHandler::AddListener(ILoadingListener& listener) {
    for (const Listener& entry : loadingListener)
        if (entry.listener == &listener)
            return;
    loadingListener.push_back({&listener, listener.ListenerToken()});
}

void LoadingHandler::Start(engine::LifeToken owner) {
    auto run = std::make_shared<Run>();
    run->listeners = loadingListener;
    for (std::size_t i = 0; i < allTask.size(); ++i)
        run->tasks.emplace_back(allTask[i], taskCounts[i]);
    run->progress.totalCount = totalCount;
    engine::Routines::Start(Execute(std::move(run), owner), owner);
}

} // namespace GameLoading
