#pragma once
// Internal to platform/net: the one curl share of the process, holding its cookies, DNS cache and
// TLS sessions for every handle that joins it: the transfer engine's and the cookie store's own.
// It comes before both (each uses it, neither the other through it), and curl's global state with
// it: made on first use, ended after the last user made after it (the engine, which makes it first).
#include <curl/curl.h>

namespace net::detail {

// The share, made (with curl's global state) on first use. Thread-safe: curl locks each kind of
// data it holds with a mutex of its own.
CURLSH* curlShare();

} // namespace net::detail
