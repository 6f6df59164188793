// The test program and every program it starts keep their preferences (and
// the program its sound cache) in a scratch folder: a test world without a
// prefs folder of its own must never touch the user's real preference store
// (the platform's per-user folder follows XDG_DATA_HOME, the cache
// XDG_CACHE_HOME).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path scratchDataHome() {
    return std::filesystem::temp_directory_path() / ("vorlix-test-data-" + std::to_string(::getpid()));
}

const bool kScratchDataHome = [] {
    std::filesystem::create_directories(scratchDataHome());
    ::setenv("XDG_DATA_HOME", scratchDataHome().c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (scratchDataHome() / "cache").c_str(), 1);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(scratchDataHome(), ec);
    });
    return true;
}();

}  // namespace

// Leak checking (sanitizer builds) for the tests that open a window (under
// Xvfb): as in app/main.cpp, the desktop bus library keeps a buffer for the
// life of the process that SDL gives no way to release.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
