#pragma once
// BREVANTO_ASAN is 1 in a build with AddressSanitizer, whichever compiler made it (g++ defines
// __SANITIZE_ADDRESS__; clang answers __has_feature), 0 otherwise.

#if defined(__SANITIZE_ADDRESS__)
#define BREVANTO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BREVANTO_ASAN 1
#endif
#endif
#ifndef BREVANTO_ASAN
#define BREVANTO_ASAN 0
#endif
