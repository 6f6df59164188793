/*
 * Settles the asset folder by testing candidate folders for a build.json file. defaultAssetSearch
 * collects the candidates from the running process and from build-time macros; findAssetDir then
 * works only on the struct it is handed.
 */
#include "app/asset_dir.h"

#include <system_error>

namespace app {

namespace fs = std::filesystem;

namespace {

bool holdsGame(const fs::path& dir) {
    std::error_code ec;
    // The error_code overload returns false for a missing or unreadable path instead of throwing,
    // so the search moves on.
    return fs::is_regular_file(dir / "build.json", ec);
}

bool sameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // equivalent compares the file-system entries, not the spelling, so a path through a symbolic
    // link still matches.
    return !a.empty() && !b.empty() && fs::equivalent(a, b, ec);
}

}  // namespace

AssetSearch defaultAssetSearch() {
    AssetSearch s;
    std::error_code ec;
    // Linux names the running file here, whatever argv[0] or the PATH said.
    s.executable = fs::read_symlink("/proc/self/exe", ec);
    s.installedRelative = VORLIX_ASSETS_FROM_BINDIR;
    s.buildDir = VORLIX_BUILD_DIR;
    s.sourceAssets = VORLIX_ASSET_DIR;
    return s;
}

std::optional<fs::path> findAssetDir(const AssetSearch& search, std::string& error) {
    std::string looked;
    if (!search.executable.empty()) {
        const fs::path binDir = search.executable.parent_path();
        // The ".." is folded as text: /opt/bin with ../share/x gives /opt/share/x.
        const fs::path installed = (binDir / search.installedRelative).lexically_normal();
        if (holdsGame(installed)) return installed;
        looked += " " + installed.string();
        if (sameFolder(binDir, search.buildDir)) {
            if (holdsGame(search.sourceAssets)) return search.sourceAssets;
            looked += " " + search.sourceAssets.string();
        }
    }
    error = "cannot find the game's assets (a folder with build.json); looked in:" +
            (looked.empty() ? std::string(" nothing (the program's own path is unknown)") : looked) +
            "; pass --assets DIR";
    return std::nullopt;
}

}  // namespace app
