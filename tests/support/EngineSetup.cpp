#include "engine/platform/EngineSetup.h"

#include <gtest/gtest.h>

// Every test binary starts as a program does: the engine's components are nameable in templates before
// the first test runs.
namespace {

class EngineSetup : public testing::Environment {
public:
    void SetUp() override { engine::SetUpEngineLayers(); }
};

[[maybe_unused]] testing::Environment* const kEngineSetup =
    testing::AddGlobalTestEnvironment(new EngineSetup);

} // namespace
