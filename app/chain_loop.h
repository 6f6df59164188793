// --scene-chain N: one headless world plays the build list in order, N times
// over, each scene loading the next when it ends (menu -> level -> next level
// ...), so objects kept across loads, handles and instance slots live through
// real scene changes in one process.
#pragma once

#include "app/options.h"

namespace app {

// Prints one line per scene played and the closing line; returns the exit
// status (non-zero when an error line was logged).
int runSceneChain(const Options& o);

}  // namespace app
