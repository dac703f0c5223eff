/*
 * Plays battles back to back while watching the process's memory, then asks the program to quit
 * and gives a verdict. Everything happens in Step, which a late-update hook calls: it holds the
 * chapter, notices a battle's end, samples and checks the time. The end of the first battle sets
 * the baseline that ExitCode compares the later peak with. Two scripts do the playing, and a new
 * pair replaces them after a win.
 */
#include "app/Soak.h"

#include "app/Screens.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "meta/ModuleCenter.h"

#include <algorithm>
#include <fstream>
#include <unistd.h>

namespace {

// The second number in statm is the resident page count. A failed read gives 0, which as a
// baseline means no samples and a failed run.
std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    if (!(statm >> pages >> resident)) {
        engine::log::Warning("soak: /proc/self/statm cannot be read");
        return 0;
    }
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

double Megabytes(std::size_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

} // namespace

Soak::Soak(int minutes) : length(minutes * 60.0) {
    hook = engine::FrameLoop::Instance().AddHook(engine::FramePhase::LateUpdate, [this] { Step(); });
}

int Soak::ExitCode() const {
    if (!ended || baseline == 0)
        return FailedExitCode;
    // Never empty here: the Step that sets a baseline takes a sample at once, as nextSample starts
    // at 0. With a 200 MB baseline a 215 MB peak passes and 225 MB fails.
    const std::size_t peak = *std::max_element(samples.begin(), samples.end());
    return Megabytes(peak) <= Megabytes(baseline) * (1.0 + Tolerance) ? 0 : FailedExitCode;
}

void Soak::Sample(double now) {
    samples.push_back(ResidentBytes());
    nextSample = now + SampleEvery;
    engine::log::Info("soak: minute {}: {:.1f} MB resident, {} battles", samples.size(),
                      Megabytes(samples.back()), battles);
}

void Soak::Report() const {
    const std::size_t peak = samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
    engine::log::Info("soak: {} battles; after the first battle {:.1f} MB, peak since {:.1f} MB "
                      "(tolerance {:.0f}%): {}",
                      battles, Megabytes(baseline), Megabytes(peak), Tolerance * 100.0,
                      ExitCode() == 0 ? "flat" : "GREW");
}

void Soak::Step() {
    if (ended)
        return;
    const double now = engine::Time::RealtimeSinceStartup();
    const bool inBattle = Screens::InBattle();
    GameModule::PlayerModule& player = GameModule::ModuleCenter::Instance().PlayerModule();
    // The first battle fixes the chapter; outside a battle a different choice is put back.
    if (inBattle && chapter == 0)
        chapter = player.GetChapter();
    else if (!inBattle && chapter != 0 && player.GetChapter() != chapter)
        player.SetChapter(chapter);
    if (wasInBattle && !inBattle) {
        ++battles;
        // Memory after the first battle is what later samples are held to.
        if (battles == 1)
            baseline = ResidentBytes();
        // The player buys the energy the next battle costs.
        GameModule::PlayerCurrency& energy = player.Enegry();
        energy.Add(energy.Max(), GameModule::ChangeReason::ReplyEnergy);
    }
    wasInBattle = inBattle;
    if (baseline != 0 && now >= nextSample)
        Sample(now);
    if (now >= length) {
        ended = true;
        Report();
        engine::FrameLoop::Instance().RequestQuit();
        return;
    }
    if (!eyes) {
        eyes = std::make_unique<DialogScript>(std::string());
        hand = std::make_unique<JoystickScript>(*eyes);
    }
    // Back in the lobby after a win, fresh scripts start the next battle (after a loss the hand
    // starts one by itself).
    if (eyes->Won() && Screens::Lobby() != nullptr && !inBattle) {
        // The hand was built on the eyes, so it goes first.
        hand.reset();
        eyes.reset();
    }
}
