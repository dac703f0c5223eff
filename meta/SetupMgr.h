#pragma once

#include "engine/core/Singleton.h"

namespace GameModule {

// Applies the saved music and sound switches to the audio channels when first reached.
class SetupMgr final : public engine::Singleton<SetupMgr> {
public:
    void Init() override;

private:
    friend class engine::Singleton<SetupMgr>;
    SetupMgr() = default;
};

} // namespace GameModule
