#pragma once

// Declares the bound children of the battle's windows.
void DeclareBattleBindings();
