#pragma once

// Declares the bound children of the lobby's windows.
void DeclareLobbyBindings();
