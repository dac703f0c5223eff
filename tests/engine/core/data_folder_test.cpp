#include "engine/core/DataFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

TEST(DataFolder, ChosenFolderIsCreatedAndKept) {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("quvarde-datafolder-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::path chosen = root / "nested" / "data";
    engine::DataFolder::Set(chosen);
    EXPECT_TRUE(std::filesystem::is_directory(chosen));
    EXPECT_EQ(engine::DataFolder::Path(), chosen);
    std::filesystem::remove_all(root);
}

} // namespace
