#pragma once

#include "engine/core/Result.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace engine {

// Nesting allowed in any text read from outside (files, server replies); deeper text is refused
// before the parser sees it, so hostile input cannot exhaust the stack.
inline constexpr int kJsonMaxDepth = 64;

enum class DuplicateMembers {
    Reject,   // an object naming a member twice is an error
    LastWins, // the later value replaces the earlier one
};

// Parses `text` as one JSON value. Never throws: every error of the JSON library, a nesting deeper
// than kJsonMaxDepth and (unless allowed) a duplicate member name come back as the result's error,
// saying what is wrong and where.
Result<nlohmann::json> ParseJson(std::string_view text,
                                 DuplicateMembers duplicates = DuplicateMembers::Reject);
Result<nlohmann::ordered_json> ParseOrderedJson(std::string_view text,
                                                DuplicateMembers duplicates = DuplicateMembers::Reject);

} // namespace engine
