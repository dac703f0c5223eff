/*
 * Converts a statistic to its name and back; the way back compares the text with the name of each
 * listed member, so unknown text gives nullopt.
 */
#include "meta/DataFieldName.h"

#include <algorithm>

namespace GameModule {

std::string_view DataFieldNameText(DataFieldName name) {
    return GameConfig::Enum::EnumName(name);
}

std::optional<DataFieldName> DataFieldNameFromText(std::string_view text) {
    const auto& members = GameConfig::Enum::kDataFieldNameMembers;
    const auto found =
        std::ranges::find(members, text, [](DataFieldName name) { return DataFieldNameText(name); });
    return found != members.end() ? std::optional(*found) : std::nullopt;
}

} // namespace GameModule
