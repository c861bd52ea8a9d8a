#pragma once
// Text placed into HTML: the five characters that could open markup or end an attribute are escaped.
#include <string>
#include <string_view>

namespace base {

std::string escapeHtml(std::string_view text);

} // namespace base
