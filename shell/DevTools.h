#pragma once

// The developer tools (cheat panel, test buttons) exist only in a run started with --dev.
namespace DevTools {
bool Enabled();
void SetEnabled(bool enabled);
} // namespace DevTools
