#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct UIBindingTable;

// What the layout binding check went through, and one line per fault (none when all is well).
struct LayoutCheckReport {
    int windows = 0; // classes whose layout was built and checked
    int cells = 0;   // cell components those layouts place, each checked where it sits
    int paths = 0;   // bound children checked in them, the cells' parts included
    std::vector<std::string> faults;
};

// The layout binding check over the shipped templates under `assetsRoot`: every interface layout is
// bound by some class, every class's bindings resolve in the layout it binds, and every cell that
// layout places has its parts. The layouts are built (through the asset root in use) in the main
// scene and destroyed again.
LayoutCheckReport CheckLayoutBindings(const std::filesystem::path& assetsRoot);
// The same check for the given classes' tables only, without asking that every layout be bound.
LayoutCheckReport CheckLayoutBindings(const std::vector<UIBindingTable>& tables);

// Every text a shipped interface layout localises has a row in its sheet; a key without a row shows
// as it stands, in simplified Chinese, whatever the language. One line per fault. Needs the text
// tables and an active localisation; the language is English while it looks and is restored after.
std::vector<std::string> CheckLayoutTexts(const std::filesystem::path& assetsRoot);
