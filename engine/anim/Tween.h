#pragma once

#include "engine/anim/Ease.h"
#include "engine/core/FrameLoop.h"
#include "engine/render/Color.h"
#include "engine/scene/Handle.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;
class SceneObject;

enum class LoopType { Restart, Yoyo };
// Normal tweens step once per drawn frame; fixed ones on the fixed time step.
enum class UpdateType { Normal, Fixed };

// Something that changes over time: a tweener of one value, or a sequence of them. Created by the
// shortcut functions below and owned by the tween manager until it completes or is killed; the
// reference a shortcut returns stays good until then (hold a Handle<Tween> to keep it longer).
class Tween : public Handled {
public:
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;
    ~Tween() override = default;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // -1 loops for ever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetUpdate(UpdateType type, bool ignoreTimeScale = false);
    // What Complete/Kill by target reaches; shortcuts set their object.
    Tween& SetTarget(const void* target);
    // The tween is killed silently once the object is destroyed.
    Tween& SetLink(const SceneObject* object);
    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);

    // Jumps to the end (one pass for endless loops), tells OnComplete and ends.
    void Complete();
    // Ends now; with `complete` it first jumps to the end.
    void Kill(bool complete = false);

    bool IsActive() const { return !killed_; }
    float Duration() const { return duration_; }
    float Delay() const { return delay_; }
    int Loops() const { return loops_; }
    // Delay plus every pass; endless loops count one pass.
    float TotalDuration() const;
    float Elapsed() const { return elapsed_; }
    const void* Target() const { return target_; }
    UpdateType Update() const { return updateType_; }
    bool IgnoresTimeScale() const { return ignoreTimeScale_; }

protected:
    explicit Tween(float duration) : duration_(duration) {}
    // Shows the state at `time`, delay included.
    void Goto(float time);
    // Shows progress into the current pass; `forward` is false while a yoyo runs back.
    virtual void Render(float passTime, bool forward) = 0;
    // Back to the start of a pass: sequences fire their callbacks again.
    virtual void Rewind() {}
    bool Dead() const;
    float Progress(float passTime) const;

    Ease ease_ = Ease::OutQuad;
    float duration_;

private:
    friend class TweenManager;
    friend class Sequence;
    // Advances by `dt`; true once finished.
    bool Step(float dt);
    void Finish();

    float delay_ = 0.0f;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    UpdateType updateType_ = UpdateType::Normal;
    bool ignoreTimeScale_ = false;
    const void* target_ = nullptr;
    Handle<SceneObject> link_;
    bool linked_ = false;
    bool started_ = false;
    bool completed_ = false;
    bool killed_ = false;
    int pass_ = 0;
    float elapsed_ = 0.0f;
    std::function<void()> onStart_;
    std::function<void()> onUpdate_;
    std::function<void()> onComplete_;
};

// One value driven from its start to its end.
class Tweener : public Tween {
public:
    // `capture` reads the start when the tween first runs; `apply` shows eased progress 0..1.
    Tweener(float duration, std::function<void()> capture, std::function<void(float)> apply);

protected:
    void Render(float passTime, bool forward) override;

private:
    std::function<void()> capture_;
    std::function<void(float)> apply_;
    bool captured_ = false;
};

// Tweens, intervals and callbacks on one timeline. Tweens appended are taken over by the sequence.
class Sequence : public Tween {
public:
    Sequence();
    Sequence& Append(Tween& tween);
    // Starts with the last appended item.
    Sequence& Join(Tween& tween);
    Sequence& Insert(float time, Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float time, std::function<void()> callback);

protected:
    void Render(float passTime, bool forward) override;
    void Rewind() override;

private:
    struct Item {
        float start;
        std::unique_ptr<Tween> tween;
    };
    struct Callback {
        float time;
        std::function<void()> callback;
        bool fired = false;
    };
    void Place(float start, Tween& tween);

    std::vector<Item> items_;
    std::vector<Callback> callbacks_;
    float lastStart_ = 0.0f;
};

// Owns and steps every running tween: normal ones in the Update phase, fixed ones on each fixed step.
class TweenManager {
public:
    static TweenManager& Instance();

    Tween& Add(std::unique_ptr<Tween> tween);
    // Moves a running tween into a sequence.
    std::unique_ptr<Tween> Take(Tween& tween);
    void Step(UpdateType type, float dt, float unscaledDt);

    // Returns how many tweens of the target it reached.
    int Complete(const void* target);
    int Kill(const void* target, bool complete = false);
    void KillAll();
    bool IsTweening(const void* target) const;
    int Count() const;

private:
    TweenManager();
    std::vector<std::unique_ptr<Tween>> tweens_;
    std::vector<std::unique_ptr<Tween>> added_;
    int stepping_ = 0;
    Hook update_;
    Hook fixed_;
};

// Shortcuts: each starts a tween on the object and links it to the object.
namespace tween {
Tween& Move(SceneObject& object, glm::vec3 to, float duration);
Tween& LocalMove(SceneObject& object, glm::vec3 to, float duration);
// axis 0 x, 1 y, 2 z.
Tween& LocalMoveAxis(SceneObject& object, int axis, float to, float duration);
Tween& LocalMoveX(SceneObject& object, float to, float duration);
Tween& LocalMoveY(SceneObject& object, float to, float duration);
Tween& Scale(SceneObject& object, glm::vec3 to, float duration);
Tween& Scale(SceneObject& object, float to, float duration);
Tween& SizeDelta(RectTransform& rect, glm::vec2 to, float duration);
Tween& AnchorPos(RectTransform& rect, glm::vec2 to, float duration);
Tween& Fade(CanvasGroup& group, float to, float duration);
Tween& Fade(Graphic& graphic, float to, float duration);
Tween& ColorTo(Graphic& graphic, const Color& to, float duration);
// Drives a value from `from` to `to` through `setter`; targetless unless SetTarget is called.
Tween& Value(float from, float to, float duration, std::function<void(float)> setter);
// Calls back once after `delay` seconds.
Tween& DelayedCall(float delay, std::function<void()> callback);
Sequence& NewSequence();
} // namespace tween

} // namespace engine
