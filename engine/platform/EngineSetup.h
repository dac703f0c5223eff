#pragma once

namespace engine {

// Joins the engine's layers at a program's start: makes every component type of the engine nameable in
// object templates. A program calls it once, before it loads a template; the game's layers register
// their own types beside it.
void SetUpEngineLayers();

} // namespace engine
