// What every fuzz target shares: a quiet log, a scratch folder of its own
// (removed at exit) and a headless world that never touches the user's
// preference store.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace vxfuzz {

inline const std::filesystem::path& scratch() {
    // Never destroyed, so the clean-up at exit still has it.
    static const std::filesystem::path* const dir = [] {
        // In memory where there is a tmpfs: the store flushes every save to disk.
        std::error_code ec;
        const std::filesystem::path base =
            ::access("/dev/shm", W_OK) == 0 ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path(ec);
        std::string pattern = (base / "vorlix-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        auto* p = new std::filesystem::path(pattern);
        // Anything the platform would put in the per-user folder goes here too.
        ::setenv("XDG_DATA_HOME", (*p / "data-home").c_str(), 1);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratch(), ec);
        });
        return p;
    }();
    return *dir;
}

// Quiets the log once: bad input is expected to log its error lines.
inline void init() {
    vx::log::setQuiet(true);
    (void)scratch();
}

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline void writeFile(const std::filesystem::path& path, std::string_view content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) {
        std::perror(path.c_str());
        std::abort();
    }
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A headless world on the real assets (or `assetDir`), preferences read-only
// from the scratch folder.
inline vx::WorldOptions worldOptions(const std::filesystem::path& assetDir = {}) {
    vx::WorldOptions o;
    if (!assetDir.empty()) o.assetDir = assetDir;
    o.prefsDir = scratch() / "prefs-unused";
    o.writePrefs = false;
    o.headless = true;
    return o;
}

// A failed property: print what broke and crash, so libFuzzer keeps the input.
[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz property failed: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace vxfuzz
