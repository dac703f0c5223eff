#pragma once

// Full-screen effects the battle view plays on request.
enum class ScreenEffect : int {
    Flush = 0,
};
