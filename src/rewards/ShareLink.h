#pragma once
// The link of a shared invitation or give-out: the service host, the landing page's path and
// "?u=" with the code. The path is escaped as a path ("/" kept, a leading "/" added when missing)
// and the code as a query value, so neither can move the link to another host or add parameters:
// "@other.host/x" stays a path under the service host, and "&", "#" or blanks stay inside the code.
// Without a path the link is the host followed directly by "?u=" and the code.
#include <string>

namespace ShareLink {

std::string linkWithBasePath(const std::string& basePath, const std::string& code);

} // namespace ShareLink
