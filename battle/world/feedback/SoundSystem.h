/*
 * Names the battle's audio clips and declares the system that plays them. Short sounds arrive as
 * request entities that are drained in Run, while music changes arrive through an event
 * subscription made in Init. The cooldown lists belong to the first path and the music state to
 * the second.
 */
#pragma once

#include "battle/world/GameProcedureDefine.h"
#include "engine/core/Lifetime.h"
#include "engine/ecs/Systems.h"
#include "engine/events/EventBus.h"

#include <string>
#include <vector>

// Clip names of the battle's sounds, each at "Sound/Battle/" + name + ".ogg".
namespace SoundResource {
inline constexpr const char* Bgm_Intro = "ZW_bgm_intro";
inline constexpr const char* Bgm_Loop = "ZW_bgm_main";
inline constexpr const char* Bgm_Boss = "ZW_bgm_boss_loop";
inline constexpr const char* Sound_Select_Skill = "ZW_select_skill";
inline constexpr const char* Sound_Hero_Die = "ZW_die";
inline constexpr const char* Sound_Fail = "ZW_fail";
inline constexpr const char* Sound_Lose = "ZW_lose";
inline constexpr const char* Sound_Win = "ZW_win";
inline constexpr const char* Sound_Enemy_Warning = "ZW_enemy_comming";
inline constexpr const char* Sound_Stop_Bgm = "ZW_bgm_end";
inline constexpr const char* Sound_Stop_Boss = "ZW_bgm_boss_end";
inline constexpr const char* Sound_Lucky_Loop = "ZW_luckytrain_bgmloop";
inline constexpr const char* Sound_Lucky_Wheel = "ZW_luckytrain_wheel";
inline constexpr const char* Sound_Lucky_Trigger = "ZW_luckytrain_prize";
inline constexpr const char* Sound_Lucky_Show = "ZW_prize_show";
} // namespace SoundResource

namespace GameSystems {

// Plays the frame's sound requests, keeping one clip from playing twice within 0.1 s, and
// switches the music with the battle's procedure.
class SoundSystem : public engine::ecs::System {
public:
    enum class BgmState : int { None = 0, Main = 1, Boss = 2, Pause = 3 };
    static constexpr float SAME_SOUND_INTERVAL = 0.1f;

    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;
    void Destroy(engine::ecs::Systems& systems) override;

    // Goes straight to the audio engine, so a direct call skips the repeat check that requests
    // pass through in Run.
    static void PlaySound(const std::string& clip, bool loop);
    void PlayBgm(BgmState state);
    void OnChangeProcedure(GameProcedure::GameProcedureDefine procedure);
    BgmState Current() const { return current; }

private:
    engine::ecs::Filter* filter = nullptr;
    // Clips still cooling down. Entry i belongs to `cds[i]`, its remaining seconds, so the two
    // lists must grow and shrink together.
    std::vector<std::string> keys;
    std::vector<float> cds;
    // The last state PlayBgm accepted. It does not follow the volume, so a silenced track still
    // counts as current.
    BgmState current = BgmState::None;
    engine::Subscription procedure_;
    // Gives tokens to delayed callbacks, which can come due after Destroy and must check theirs
    // before using the system.
    engine::Lifetime life_;
};

} // namespace GameSystems
