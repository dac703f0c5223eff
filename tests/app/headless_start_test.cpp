/*
 * Runs the built game as a child process and judges it by its exit code and printed text alone.
 * Each test prepares folders, passes them as arguments to RunGame and searches the captured
 * output. The cases cover broken tables, an absent assets folder and a save folder that cannot be
 * made.
 */
#include "support/AssetsCopy.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct GameRun {
    // Stays -1 when the pipe cannot be opened, and is -1 again when the command did not exit
    // normally. That also passes a check for non-zero, so the tests look for the message as well.
    int exitCode = -1;
    std::string output;
};

// Runs the game headless with its standard error folded into the output.
GameRun RunGame(const std::string& arguments) {
    const std::string command =
        std::string(QUVARDE_BINARY_DIR) + "/app/quvarde --headless --frames 600 " + arguments + " 2>&1";
    GameRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> buffer{};
    // Reads to the end before pclose, so the game is not cut off while still writing. Lines longer
    // than the buffer arrive in pieces and are joined again here.
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) {
        run.output += buffer.data();
    }
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class HeadlessStart : public ::testing::Test {
protected:
    std::string Folders(const AssetsCopy& assets) const {
        return "--assets " + assets.Root().string() + " --data-dir " + data.string();
    }
    // Must be declared before data, which is a reference bound to this folder's path; members are
    // initialised in order of declaration.
    const TempFolder dataFolder{"quvarde-headless-start"};
    const std::filesystem::path& data = dataFolder.Path();
};

TEST_F(HeadlessStart, ABadTableEndsTheRunWithAnErrorNamingTheFile) {
    for (const BrokenTable& broken : broken_tables::kCases) {
        SCOPED_TRACE(broken.label);
        // Made anew for each case, so every broken table gets its own AssetsCopy.
        AssetsCopy assets("headless_start");
        broken.breakFile(assets.Table(broken.table));
        const GameRun run = RunGame(Folders(assets));
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.output.find("the game cannot start: " + broken.table + ".txt"), std::string::npos)
            << run.output;
    }
}

TEST_F(HeadlessStart, AMissingAssetsFolderEndsTheRunWithAnErrorNamingTheFolder) {
    const std::filesystem::path missing = data / "no_assets";
    const GameRun run = RunGame("--assets " + missing.string() + " --data-dir " + data.string());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(
        run.output.find("the game cannot start: " + missing.string() + ": the assets folder is missing"),
        std::string::npos)
        << run.output;
}

TEST_F(HeadlessStart, AFailedSaveIsToldOnceAndTheExitCodeSaysIt) {
    // A folder that cannot be made, for any user: its parent is a plain file.
    std::ofstream(data / "plain") << "x";
    const GameRun run = RunGame("--data-dir " + (data / "plain" / "saves").string());
    EXPECT_EQ(run.exitCode, 3) << run.output;
    std::size_t tips = 0;
    // Counts every occurrence by searching on from one character past the last hit; a plain find
    // could not tell one message from several.
    for (std::size_t at = run.output.find("message tip: Your progress could not be saved");
         at != std::string::npos;
         at = run.output.find("message tip: Your progress could not be saved", at + 1))
        ++tips;
    EXPECT_EQ(tips, 1u) << run.output;
}

} // namespace
