#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::utf8 {

// Code points of a UTF-8 text; malformed bytes become U+FFFD.
std::vector<char32_t> Decode(std::string_view text);
void Append(std::string& out, char32_t code);

} // namespace engine::utf8
