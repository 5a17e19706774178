// Whether this build runs under AddressSanitizer, whichever compiler made it: GCC defines
// __SANITIZE_ADDRESS__, clang before 15 names it only through __has_feature. Code that keeps
// memory for reuse, or runs fewer cases where the checks are slow, asks RV_ADDRESS_SANITIZER.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define RV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RV_ADDRESS_SANITIZER 1
#endif
#endif
