// Where the program finds the game's assets when no --assets folder is given.
//
// An installed game (cmake --install, the .deb) keeps them beside its binary
// at <bindir>/../share/vorlix/assets (the relative path comes from the install
// layout), so a prefix can be moved or unpacked anywhere. A binary still in
// its build folder reads the source tree's assets instead. Anywhere else the
// program stops with an error naming the folders it looked in: it never falls
// back to a source tree it may not belong to.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct AssetSearch {
    // The running program's file (symbolic links resolved).
    std::filesystem::path executable;
    // The asset folder relative to the binary's folder in an installed layout.
    std::filesystem::path installedRelative;
    // The build folder the binary was linked in, and the source tree's assets.
    std::filesystem::path buildDir;
    std::filesystem::path sourceAssets;
};

// The search this program was built with, for the running executable.
AssetSearch defaultAssetSearch();

// The first folder of the search that holds a game (its build.json); nullopt
// and `error` (naming every folder looked in) when none does.
std::optional<std::filesystem::path> findAssetDir(const AssetSearch& search, std::string& error);

}  // namespace app
