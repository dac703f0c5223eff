/*
 * Plays the battle's queued sound requests and keeps the music in line with the current procedure.
 * A request is an entity with a clip component: Run plays its clip unless the same one is still
 * cooling down, then removes the request. Procedure events take a separate path, changing the
 * music track through PlayBgm and the loudness through the music channel's rate. The two meet only
 * in PlaySound, which the level-up case calls directly.
 */
#include "battle/world/feedback/SoundSystem.h"

#include "battle/world/GameMgr.h"
#include "battle/world/GameStatus.h"
#include "engine/audio/Audio.h"
#include "shell/GameEvents.h"

#include <algorithm>

using GameComponents::Element::SoundClipComponent;
using GameProcedure::GameProcedureDefine;

namespace GameSystems {

namespace {

std::string ClipPath(const std::string& clip) {
    return "Sound/Battle/" + clip + ".ogg";
}

void SetMusicRate(float rate) {
    engine::Audio::Instance().SetVolumeRate(engine::AudioChannel::Music, rate);
}

} // namespace

void SoundSystem::Init(engine::ecs::Systems& systems) {
    filter = &systems.GetWorld().GetFilter<SoundClipComponent>();
    procedure_ = engine::EventBus::Instance().Subscribe(
        GameEvents::BattleEvent::Get().OnChangeProcedure,
        [this](GameProcedureDefine procedure) { OnChangeProcedure(procedure); });
}

void SoundSystem::Run(engine::ecs::Systems&) {
    auto& clips = *GameMgr::Instance().Pool().SoundClipPool;
    for (int request : filter->Entities()) {
        const std::string clip = clips.Get(request).clip;
        // Requests are checked before the cooldowns age. With frames of 0.04 s an entry goes 0.06,
        // 0.02, -0.02 and is erased at the end of the third frame, so the clip can sound again in
        // the fourth. A repeat in between does not lengthen the wait.
        if (std::find(keys.begin(), keys.end(), clip) == keys.end()) {
            keys.push_back(clip);
            cds.push_back(SAME_SOUND_INTERVAL);
            PlaySound(clip, false);
        }
        // Repeats are removed as well; a request left in place would be picked up again next frame
        // and play late.
        clips.Del(request);
    }
    const float dt = GameStatus::DeltaTime();
    // Walking backwards keeps an erase from shifting entries not yet visited. Both lists lose the
    // same index, so they stay paired.
    for (size_t i = keys.size(); i-- > 0;) {
        cds[i] -= dt;
        if (cds[i] < 0.0f) {
            keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(i));
            cds.erase(cds.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void SoundSystem::Destroy(engine::ecs::Systems&) {
    keys.clear();
    cds.clear();
    procedure_ = {};
    // Ends the lifetime that the delayed music change checks before it touches `this`.
    life_.Reset();
}

void SoundSystem::PlaySound(const std::string& clip, bool loop) {
    engine::Audio::Instance().PlaySound(ClipPath(clip), loop, 1.0f);
}

void SoundSystem::PlayBgm(BgmState state) {
    // Asking for the running state again returns here, so its track is not restarted. Once Pause
    // is set, no later call changes the state.
    if (state == current || current == BgmState::Pause) {
        return;
    }
    current = state;
    engine::Audio& audio = engine::Audio::Instance();
    // None and Pause stop at this point: the old track ends and no new one starts.
    audio.StopMusic(1.0f);
    if (state == BgmState::Boss) {
        audio.PlayMusic(ClipPath(SoundResource::Bgm_Boss), true, 1.0f);
    } else if (state == BgmState::Main) {
        audio.PlayMusic(ClipPath(SoundResource::Bgm_Loop), true, 1.0f);
    }
}

void SoundSystem::OnChangeProcedure(GameProcedureDefine procedure) {
    switch (procedure) {
    case GameProcedureDefine::Normal:
        // `current` stays Boss through the silent wait, so a second Normal in that time queues
        // another callback. That one normally finds Main already playing and just sets the rate.
        if (current == BgmState::Boss) {
            SetMusicRate(0.0f);
            // Not cancelled by later changes: the main music starts when the 3 s are up.
            GameMgr::Instance().DelayExecute(
                [this, token = life_.Token()] {
                    if (!token.Alive()) {
                        return;
                    }
                    PlayBgm(BgmState::Main);
                    SetMusicRate(1.0f);
                },
                3.0f);
        } else {
            // After a level-up or a pause Main is usually still current, so PlayBgm does nothing
            // and only the volume comes back.
            PlayBgm(BgmState::Main);
            SetMusicRate(1.0f);
        }
        break;
    case GameProcedureDefine::Boss:
        PlayBgm(BgmState::Boss);
        SetMusicRate(1.0f);
        break;
    case GameProcedureDefine::RewardSkill:
    case GameProcedureDefine::RewardCoin:
        // The track is silenced, not stopped, and the state is kept, so a later Normal can bring
        // it back.
        SetMusicRate(0.0f);
        break;
    case GameProcedureDefine::LevelUp:
        PlaySound(SoundResource::Sound_Select_Skill, false);
        SetMusicRate(0.5f);
        break;
    case GameProcedureDefine::Pause:
    case GameProcedureDefine::Failed:
    case GameProcedureDefine::Reward:
    case GameProcedureDefine::HeroDie:
        SetMusicRate(0.5f);
        break;
    }
}

} // namespace GameSystems
