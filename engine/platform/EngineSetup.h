#pragma once

namespace engine {

// Joins the engine's layers at a program's start: makes every component type of the engine nameable in
// object templates and lets the mixer load its clips through the asset cache. A program calls it once,
// before it loads a template or plays a sound; the game's layers register their own types beside it.
void SetUpEngineLayers();

} // namespace engine
