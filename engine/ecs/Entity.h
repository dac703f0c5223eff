#pragma once

#include <string>

namespace engine::ecs {

// Entities are plain ints; this one means "no entity".
inline constexpr int NoEntity = -1;

// An entity with the generation it had when packed; unpacking fails once the id was deleted, even
// when it has been handed out again since.
struct PackedEntity {
    int id = NoEntity;
    int gen = 0;
};

// Misuse caught by the debug checks (reads of missing components, stale entities): logs the
// message and aborts, so the fault shows where it happens.
[[noreturn]] void ReportMisuse(const std::string& message);

} // namespace engine::ecs
