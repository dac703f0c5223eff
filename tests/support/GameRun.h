#pragma once

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// A test that runs the built game in a data folder of its own, removed after; skipped when the game is
// not built.
class GameRunTest : public ::testing::Test {
protected:
    explicit GameRunTest(const std::string& name) : data(name), folder(data.Path()) {}

    void SetUp() override {
        if (!std::filesystem::exists(binary))
            GTEST_SKIP() << "quvarde is not built";
    }

    const std::filesystem::path binary = std::filesystem::path(QUVARDE_BINARY_DIR) / "app" / "quvarde";
    const TempFolder data;
    const std::filesystem::path folder;
};
