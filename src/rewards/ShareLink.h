#pragma once
// The link of a shared invitation or give-out: the service host, the landing page's path and the
// parameter "u" with the code. The host is always the service's: the path is made to start with
// "/" (added when missing), so nothing in it can name another host. Only what a URL cannot hold
// as it is gets escaped (blanks, non-ASCII characters, a "%" that starts no escape, quotes and the
// like); a path keeps its own query and fragment and the escapes it already carries, and the code
// joins that query ("&u=") or starts one ("?u="), before any fragment. The code is escaped as a
// query value, so "&", "#" or blanks stay inside it. Without a path the link is the host followed
// directly by "?u=" and the code.
#include <string>

namespace ShareLink {

std::string linkWithBasePath(const std::string& basePath, const std::string& code);

} // namespace ShareLink
