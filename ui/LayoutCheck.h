#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct UIBindingTable;

// What the layout binding check went through, and one line per fault (none when all is well).
struct LayoutCheckReport {
    int windows = 0; // classes whose layout was built and checked
    int paths = 0;   // bound children checked in them
    std::vector<std::string> faults;
};

// The layout binding check over the shipped templates under `assetsRoot`: every interface layout is
// bound by some class, and every class's bindings resolve in the layout it binds. The layouts are
// built (through the asset root in use) in the main scene and destroyed again.
LayoutCheckReport CheckLayoutBindings(const std::filesystem::path& assetsRoot);
// The same check for the given classes' tables only, without asking that every layout be bound.
LayoutCheckReport CheckLayoutBindings(const std::vector<UIBindingTable>& tables);
