#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

using EventId = std::int32_t;

namespace detail {
// Lets string-keyed maps be searched with a string_view without building a string.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
} // namespace detail

// Hands out event ids by name: the first new name gets 1, the next 2, in order of first use.
// Ids live for the run only and are never stored.
class EventNames {
public:
    EventId Intern(std::string_view name);
    // Empty for an id that was never handed out.
    std::string_view NameOf(EventId id) const;

private:
    std::unordered_map<std::string, EventId, detail::StringHash, std::equal_to<>> ids_;
    // names_[id - 1] points at the key in ids_, whose nodes never move.
    std::vector<const std::string*> names_;
};

} // namespace engine
