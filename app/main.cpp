#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/asset_dir.h"
#include "app/options.h"
#include "app/runner.h"
#include "platform/audio/synth.h"

namespace {

// The per-user cache folder of the XDG rules ($XDG_CACHE_HOME when absolute,
// else ~/.cache); empty without either.
std::filesystem::path cacheFolder() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && xdg[0] == '/')
        return std::filesystem::path(xdg) / "vorlix";
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return std::filesystem::path(home) / ".cache" / "vorlix";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
#ifdef __EMSCRIPTEN__
    // In the browser the options are the page's URL parameters, which links
    // may carry for their own sake: those the program does not know are
    // left out with a warning on the console.
    std::vector<std::string> ignored;
    auto options = app::parseOptions(args, error, &ignored);
    for (const std::string& option : ignored)
        std::fprintf(stderr, "warning: vorlix: ignored the page parameter %s (not an option)\n", option.c_str());
#else
    auto options = app::parseOptions(args, error);
#endif
    if (!options) {
        std::fprintf(stderr, "vorlix: %s\n%s", error.c_str(), app::usage());
        return 2;
    }
    if (options->help) {
        std::fputs(app::usage(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("vorlix %s\n", VORLIX_VERSION);
        return 0;
    }
    if (options->assetDir.empty() && options->writeSchema.empty()) {
        auto found = app::findAssetDir(app::defaultAssetSearch(), error);
        if (!found) {
            std::fprintf(stderr, "vorlix: %s\n", error.c_str());
            return 1;
        }
        options->assetDir = found->string();
    }
#ifndef __EMSCRIPTEN__
    // Synthesised sounds are kept between runs (building the music is most
    // of a scene's load otherwise).
    if (const std::filesystem::path folder = cacheFolder(); !folder.empty()) vx::synth::setDiskCache(folder / "sounds");
#endif
    return app::run(*options);
}

// Leak checking (sanitizer builds): the desktop bus library keeps a buffer for
// the life of the process that SDL 2.26 gives no way to release, and the GL
// drivers a window loads are unloaded before the check can name them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
