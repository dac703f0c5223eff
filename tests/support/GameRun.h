#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

// A test that runs the built game in a data folder of its own, emptied before and removed after;
// skipped when the game is not built.
class GameRunTest : public ::testing::Test {
protected:
    explicit GameRunTest(const std::string& name)
        : folder(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {}

    void SetUp() override {
        if (!std::filesystem::exists(binary))
            GTEST_SKIP() << "quvarde is not built";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    const std::filesystem::path binary = std::filesystem::path(QUVARDE_BINARY_DIR) / "app" / "quvarde";
    const std::filesystem::path folder;
};
