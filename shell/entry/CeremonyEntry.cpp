/*
 * Plays the opening scene once, then moves the game on to the battle; when the settings say it was
 * already played, it goes to the lobby. CeremonyEntry instantiates the opening template and gives
 * its CeremonyBehaviour a finish call. The behaviour fits the camera, waits for the timeline's
 * length and makes that call, which saves the played mark and requests the next entry.
 * OpeningCaption draws text in the same scene through the same camera. Leaving early cancels the
 * finish call, so the opening stays unplayed.
 */
#include "shell/entry/CeremonyEntry.h"

#include "engine/assets/Assets.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Preferences.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/view/Camera.h"
#include "shell/GameEvents.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <utility>

namespace GameEntry {

namespace {

// Compared with the string's size in bytes, so text outside ASCII reaches the limit with fewer
// characters.
constexpr std::size_t kMaxText = 1024;
constexpr int kCaptionOrder = 10;

engine::Routine PlayOpening(engine::Handle<CeremonyBehaviour> behaviour, double duration) {
    co_await engine::WaitSeconds(duration);
    // The opening may be destroyed during the wait; the handle then gives null and nothing is
    // called.
    if (CeremonyBehaviour* alive = behaviour.Get())
        alive->ExitCeremony();
}

engine::Camera* OpeningCamera(const engine::SceneObject& any) {
    // The search starts at the root, so a caption and the behaviour find the same camera wherever
    // they sit in the opening's tree.
    engine::SceneObject* root = const_cast<engine::SceneObject&>(any).Root();
    engine::SceneObject* child = root->Find("Camera");
    return child != nullptr ? child->GetComponent<engine::Camera>() : nullptr;
}

} // namespace

std::unique_ptr<engine::Component> OpeningCaption::FromSettings(const nlohmann::json& settings) {
    auto caption = std::make_unique<OpeningCaption>();
    caption->text = settings.value("text", std::string());
    caption->pixelSize = settings.value("pixelSize", 32);
    // Sizes from 4 to 256 are accepted, both ends included; anything else refuses the whole
    // caption and not just the field.
    if (caption->text.size() > kMaxText || caption->pixelSize < 4 || caption->pixelSize > 256) {
        engine::log::Error("opening caption: text too long or size out of range");
        return nullptr;
    }
    if (settings.contains("color")) {
        const std::optional<engine::Color> color = engine::ParseColor(settings["color"]);
        if (!color) {
            engine::log::Error("opening caption: bad colour");
            return nullptr;
        }
        caption->color = *color;
    }
    if (settings.contains("backdrop")) {
        caption->backdrop = engine::ParseColor(settings["backdrop"]);
        // A missing size becomes an empty list, which fails the two-element test below, so a
        // backdrop without a size is an error too.
        const nlohmann::json size = settings.value("backdropSize", nlohmann::json::array());
        if (!caption->backdrop || !size.is_array() || size.size() != 2 || !size[0].is_number() ||
            !size[1].is_number()) {
            engine::log::Error("opening caption: a backdrop needs a colour and a size [w, h]");
            return nullptr;
        }
        caption->backdropSize = {size[0].get<float>(), size[1].get<float>()};
    }
    return caption;
}

void OpeningCaption::OnEnable() {
    // The hook lives as long as the token, so the reset in OnDisable is what stops the drawing.
    engine::FrameLoop::Instance().AddHook(engine::FramePhase::Render, lifetime.Token(), [this] { Draw(); });
}

void OpeningCaption::OnDisable() {
    lifetime.Reset();
}

void OpeningCaption::Draw() const {
    engine::Camera* camera = OpeningCamera(*Owner());
    if (camera == nullptr || !engine::Renderer::Instance().Started())
        return;
    const engine::CameraView view = camera->View();
    const glm::vec3 at = Owner()->Position();
    if (backdrop) {
        // The scale applies before the translation, so the backdrop's size does not affect its
        // position: [8, 2] stretches the rectangle 8 by 2 around the same point.
        const glm::mat4 matrix =
            glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(backdropSize, 1.0f));
        engine::Renderer::Instance().DrawRect(view, matrix, *backdrop, kCaptionOrder);
    }
    if (!text.empty()) {
        engine::TextStyle style;
        style.pixelSize = pixelSize;
        style.color = color;
        // Text keeps its pixel size whatever the camera shows.
        style.pixelsPerUnit = view.PixelHeight() / (2.0f * view.size);
        // One order above the backdrop, so that the text is not hidden behind it.
        engine::Renderer::Instance().DrawText(view, text, style, at, kCaptionOrder + 1);
    }
}

std::unique_ptr<engine::Component> CeremonyBehaviour::FromSettings(const nlohmann::json&) {
    return std::make_unique<CeremonyBehaviour>();
}

void CeremonyBehaviour::OnAwake() {
    careCamera = OpeningCamera(*Owner());
    const int width = engine::Screen::Width();
    if (careCamera == nullptr) {
        // Without a camera there is nothing to fit, but the timeline wait below still starts, so
        // the opening can end.
        engine::log::Error("opening {} has no \"Camera\" child with a camera", Owner()->Name());
    } else if (width > 0) {
        // Keeps the visible width constant across screens: at 1080 by 2160 the half height becomes
        // twice VisibleHalfWidth. The casts avoid an integer division, which would give 0 on a
        // wide screen, and the width test above avoids dividing by zero.
        careCamera->SetSize(static_cast<float>(engine::Screen::Height()) / static_cast<float>(width) *
                            VisibleHalfWidth);
    }
    const engine::PlayableDirector* timeline = Owner()->GetComponent<engine::PlayableDirector>();
    if (timeline == nullptr)
        engine::log::Error("opening {} has no timeline; it ends at once", Owner()->Name());
    engine::Routines::Start(PlayOpening(this, timeline != nullptr ? timeline->Duration() : 0.0),
                            lifetime.Token());
}

void CeremonyBehaviour::ExitCeremony() {
    if (exited)
        return;
    // Set before the call below, so an exit requested again from inside it returns at once.
    exited = true;
    // The call is moved out of the member before it runs, so it can run only once.
    if (std::function<void()> finish = std::exchange(finishCall, nullptr))
        finish();
    // The finish call may already have destroyed the opening through CeremonyEntry::Finish.
    if (!Owner()->Destroying())
        Owner()->Destroy();
}

void CeremonyEntry::RegisterComponents() {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::Instance();
    registry.Register("CeremonyBehaviour", CeremonyBehaviour::FromSettings);
    registry.Register("OpeningCaption", OpeningCaption::FromSettings);
}

void CeremonyEntry::OnEnter() {
    // The value 1 is what Finish stores.
    if (engine::Preferences::Shared().GetInt(SettingKey, 0) == 1) {
        engine::EventBus::Instance().Send(GameEvents::GameEntryEvent::Get().OnChangeEntry,
                                          GameEntryDefine::Lobby);
        return;
    }
    const std::shared_ptr<const engine::ObjectTemplate> opened =
        engine::Assets::Instance().LoadTemplate(OpeningPath);
    engine::SceneObject* root = opened ? engine::Scene::Main().Instantiate(*opened) : nullptr;
    CeremonyBehaviour* behaviour = root != nullptr ? root->GetComponent<CeremonyBehaviour>() : nullptr;
    if (behaviour == nullptr) {
        // Without its opening the player would wait on an empty screen: count it as played.
        engine::log::Error("opening {} cannot be played; going on without it", OpeningPath);
        // The opening handle is not set yet, so Finish could not destroy this object.
        if (root != nullptr)
            root->Destroy();
        Finish();
        return;
    }
    opening = root;
    // The behaviour can outlive the entry's stay, so the token is tested first: after OnLeave the
    // call does nothing and cannot switch entries.
    behaviour->finishCall = [this, token = lifetime.Token()] {
        if (!token.Expired())
            Finish();
    };
}

void CeremonyEntry::OnLeave() {
    // Has to come before the destruction, so that a finish call arriving during it is ignored.
    lifetime.Reset();
    if (engine::SceneObject* playing = opening.Get(); playing != nullptr && !playing->Destroying())
        playing->Destroy();
    opening.Reset();
}

void CeremonyEntry::Finish() {
    // Saved before the change is announced, so the mark is already set when the next entry takes
    // over.
    engine::Preferences::Shared().SetInt(SettingKey, 1);
    if (engine::SceneObject* playing = opening.Get(); playing != nullptr && !playing->Destroying())
        playing->Destroy();
    opening.Reset();
    // Sent last, with the opening handle already empty, so an OnLeave that this event brings about
    // finds nothing left to destroy.
    engine::EventBus::Instance().Send(GameEvents::GameEntryEvent::Get().OnChangeEntry,
                                      GameEntryDefine::Battle);
}

} // namespace GameEntry
