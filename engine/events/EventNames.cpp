/*
 * Pairs a map from name to id with a vector of pointers to the map's keys, for lookup both ways.
 */
#include "engine/events/EventNames.h"

namespace engine {

EventId EventNames::Intern(std::string_view name) {
    if (auto found = ids_.find(name); found != ids_.end()) {
        return found->second;
    }
    // Both tables grow together, so with two names stored the next id is 3.
    const auto id = static_cast<EventId>(names_.size() + 1);
    const auto entry = ids_.emplace(std::string(name), id).first;
    names_.push_back(&entry->first);
    return id;
}

std::string_view EventNames::NameOf(EventId id) const {
    if (id < 1 || static_cast<std::size_t>(id) > names_.size()) {
        return {};
    }
    return *names_[static_cast<std::size_t>(id - 1)];
}

} // namespace engine
