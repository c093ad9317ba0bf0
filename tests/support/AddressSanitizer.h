#pragma once

// NECKER_ADDRESS_SANITIZER is set in builds with AddressSanitizer, whose
// shadow memory reserves terabytes of address space: tests that cap the
// address space leave the cap out there.
#if defined(__SANITIZE_ADDRESS__)
#define NECKER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NECKER_ADDRESS_SANITIZER 1
#endif
#endif
