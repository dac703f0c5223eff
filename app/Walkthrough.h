#pragma once

#include "app/DialogScript.h"
#include "app/JoystickScript.h"
#include "engine/audio/CaptureAudioDevice.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "shell/LocalizationMgr.h"
#include "ui/lobby/ILobbyCenterWeightBase.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A fresh player's journey, played headless with a picture of every screen: the opening and the
// first two chapters with the pilot, the patrol claimed until the player's level opened every
// lobby function, the lobby's modules used one after another, chapter 3, which opens the
// challenges, a challenge won and one lost, then every tab and every window registered by name
// opened and pictured in English, simplified and traditional Chinese, and the battles played again
// in both Chinese languages. Any error in the log, any layout that does not bind and any step that
// could not be done fail the run; so does a silent mix when the sound is recorded.
class Walkthrough {
public:
    // Seconds a tab or window shows before its picture, so its opening animation has played.
    static constexpr double Settle = 1.2;
    // Seconds of game time a step may take; a battle runs about five minutes.
    static constexpr double Patience = 900.0;
    static constexpr int FailedExitCode = 4;

    // The mix is checked when `capture` is given: music in the lobby and in battle, hits, pickups
    // and buttons heard, and the settings window's switches silencing them.
    Walkthrough(std::string screenshotDir, engine::CaptureAudioDevice* capture);

    // 0 once every step was done with no error logged; `FailedExitCode` otherwise.
    int ExitCode() const;

private:
    // Called each frame until it returns true.
    using Action = std::function<bool()>;
    struct Step {
        std::string name;
        Action run;
    };

    void Add(std::string name, Action run);
    void Tick();
    void Fail(const std::string& what);
    void Picture(const std::string& name);
    // Pictures `name` and answers false; answers true at the next call, once the picture (drawn
    // at the end of its frame) shows the screen before what the step does next.
    bool PictureFirst(const std::string& name);
    void ReadLog();

    // Step makers.
    // Self-play's scripts for a battle, picturing it into `folder` below the pictures' folder; with
    // `lose` the hero is steered into the monsters and not revived.
    void Watch(const std::string& folder, bool lose);
    // The battles the combat tab starts, played with the pilot until one is won.
    void Battle(const std::string& name, const std::string& folder);
    // One battle the combat tab starts, lost on purpose.
    void LostBattle(const std::string& name, const std::string& folder);
    // The first challenge, opened and started from its window, won with the pilot or lost on purpose.
    void Challenge(const std::string& folder, bool lose);
    // True once the watched battle is over and the lobby shows; an outcome other than `lose` fails
    // the step.
    bool BattleOver(const std::string& name, bool lose);
    // A main chapter won, a challenge won and one lost, and a main chapter lost, in `language`:
    // every battle window pictured in it.
    void BattlesIn(DeviceLanguage language, const std::string& tag);
    void LobbySettled(const std::string& name);
    void Act(const std::string& name, std::function<bool()> act);
    // Opens a window, pictures it, acts on it, pictures the outcome and closes it.
    void Dialog(const std::string& name, std::function<UIWindow*()> open, std::function<void(UIWindow&)> act);
    void Tab(GameUI::CenterWeigetType type);
    void Window(const std::string& typeName);
    // Opens the patrol from the combat tab's button and claims: the idle patrol's gathering, or
    // with `fast` a fast patrol paid with an ad while today's ads last, else with energy, until
    // the player's level unlocked every lobby function. Pictures each window on the way and the
    // rewards, then closes them.
    void Patrol(bool fast);
    // Merges every mergeable piece from the merge screen's button and pictures the result.
    bool GrantMergeablePieces();
    void MergeAll();
    // Queues closing, topmost first, every window shown now that was not shown in `before`.
    void CloseNewWindows(const std::vector<UIWindow*>& before);
    void Speak(DeviceLanguage language, const std::string& tag);
    void Tour(DeviceLanguage language, const std::string& tag);
    void Journey();
    void Listen();
    void SoundCheck();
    // Presses the settings window's sound and music switches, so both end `on`.
    void Switches(bool on);

    std::string dir;
    std::string tag = "en";
    int pictureIndex = 0;
    // The picture `PictureFirst` asked for in this step.
    std::string pictured;
    std::deque<Step> steps;
    // Run from here, so a step may add steps.
    std::optional<Step> current;
    double stepSince = -1.0;
    double settledSince = -1.0;
    std::unique_ptr<DialogScript> eyes;
    std::unique_ptr<JoystickScript> hand;
    std::vector<std::string> failures;
    // Module steps a fresh player could not take yet (nothing to claim, nothing to upgrade).
    std::vector<std::string> skipped;
    // The type names of the windows to close at the next frame, in order.
    std::vector<std::string> closeNext;
    engine::log::Capture log;
    engine::CaptureAudioDevice* capture = nullptr;
    // Loudest music second heard in the lobby and in battle.
    float lobbyMusic = 0.0f;
    float battleMusic = 0.0f;
    // When the switches were turned off, and how often the button had played by then.
    double silentSince = -1.0;
    int buttonPlays = 0;
    // The sign-in opened by itself once the tutorial announced it.
    bool signInPoppedUp = false;
    int errorLines = 0;
    bool finished = false;
    engine::Hook hook;
};
