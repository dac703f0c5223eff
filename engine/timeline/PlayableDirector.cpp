/*
 * Lets a scene object play a timeline without outside driving. Settings become a component that
 * holds a loaded asset, and playing builds a TimelineDirector whose clips switch child objects on
 * and off. A frame hook then moves the director's time on and evaluates it, for as long as the
 * lifetime token it was given holds.
 */
#include "engine/timeline/PlayableDirector.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

class ActivationClip final : public ClipBehaviour {
public:
    explicit ActivationClip(SceneObject* target) : target(target) {}
    void OnClipActive() override { Set(true); }
    void OnClipInactive() override { Set(false); }

private:
    void Set(bool active) {
        // The handle is asked again at each switch, and a null answer is passed over.
        if (SceneObject* object = target.Get())
            object->SetActive(active);
    }
    Handle<SceneObject> target;
};

} // namespace

std::unique_ptr<Component> PlayableDirector::FromSettings(const nlohmann::json& settings) {
    const auto name = settings.find("timeline");
    if (name == settings.end() || !name->is_string()) {
        log::Error("a playable director needs the \"timeline\" it plays");
        return nullptr;
    }
    auto made = std::make_unique<PlayableDirector>();
    made->asset = TimelineAsset::Load(name->get<std::string>());
    if (!made->asset)
        return nullptr;
    if (const auto play = settings.find("playOnAwake"); play != settings.end() && play->is_boolean())
        made->playOnAwake = play->get<bool>();
    return made;
}

void PlayableDirector::Register() {
    ComponentRegistry::Instance().Register("PlayableDirector", FromSettings);
}

PlayableDirector::PlayableDirector(const PlayableDirector& other)
    : ComponentOf<PlayableDirector>(other), asset(other.asset), playOnAwake(other.playOnAwake) {}

void PlayableDirector::Play() {
    SceneObject* owner = Owner();
    director = std::make_unique<TimelineDirector>(
        asset, [owner](const TimelineClip& clip) -> std::unique_ptr<ClipBehaviour> {
            if (clip.kind != "Activation") {
                log::Error("timeline clip kind {} plays nothing on a playable director", clip.kind);
                return nullptr;
            }
            const auto at = clip.settings.find("path");
            const std::string path =
                at != clip.settings.end() && at->is_string() ? at->get<std::string>() : "";
            // Children are looked up once, when playing starts. One that is not found is logged,
            // and its clip still gets a behaviour that does nothing.
            SceneObject* target = owner != nullptr ? owner->Find(path) : nullptr;
            if (target == nullptr)
                log::Error("activation clip at {}s: {} has no child \"{}\"", clip.start,
                           owner != nullptr ? owner->Name() : "", path);
            return std::make_unique<ActivationClip>(target);
        });
    director->Play();
    // Ends the hook of an earlier Play; with two hooks the time would advance twice per frame.
    lifetime.Reset();
    FrameLoop::Instance().AddHook(FramePhase::Update, lifetime.Token(), [this] {
        director->SetTime(director->Time() + static_cast<double>(Time::DeltaTime()));
        director->Evaluate();
    });
}

void PlayableDirector::OnAwake() {
    if (playOnAwake)
        Play();
}

void PlayableDirector::OnDestroy() {
    // The hook captures this component, so it must end before the component is gone.
    lifetime.Reset();
}

} // namespace engine
