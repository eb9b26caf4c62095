// The render tests' own leak suppressions, so they also run clean under a bare ctest, without
// the LSAN_OPTIONS run-tests passes: SDL 2.26 opens D-Bus with the video and never lets libdbus
// free its last buffer (see scripts/lsan.supp, which says the same for the windowed game).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SM_RENDER_TESTS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(SM_RENDER_TESTS_ASAN)
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif
