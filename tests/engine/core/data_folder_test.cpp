/*
 * Checks that setting the data folder creates it together with its missing parent, and that the
 * same path is returned afterwards.
 */
#include "engine/core/DataFolder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(DataFolder, ChosenFolderIsCreatedAndKept) {
    const TempFolder root("quvarde-datafolder");
    const std::filesystem::path chosen = root / "nested" / "data";
    engine::DataFolder::Set(chosen);
    EXPECT_TRUE(std::filesystem::is_directory(chosen));
    EXPECT_EQ(engine::DataFolder::Path(), chosen);
}

} // namespace
