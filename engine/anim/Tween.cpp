/*
 * Moves values over time with tweens owned by one manager, which steps them from two frame loop
 * hooks and drops them once they end. Step advances a tween, Goto turns the time into a loop pass
 * and a time within it, and Render applies the result: a Tweener calls its setter, a Sequence
 * drives the tweens it has taken from the manager. A returned reference stays usable only until
 * the tween has ended and a step has swept it away.
 */
#include "engine/anim/Tween.h"

#include "engine/core/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loopType_ = type;
    return *this;
}

Tween& Tween::SetUpdate(UpdateType type, bool ignoreTimeScale) {
    updateType_ = type;
    ignoreTimeScale_ = ignoreTimeScale;
    return *this;
}

// Compared only by address, as the key by which the manager completes, kills or looks up tweens.
Tween& Tween::SetTarget(const void* target) {
    target_ = target;
    return *this;
}

Tween& Tween::SetLink(const SceneObject* object) {
    link_ = Handle<SceneObject>(object);
    // Kept apart from the handle so that a link to a vanished object differs from no link at all.
    linked_ = true;
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    onStart_ = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    onUpdate_ = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
}

float Tween::TotalDuration() const {
    // The delay counts once and an endless tween as one pass: delay 0.5, duration 2 and 3 loops
    // make 6.5.
    return delay_ + duration_ * static_cast<float>(loops_ < 0 ? 1 : loops_);
}

bool Tween::Dead() const {
    if (!linked_) {
        return false;
    }
    const SceneObject* object = link_.Get();
    return object == nullptr || object->Destroying();
}

float Tween::Progress(float passTime) const {
    return duration_ <= 0.0f ? 1.0f : std::clamp(passTime / duration_, 0.0f, 1.0f);
}

// Takes an absolute time, delay included, forwards or backwards. With delay 1, duration 2 and 3
// loops, time 4.5 is 3.5 past the delay: pass 1, 1.5 seconds in. A dead link kills the tween here,
// before any callback or setter runs.
void Tween::Goto(float time) {
    if (killed_) {
        return;
    }
    if (Dead()) {
        killed_ = true;
        return;
    }
    elapsed_ = time;
    if (time < delay_) {
        return;
    }
    if (!started_) {
        started_ = true;
        if (onStart_) {
            onStart_();
        }
    }
    const int passes = loops_ < 0 ? INT_MAX : loops_;
    const float local = time - delay_;
    int pass = 0;
    float passTime = duration_;
    if (duration_ > 0.0f) {
        const float whole = std::floor(local / duration_);
        pass = whole >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(whole);
        passTime = local - static_cast<float>(pass) * duration_;
    }
    // The very end belongs to the last pass: time 7 in that example gives pass 3, which becomes
    // pass 2 at its full 2 seconds.
    if (pass >= passes) {
        pass = passes - 1;
        passTime = duration_;
    }
    if (pass != pass_) {
        pass_ = pass;
        Rewind();
    }
    Render(passTime, loopType_ == LoopType::Restart || pass % 2 == 0);
    if (!killed_ && onUpdate_) {
        onUpdate_();
    }
}

void Tween::Finish() {
    if (killed_) {
        return;
    }
    // Set before the callback, so a Kill or Complete made inside it finds the tween already ended
    // and cannot fire it twice.
    completed_ = true;
    killed_ = true;
    if (onComplete_) {
        onComplete_();
    }
}

bool Tween::Step(float dt) {
    if (killed_) {
        return true;
    }
    const float next = elapsed_ + dt;
    // Lands on the exact end rather than overshooting: total 1.5, elapsed 1.4 and a step of 0.2 go
    // to 1.5, not 1.6. If Goto finds the link dead, Finish does nothing and OnComplete stays
    // silent.
    if (loops_ >= 0 && next >= TotalDuration()) {
        Goto(TotalDuration());
        Finish();
        return true;
    }
    Goto(next);
    return killed_;
}

void Tween::Complete() {
    if (killed_) {
        return;
    }
    Goto(TotalDuration());
    Finish();
}

void Tween::Kill(bool complete) {
    // Must come before the flag, since Complete does nothing on a killed tween. Without it values
    // stay where they are and OnComplete is not called.
    if (complete) {
        Complete();
    }
    killed_ = true;
}

Tweener::Tweener(float duration, std::function<void()> capture, std::function<void(float)> apply)
    : Tween(std::max(0.0f, duration)), capture_(std::move(capture)), apply_(std::move(apply)) {}

void Tweener::Render(float passTime, bool forward) {
    // The start value is read at the first render, after the delay, so it reflects changes made
    // since the tween was created.
    if (!captured_) {
        captured_ = true;
        if (capture_) {
            capture_();
        }
    }
    const float raw = Progress(passTime);
    if (apply_) {
        apply_(Evaluate(ease_, forward ? raw : 1.0f - raw));
    }
}

Sequence::Sequence() : Tween(0.0f) {
    ease_ = Ease::Linear;
}

// Takes the tween over, so the manager no longer steps it; one the manager does not hold is
// ignored. Its length is measured here, so set delay and loops before placing it.
void Sequence::Place(float start, Tween& tween) {
    std::unique_ptr<Tween> owned = TweenManager::Instance().Take(tween);
    if (owned == nullptr) {
        return;
    }
    // Endless loops inside a sequence play once.
    if (owned->loops_ < 0) {
        owned->loops_ = 1;
    }
    duration_ = std::max(duration_, start + owned->TotalDuration());
    lastStart_ = start;
    items_.push_back({start, std::move(owned)});
}

Sequence& Sequence::Append(Tween& tween) {
    Place(duration_, tween);
    return *this;
}

Sequence& Sequence::Join(Tween& tween) {
    // Starts with the last placed tween, even after an interval: Append a 1 second tween,
    // AppendInterval(0.5), then Join starts at 0, while Append would start at 1.5.
    Place(lastStart_, tween);
    return *this;
}

Sequence& Sequence::Insert(float time, Tween& tween) {
    Place(std::max(0.0f, time), tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    duration_ += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    return InsertCallback(duration_, std::move(callback));
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> callback) {
    callbacks_.push_back({std::max(0.0f, time), std::move(callback)});
    duration_ = std::max(duration_, time);
    return *this;
}

void Sequence::Rewind() {
    // Backwards, so that where several items drive the same value the earliest one restores it
    // last. Clearing completed_ lets OnComplete fire again in the next pass.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        it->tween->completed_ = false;
        it->tween->Goto(0.0f);
    }
    for (Callback& callback : callbacks_) {
        callback.fired = false;
    }
}

void Sequence::Render(float passTime, bool forward) {
    const float t = forward ? passTime : duration_ - passTime;
    for (Item& item : items_) {
        Tween& tween = *item.tween;
        // An item not yet reached is left alone, so it does not capture its start value early.
        // Once started, it is held at 0 when time moves back before its start.
        if (t < item.start && !tween.started_) {
            continue;
        }
        const float total = tween.TotalDuration();
        tween.Goto(std::clamp(t - item.start, 0.0f, total));
        // Finish is not used, because it sets killed_ and the item could not play in a later pass.
        if (t - item.start >= total && !tween.completed_ && !tween.killed_) {
            tween.completed_ = true;
            if (tween.onComplete_) {
                tween.onComplete_();
            }
        }
    }
    // Callbacks fire on forward passes only, in the order they were added, not sorted by time.
    if (!forward) {
        return;
    }
    for (Callback& callback : callbacks_) {
        if (!callback.fired && callback.time <= t) {
            callback.fired = true;
            if (callback.callback) {
                callback.callback();
            }
        }
    }
}

TweenManager& TweenManager::Instance() {
    static TweenManager manager;
    return manager;
}

namespace {
// After the game's own Update callbacks, as the tween runner of an engine would.
constexpr int kUpdateOrder = 1000;
} // namespace

TweenManager::TweenManager() {
    FrameLoop& loop = FrameLoop::Instance();
    update_ = loop.AddHook(
        FramePhase::Update,
        [this] { Step(UpdateType::Normal, Time::DeltaTime(), Time::UnscaledDeltaTime()); }, kUpdateOrder);
    fixed_ = loop.AddHook(
        FramePhase::FixedUpdate,
        [this] { Step(UpdateType::Fixed, Time::DeltaTime(), Time::FixedDeltaTime()); }, kUpdateOrder);
}

Tween& TweenManager::Add(std::unique_ptr<Tween> tween) {
    // A tween started from a callback waits in added_, so it is not stepped in the same pass. The
    // reference stays valid as the vectors grow, since they hold pointers.
    Tween& added = *tween;
    (stepping_ > 0 ? added_ : tweens_).push_back(std::move(tween));
    return added;
}

std::unique_ptr<Tween> TweenManager::Take(Tween& tween) {
    for (auto* list : {&tweens_, &added_}) {
        for (auto& slot : *list) {
            if (slot.get() == &tween) {
                // Leave an empty slot while stepping so indices stay put.
                return std::move(slot);
            }
        }
    }
    return nullptr;
}

namespace {
template <typename F> void ForEachIndex(std::vector<std::unique_ptr<Tween>>& list, F&& f) {
    // Indices and a size read each round keep the walk valid when a callback appends to the list;
    // emptied slots are skipped.
    for (size_t i = 0; i < list.size(); ++i) {
        if (Tween* tween = list[i].get()) {
            f(*tween);
        }
    }
}
} // namespace

void TweenManager::Step(UpdateType type, float dt, float unscaledDt) {
    ++stepping_;
    ForEachIndex(tweens_, [&](Tween& tween) {
        if (tween.updateType_ == type && tween.IsActive()) {
            tween.Step(tween.ignoreTimeScale_ ? unscaledDt : dt);
        }
    });
    // The list is swept and merged only when no other walk is under way, so no tween is destroyed
    // while its callback is running.
    if (--stepping_ > 0) {
        return;
    }
    std::erase_if(tweens_, [](const auto& tween) { return tween == nullptr || !tween->IsActive(); });
    for (auto& tween : added_) {
        if (tween != nullptr) {
            tweens_.push_back(std::move(tween));
        }
    }
    added_.clear();
}

// Searches the manager's own lists, so a tween placed in a sequence is not found by its target.
// Raising stepping_ sends tweens started by OnComplete to added_, where they wait for a Step to
// merge them.
int TweenManager::Complete(const void* target) {
    int count = 0;
    ++stepping_;
    for (auto* list : {&tweens_, &added_}) {
        ForEachIndex(*list, [&](Tween& tween) {
            if (tween.target_ == target && tween.IsActive()) {
                tween.Complete();
                ++count;
            }
        });
    }
    --stepping_;
    return count;
}

// Killed tweens stay in the lists, inactive, until a later Step sweeps them.
int TweenManager::Kill(const void* target, bool complete) {
    int count = 0;
    ++stepping_;
    for (auto* list : {&tweens_, &added_}) {
        ForEachIndex(*list, [&](Tween& tween) {
            if (tween.target_ == target && tween.IsActive()) {
                tween.Kill(complete);
                ++count;
            }
        });
    }
    --stepping_;
    return count;
}

void TweenManager::KillAll() {
    ++stepping_;
    for (auto* list : {&tweens_, &added_}) {
        ForEachIndex(*list, [](Tween& tween) { tween.Kill(); });
    }
    --stepping_;
}

bool TweenManager::IsTweening(const void* target) const {
    for (const auto* list : {&tweens_, &added_}) {
        for (const auto& tween : *list) {
            if (tween != nullptr && tween->target_ == target && tween->IsActive()) {
                return true;
            }
        }
    }
    return false;
}

int TweenManager::Count() const {
    int count = 0;
    for (const auto* list : {&tweens_, &added_}) {
        count += static_cast<int>(std::count_if(list->begin(), list->end(),
                                                [](const auto& t) { return t != nullptr && t->IsActive(); }));
    }
    return count;
}

namespace tween {

namespace {
template <typename Get, typename Set>
Tween& On(const SceneObject* link, const void* target, float duration, Get get, Set set) {
    // Shared by both lambdas: the first fills it when the tween first renders, the second reads it
    // on each apply.
    auto from = std::make_shared<decltype(get())>();
    auto tweener = std::make_unique<Tweener>(
        duration, [from, get] { *from = get(); }, [from, set](float p) { set(*from, p); });
    tweener->SetTarget(target);
    // The helpers' lambdas use their handles unchecked and rely on this link to end the tween once
    // the object is gone.
    if (link != nullptr) {
        tweener->SetLink(link);
    }
    return TweenManager::Instance().Add(std::move(tweener));
}

template <typename V> V Mix(const V& a, const V& b, float p) {
    return a + (b - a) * p;
}
} // namespace

Tween& LocalMove(SceneObject& object, glm::vec3 to, float duration) {
    Handle<SceneObject> h(&object);
    return On(
        &object, &object, duration, [h] { return h->LocalPosition(); },
        [h, to](const glm::vec3& from, float p) { h->SetLocalPosition(Mix(from, to, p)); });
}

Tween& Move(SceneObject& object, glm::vec3 to, float duration) {
    Handle<SceneObject> h(&object);
    return On(
        &object, &object, duration, [h] { return h->Position(); },
        [h, to](const glm::vec3& from, float p) { h->SetPosition(Mix(from, to, p)); });
}

Tween& LocalMoveAxis(SceneObject& object, int axis, float to, float duration) {
    Handle<SceneObject> h(&object);
    axis = std::clamp(axis, 0, 2);
    return On(
        &object, &object, duration, [h, axis] { return h->LocalPosition()[axis]; },
        [h, to, axis](const float& from, float p) {
            // Reads the whole position anew and changes one axis, so tweens of different axes can
            // run together.
            glm::vec3 position = h->LocalPosition();
            position[axis] = Mix(from, to, p);
            h->SetLocalPosition(position);
        });
}

Tween& LocalMoveX(SceneObject& object, float to, float duration) {
    return LocalMoveAxis(object, 0, to, duration);
}

Tween& LocalMoveY(SceneObject& object, float to, float duration) {
    return LocalMoveAxis(object, 1, to, duration);
}

Tween& Scale(SceneObject& object, glm::vec3 to, float duration) {
    Handle<SceneObject> h(&object);
    return On(
        &object, &object, duration, [h] { return h->LocalScale(); },
        [h, to](const glm::vec3& from, float p) { h->SetLocalScale(Mix(from, to, p)); });
}

Tween& Scale(SceneObject& object, float to, float duration) {
    return Scale(object, glm::vec3(to), duration);
}

// The target is the component, not its object, so Kill needs the same RectTransform pointer.
Tween& SizeDelta(RectTransform& rect, glm::vec2 to, float duration) {
    Handle<RectTransform> h(&rect);
    return On(
        rect.Owner(), &rect, duration, [h] { return h->SizeDelta(); },
        [h, to](const glm::vec2& from, float p) { h->SetSizeDelta(Mix(from, to, p)); });
}

Tween& AnchorPos(RectTransform& rect, glm::vec2 to, float duration) {
    Handle<RectTransform> h(&rect);
    return On(
        rect.Owner(), &rect, duration, [h] { return h->AnchoredPosition(); },
        [h, to](const glm::vec2& from, float p) { h->SetAnchoredPosition(Mix(from, to, p)); });
}

Tween& Fade(CanvasGroup& group, float to, float duration) {
    Handle<CanvasGroup> h(&group);
    return On(
        group.Owner(), &group, duration, [h] { return h->alpha; },
        [h, to](const float& from, float p) { h->alpha = Mix(from, to, p); });
}

Tween& Fade(Graphic& graphic, float to, float duration) {
    Handle<Graphic> h(&graphic);
    return On(
        graphic.Owner(), &graphic, duration, [h] { return h->Alpha(); },
        [h, to](const float& from, float p) { h->SetAlpha(Mix(from, to, p)); });
}

Tween& ColorTo(Graphic& graphic, const Color& to, float duration) {
    Handle<Graphic> h(&graphic);
    return On(
        graphic.Owner(), &graphic, duration, [h] { return h->GetColor(); },
        [h, to](const Color& from, float p) { h->SetColor(Lerp(from, to, p)); });
}

// Has neither target nor link; if the setter uses an object that may go away, the caller must set
// a link.
Tween& Value(float from, float to, float duration, std::function<void(float)> setter) {
    auto tweener =
        std::make_unique<Tweener>(duration, nullptr, [from, to, setter = std::move(setter)](float p) {
            if (setter) {
                setter(Mix(from, to, p));
            }
        });
    return TweenManager::Instance().Add(std::move(tweener));
}

Tween& DelayedCall(float delay, std::function<void()> callback) {
    // Animates nothing and only waits out its length; a delay of 0 still fires at a step, not
    // inside this call. The callback is dropped if the tween is killed without completing.
    auto tweener = std::make_unique<Tweener>(delay, nullptr, nullptr);
    tweener->SetEase(Ease::Linear).OnComplete(std::move(callback));
    return TweenManager::Instance().Add(std::move(tweener));
}

Sequence& NewSequence() {
    return static_cast<Sequence&>(TweenManager::Instance().Add(std::make_unique<Sequence>()));
}

} // namespace tween

} // namespace engine
